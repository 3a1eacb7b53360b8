#include "frontend/commands/key_release_watch.h"

#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "platform/focustap.h"

namespace {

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

// The hook's thread and what it noted while a watch lives.
class Watcher {
 public:
  // Never deleted: the hook may be called until the process ends.
  static Watcher& Get() {
    static Watcher* const watcher = new Watcher;
    return *watcher;
  }
  void Begin() {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_up.clear();
    m_watching = true;
  }
  void End() {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_watching = false;
  }
  bool LetGo(WORD key) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    const auto found = m_up.find(key);
    return found != m_up.end() && found->second;
  }

 private:
  Watcher() {
    s_watcher = this;
    std::promise<void> tried;
    std::future<void> hooked = tried.get_future();
    // Ends with the process; its hook goes with it. Without a hook no key counts as let go.
    std::thread([&tried] {
      const HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, Hook, GetModuleHandleA(nullptr), 0);
      tried.set_value();
      if (hook == nullptr) return;
      MSG message;
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    }).detach();
    hooked.wait();
  }
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION) {
      const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(l);
      if (event->dwExtraInfo != kQxSentKeyMark)
        s_watcher->Note(Specific(event->vkCode), (event->flags & LLKHF_UP) != 0);
    }
    return CallNextHookEx(nullptr, code, w, l);
  }
  void Note(WORD key, bool up) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_watching) m_up[key] = up;
  }

  mutable std::mutex m_mutex;
  std::map<WORD, bool> m_up;
  bool m_watching = false;
  static inline Watcher* s_watcher = nullptr;
};

}  // namespace

QxKeyReleaseWatch::QxKeyReleaseWatch() { Watcher::Get().Begin(); }

QxKeyReleaseWatch::~QxKeyReleaseWatch() { Watcher::Get().End(); }

bool QxKeyReleaseWatch::LetGo(WORD key) const { return Watcher::Get().LetGo(key); }
