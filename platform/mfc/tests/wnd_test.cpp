// Windows of the application layer under the null graphics driver: creation, the handlers that
// messages reach, and a window that goes while its object lives on.
#include "platform/mfc.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kAskSum = WM_USER + 7;

class RecordingFrame : public CFrameWnd {
 public:
  int closes = 0, destroys = 0;
  bool refuse_close = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == kAskSum) return static_cast<LRESULT>(w + l);
    return CFrameWnd::WindowProc(message, w, l);
  }
  void OnClose() override {
    ++closes;
    if (!refuse_close) CFrameWnd::OnClose();
  }
  void OnDestroy() override {
    ++destroys;
    CFrameWnd::OnDestroy();
  }
};

TEST(FrameWindowTest, IsCreatedHiddenWithItsTitle) {
  RecordingFrame frame;
  ASSERT_TRUE(frame.Create("Lumetra frame"));
  HWND hwnd = frame.GetSafeHwnd();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(frame.GetWindowText(), "Lumetra frame");
  EXPECT_FALSE(IsWindowVisible(hwnd));
  frame.ShowWindow(SW_SHOWNORMAL);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  frame.SetWindowText("renamed");
  EXPECT_EQ(frame.GetWindowText(), "renamed");
}

TEST(FrameWindowTest, MessagesWithoutAHandlerReachWindowProc) {
  RecordingFrame frame;
  ASSERT_TRUE(frame.Create("sum"));
  EXPECT_EQ(frame.SendMessage(kAskSum, 30, 12), 42);
}

TEST(FrameWindowTest, CloseDestroysUnlessTheHandlerRefuses) {
  const struct {
    const char* name;
    bool refuse;
    bool still_there;
  } kCases[] = {{"default close", false, false}, {"refused close", true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingFrame frame;
    frame.refuse_close = c.refuse;
    ASSERT_TRUE(frame.Create("close"));
    HWND hwnd = frame.GetSafeHwnd();
    frame.SendMessage(WM_CLOSE);
    EXPECT_EQ(frame.closes, 1);
    EXPECT_EQ(IsWindow(hwnd) != FALSE, c.still_there);
    EXPECT_EQ(frame.GetSafeHwnd() != nullptr, c.still_there);
    EXPECT_EQ(frame.destroys, c.still_there ? 0 : 1);
  }
}

TEST(FrameWindowTest, ForgetsAWindowDestroyedFromOutside) {
  RecordingFrame frame;
  ASSERT_TRUE(frame.Create("outside"));
  HWND hwnd = frame.GetSafeHwnd();
  ASSERT_TRUE(::DestroyWindow(hwnd));
  EXPECT_EQ(frame.destroys, 1);
  EXPECT_EQ(frame.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(frame.DestroyWindow()) << "nothing left to destroy";
  EXPECT_EQ(frame.destroys, 1);
}

TEST(FrameWindowTest, ObjectGoingDestroysItsWindow) {
  HWND hwnd;
  {
    RecordingFrame frame;
    ASSERT_TRUE(frame.Create("scoped"));
    hwnd = frame.GetSafeHwnd();
  }
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
