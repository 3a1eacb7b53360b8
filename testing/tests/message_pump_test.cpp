// The pump of tests that wait on their thread: it must look at its condition and its time while a timer
// keeps its queue busy (a handler that outlasts the timer's period makes the timer due again at once).
#include "testing/message_pump.h"

#include <gtest/gtest.h>

namespace {

// A thread timer of 5 ms whose handler takes 20 ms; it stops itself after 10 s, so that a pump that never
// looked at its condition still ends, late, and the test fails instead of hanging.
class BusyTimer {
 public:
  BusyTimer() { m_timer = SetTimer(nullptr, 0, 5, &BusyTimer::Tick); }
  ~BusyTimer() { KillTimer(nullptr, m_timer); }
  static int Ticks() { return s_ticks; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
    Sleep(20);
    if (++s_ticks >= 500) KillTimer(nullptr, timer);
  }
  static inline int s_ticks = 0;
  UINT_PTR m_timer = 0;
};

TEST(MessagePumpTest, ATimerThatOutlastsItsPeriodDoesNotHideTheConditionOrTheTime) {
  struct Case {
    const char* what;
    unsigned long done_after_ms;  // 0: never
    bool answer;
  };
  for (const Case& c : {Case{"the condition comes", 200, true}, Case{"the time passes", 0, false}}) {
    SCOPED_TRACE(c.what);
    const BusyTimer timer;
    const ULONGLONG start = GetTickCount64();
    const int ticks_before = BusyTimer::Ticks();
    const bool answer = QxPumpUntil(
        [&] { return c.done_after_ms != 0 && GetTickCount64() - start >= c.done_after_ms; }, 500);
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_EQ(answer, c.answer);
    EXPECT_LT(took, 3000u);
    EXPECT_GT(BusyTimer::Ticks(), ticks_before) << "the timer ran while the pump waited";
  }
}

}  // namespace
