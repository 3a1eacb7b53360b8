// Waiting on the calling thread while its windows get their messages: the clients whose replies and
// notices arrive as window messages (the broker's 15888) make progress only while their thread pumps.
#ifndef TESTING_MESSAGE_PUMP_H
#define TESTING_MESSAGE_PUMP_H

#include <windows.h>

#include <functional>

// Dispatches the thread's messages until done holds (true) or wait_ms passed (false). done is checked
// after every batch of messages and at least every poll_ms, for conditions other threads change.
inline bool QxPumpMessagesUntil(const std::function<bool()>& done, unsigned long wait_ms,
                                unsigned long poll_ms = 10) {
  for (ULONGLONG deadline = GetTickCount64() + wait_ms; !done();) {
    if (GetTickCount64() > deadline) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, poll_ms, QS_ALLINPUT);
  }
  return true;
}

#endif  // TESTING_MESSAGE_PUMP_H
