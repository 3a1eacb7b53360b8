// Waiting on the calling thread while its windows get their messages: the clients whose replies and
// notices arrive as window messages (the broker's 15888) make progress only while their thread pumps.
#ifndef TESTING_MESSAGE_PUMP_H
#define TESTING_MESSAGE_PUMP_H

#include <windows.h>

#include <functional>

// Dispatches the thread's messages until done() holds (true) or timeout_ms passed (false). done() is
// checked at least every poll_ms, also while messages keep coming: a timer whose handler outlasts its
// period is due again at once, so a batch that ran until the queue was empty might never end.
inline bool QxPumpUntil(const std::function<bool()>& done, unsigned long timeout_ms = 5000,
                        unsigned long poll_ms = 10) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  for (;;) {
    const ULONGLONG batch_end = GetTickCount64() + poll_ms;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
      if (GetTickCount64() >= batch_end) break;
    }
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, poll_ms, QS_ALLINPUT);
  }
}

#endif  // TESTING_MESSAGE_PUMP_H
