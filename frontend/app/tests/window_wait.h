// Dispatches the thread's messages until a condition holds or a time-out passes.
#ifndef FRONTEND_APP_TESTS_WINDOW_WAIT_H
#define FRONTEND_APP_TESTS_WINDOW_WAIT_H

#include <windows.h>

#include <functional>

inline bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  return true;
}

#endif  // FRONTEND_APP_TESTS_WINDOW_WAIT_H
