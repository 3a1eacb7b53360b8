// Cost on the user-interface thread of one recognizer state change that changes the bar's mode: the
// buttons, the title, the LED and the tray icon, over the real engine and the scripted servers.
// Prints the median, the 95th percentile and the longest of the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frontend/app/tests/ctl_bar_fixture.h"

namespace {

using namespace qx_engine;

constexpr int kChanges = 400;

TEST_F(CtlBarTest, StateChangeCost) {
  Focus("Edit");
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  unsigned long state = ctl_bar->GetRecognizerState();
  for (int i = 0; i < kChanges; ++i) {
    const unsigned long next = state == QXRA_COMMAND_LISTENING ? QXRA_READY : QXRA_COMMAND_LISTENING;
    LARGE_INTEGER before{}, after{};
    QueryPerformanceCounter(&before);
    ctl_bar->OnStateSet(state, next);
    QueryPerformanceCounter(&after);
    ms.push_back(1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) /
                 static_cast<double>(frequency.QuadPart));
    state = next;
    Settle(5);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("state change on the UI thread, %d changes: median %.2f ms, p95 %.2f ms, longest %.2f ms\n", kChanges,
              ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
}

}  // namespace
