// QxFirstKeyClock: the time of the first key event after Arm, seen by a low-level keyboard hook on a
// thread of its own, in the milliseconds of QxFirstKeyClock::NowMs (the performance counter).
#ifndef FRONTEND_COMMANDS_TESTING_FIRST_KEY_CLOCK_H
#define FRONTEND_COMMANDS_TESTING_FIRST_KEY_CLOCK_H

#include <windows.h>

#include <atomic>
#include <thread>

class QxFirstKeyClock {
 public:
  QxFirstKeyClock() {
    m_thread = std::thread([this] {
      MSG message;
      PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
      m_thread_id = GetCurrentThreadId();
      const HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, &Hook, GetModuleHandleA(nullptr), 0);
      m_ready = true;
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      if (hook != nullptr) UnhookWindowsHookEx(hook);
    });
    while (!m_ready) Sleep(1);
  }
  ~QxFirstKeyClock() {
    PostThreadMessageA(m_thread_id, WM_QUIT, 0, 0);
    m_thread.join();
  }
  QxFirstKeyClock(const QxFirstKeyClock&) = delete;
  QxFirstKeyClock& operator=(const QxFirstKeyClock&) = delete;

  void Arm() { s_first = 0; }
  // 0 until a key event came after Arm.
  double First() const { return s_first; }

  static double NowMs() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
  }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    double none = 0;
    if (code == HC_ACTION) s_first.compare_exchange_strong(none, NowMs());
    return CallNextHookEx(nullptr, code, w, l);
  }
  static inline std::atomic<double> s_first{0};
  std::thread m_thread;
  std::atomic<DWORD> m_thread_id{0};
  std::atomic<bool> m_ready{false};
};

#endif  // FRONTEND_COMMANDS_TESTING_FIRST_KEY_CLOCK_H
