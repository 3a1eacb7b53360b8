#include "frontend/commands/key_release_watch.h"

#include <future>

#include "platform/focustap.h"

namespace {

QxKeyReleaseWatch* g_watch = nullptr;

// A generic modifier key as its left one: the hook reports keybd_event's VK_CONTROL as VK_LCONTROL
// on Windows; other systems may pass it on as it was sent.
WORD Specific(DWORD key) {
  switch (key) {
    case VK_CONTROL: return VK_LCONTROL;
    case VK_SHIFT: return VK_LSHIFT;
    case VK_MENU: return VK_LMENU;
    default: return static_cast<WORD>(key);
  }
}

}  // namespace

QxKeyReleaseWatch::QxKeyReleaseWatch() {
  std::promise<DWORD> started;
  std::future<DWORD> thread_id = started.get_future();
  m_thread = std::thread([this, &started] {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
    g_watch = this;
    const HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, Hook, GetModuleHandleA(nullptr), 0);
    started.set_value(GetCurrentThreadId());
    while (hook != nullptr && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    g_watch = nullptr;
  });
  m_thread_id = thread_id.get();
}

QxKeyReleaseWatch::~QxKeyReleaseWatch() {
  PostThreadMessageA(m_thread_id, WM_QUIT, 0, 0);
  m_thread.join();
}

bool QxKeyReleaseWatch::LetGo(WORD key) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const auto found = m_up.find(key);
  return found != m_up.end() && found->second;
}

LRESULT CALLBACK QxKeyReleaseWatch::Hook(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION && g_watch != nullptr) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(l);
    if (event->dwExtraInfo != kQxSentKeyMark) g_watch->Note(Specific(event->vkCode), (event->flags & LLKHF_UP) != 0);
  }
  return CallNextHookEx(nullptr, code, w, l);
}

void QxKeyReleaseWatch::Note(WORD key, bool up) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_up[key] = up;
}
