// Hidden windows: made hidden and titled with their class, a second window of a class made after the
// first, and messages reaching the class's procedure.
#include "platform/mfc/hidden_window.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kAskTwice = WM_USER + 3;

LRESULT CALLBACK Doubling(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == kAskTwice) return static_cast<LRESULT>(w * 2);
  return DefWindowProcA(window, message, w, l);
}

TEST(HiddenWindowTest, WindowsOfOneClassAreHiddenAndReachTheProcedure) {
  HWND first = QxCreateHiddenWindow("QxHiddenWindowTest", &Doubling);
  HWND second = QxCreateHiddenWindow("QxHiddenWindowTest", &Doubling);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr) << "the class registered by the first call serves the second";
  for (HWND window : {first, second}) {
    EXPECT_FALSE(IsWindowVisible(window));
    char title[64] = "poison";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "QxHiddenWindowTest");
    EXPECT_EQ(SendMessageA(window, kAskTwice, 21, 0), 42);
  }
  DestroyWindow(first);
  DestroyWindow(second);
}

}  // namespace
