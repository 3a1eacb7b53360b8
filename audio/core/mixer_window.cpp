/*
 * Receives mixer control changes in a hidden window and forwards them to one callback.
 * CQxMixerThread creates the window on its worker, pumps messages there and deletes it when the
 * loop ends; the owner only waits and posts requests.
 */
#include "audio/core/mixer_window.h"

#include <mmsystem.h>

#include "platform/basalk/process.h"
#include "platform/mfc/hidden_window.h"

namespace {

// The static window procedure has no object pointer, so it finds its target here.
std::atomic<CQxMixerCallback*> g_callback{nullptr};

constexpr int kMixerWindowWaits = 10;
constexpr unsigned long kMixerWindowWaitMs = 200;

}  // namespace

CQxMixerWindow::CQxMixerWindow(CQxMixerCallback* callback) {
  // Set before the window exists, so its first message already finds the target.
  g_callback = callback;
  m_handle = QxCreateHiddenWindow(kClassName, &CQxMixerWindow::WindowProc);
}

CQxMixerWindow::~CQxMixerWindow() {
  if (m_handle != nullptr) DestroyWindow(m_handle);
}

LRESULT CALLBACK CQxMixerWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == MM_MIXM_CONTROL_CHANGE) {
    if (CQxMixerCallback* callback = g_callback) callback->OnMixerControlChange();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// The base class gets this before the members are set; the thread starts only in the body, when
// they are.
CQxMixerThread::CQxMixerThread(CQxMixerCallback* callback)
    : CQxThread(&CQxMixerThread::MixerThreadProc, this, 0), m_callback(callback) {
  Start();
  for (int wait = 0; wait < kMixerWindowWaits && m_window == nullptr; ++wait) QxSleep(kMixerWindowWaitMs);
  if (m_window == nullptr) Shutdown();
}

CQxMixerThread::~CQxMixerThread() { Shutdown(); }

// The window belongs to the mixer thread: it is asked to close there, its loop then ends, and the
// thread destroys the window object on its way out.
void CQxMixerThread::Shutdown() {
  // Makes a thread whose window comes too late skip its loop.
  m_quit = true;
  CQxMixerWindow* window = m_window;
  if (window != nullptr && window->GetHandle() != nullptr) {
    PostMessageA(window->GetHandle(), WM_CLOSE, 0, 0);
  } else {
    PostThreadMessageA(GetThreadID(), WM_QUIT, 0, 0);
  }
  Stop(kQxThreadStopWaitMs);
}

unsigned long CQxMixerThread::MixerThreadProc(void* argument) {
  auto* thread = static_cast<CQxMixerThread*>(argument);
  auto* window = new CQxMixerWindow(thread->m_callback);
  thread->m_window = window->GetHandle() != nullptr ? window : nullptr;
  MSG message;
  while (window->GetHandle() != nullptr && !thread->m_quit && GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Dispatching it would let the default procedure destroy the window before the destructor
    // does.
    if (message.message == WM_CLOSE && message.hwnd == window->GetHandle()) break;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  thread->m_window = nullptr;
  delete window;
  return 0;
}
