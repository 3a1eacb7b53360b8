// Acts on a modal dialog of the calling thread from inside its modal loop: a thread timer waits for
// the dialog's window (by caption) and then calls the action once.
#ifndef FRONTEND_APP_TESTS_MODAL_DRIVER_H
#define FRONTEND_APP_TESTS_MODAL_DRIVER_H

#include <windows.h>

#include <functional>
#include <string>

class QxModalDriver {
 public:
  QxModalDriver(const std::string& caption, std::function<void(HWND dialog)> action)
      : m_caption(caption), m_action(std::move(action)) {
    Current() = this;
    m_timer = ::SetTimer(nullptr, 0, 20, &QxModalDriver::OnTimer);
  }
  ~QxModalDriver() {
    if (m_timer) ::KillTimer(nullptr, m_timer);
    Current() = nullptr;
  }
  bool Acted() const { return m_acted; }

 private:
  static QxModalDriver*& Current() {
    static QxModalDriver* current = nullptr;
    return current;
  }
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    QxModalDriver* self = Current();
    if (!self || self->m_acted) return;
    const HWND dialog = ::FindWindowA("#32770", self->m_caption.c_str());
    if (!dialog || ::GetWindowThreadProcessId(dialog, nullptr) != ::GetCurrentThreadId()) return;
    self->m_acted = true;
    ::KillTimer(nullptr, self->m_timer);
    self->m_timer = 0;
    self->m_action(dialog);
  }

  std::string m_caption;
  std::function<void(HWND)> m_action;
  UINT_PTR m_timer = 0;
  bool m_acted = false;
};

#endif  // FRONTEND_APP_TESTS_MODAL_DRIVER_H
