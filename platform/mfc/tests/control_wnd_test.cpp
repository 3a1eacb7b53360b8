// Controls of the application layer: messages reach the object first and the control after; a control
// destroyed with its parent is known to be gone; deleting the object takes the window with it.
#include "platform/mfc.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class CountingStatic : public CStatic {
 public:
  std::vector<UINT>* seen;
  explicit CountingStatic(std::vector<UINT>* messages) : seen(messages) {}

 protected:
  LRESULT ControlProc(UINT message, WPARAM w, LPARAM l) override {
    seen->push_back(message);
    return Default(message, w, l);
  }
};

class ControlWndTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(parent_.Create("control parent")); }
  CFrameWnd parent_;
};

TEST_F(ControlWndTest, MessagesReachTheObjectAndThenTheControl) {
  std::vector<UINT> seen;
  CountingStatic label(&seen);
  ASSERT_TRUE(label.Create("before", WS_CHILD, RECT{0, 0, 50, 20}, parent_.GetSafeHwnd(), 7));
  EXPECT_EQ(GetDlgCtrlID(label.GetSafeHwnd()), 7);
  label.SetWindowText("after");
  EXPECT_EQ(label.GetWindowText(), CQxString("after"));
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_SETTEXT)), seen.end());
}

TEST_F(ControlWndTest, AControlDestroyedWithItsParentIsKnownGone) {
  std::vector<UINT> seen;
  CountingStatic label(&seen);
  ASSERT_TRUE(label.Create("", WS_CHILD, RECT{0, 0, 50, 20}, parent_.GetSafeHwnd(), 7));
  parent_.DestroyWindow();
  EXPECT_EQ(label.GetSafeHwnd(), nullptr);
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_DESTROY)), seen.end());
}

TEST_F(ControlWndTest, DeletingTheObjectDestroysTheWindowAndReachesNothingGone) {
  for (int round = 0; round < 3; ++round) {
    std::vector<UINT> seen;
    auto label = std::make_unique<CountingStatic>(&seen);
    ASSERT_TRUE(label->Create("", WS_CHILD, RECT{0, 0, 50, 20}, parent_.GetSafeHwnd(), 7));
    const HWND hwnd = label->GetSafeHwnd();
    const size_t before = seen.size();
    label.reset();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(seen.size(), before);  // the control's last messages went to the control alone
    EXPECT_EQ(_heapchk(), _HEAPOK) << "round " << round;
  }
}

}  // namespace
