// Windows of the application layer under the null graphics driver: creation, the handlers that
// messages reach, and a window that goes while its object lives on.
#include "platform/mfc.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kAskSum = WM_USER + 7;

// Counts closes and destructions and can refuse a close. The overrides count first and then call
// the base handler, so the default behaviour still runs unless refuse_close is set.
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
  // The sum 30 + 12 comes back only if the message passes through Dispatch's default case to the
  // override; DefWindowProc would answer 0.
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
    // Sent on the window's own thread, the message is handled before the call returns, so the
    // default OnClose has already destroyed the window, and the nested WM_DESTROY has been
    // counted, when the checks run.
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
  // This is the system function, not the object's DestroyWindow, so the object can learn of the
  // loss only through the messages WM_DESTROY and WM_NCDESTROY.
  ASSERT_TRUE(::DestroyWindow(hwnd));
  EXPECT_EQ(frame.destroys, 1);
  EXPECT_EQ(frame.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(frame.DestroyWindow()) << "nothing left to destroy";
  // The null handle made the member return before any system call, so OnDestroy did not run a
  // second time.
  EXPECT_EQ(frame.destroys, 1);
}

TEST(FrameWindowTest, ObjectGoingDestroysItsWindow) {
  HWND hwnd;
  {
    // The inner scope ends the object's life, while hwnd outside it keeps the old handle value for
    // the check.
    RecordingFrame frame;
    ASSERT_TRUE(frame.Create("scoped"));
    hwnd = frame.GetSafeHwnd();
  }
  EXPECT_FALSE(IsWindow(hwnd));
}

// A window object that owns itself: it learns last that its window is gone and deletes itself then.
class SelfOwnedWindow : public CWnd {
 public:
  explicit SelfOwnedWindow(int* deleted) : m_deleted(deleted) {}
  ~SelfOwnedWindow() override { ++*m_deleted; }
  bool Create(const RECT& place) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CWnd::StaticWindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QxSelfOwnedTest";
    ::RegisterClassA(&wc);  // a second registration fails and keeps the first
    return CreateEx(WS_EX_TOOLWINDOW, "QxSelfOwnedTest", "self", WS_POPUP, place, nullptr);
  }

 protected:
  void PostNcDestroy() override {
    EXPECT_EQ(m_hWnd, nullptr);
    delete this;
  }

 private:
  int* m_deleted;
};

TEST(WindowTest, PlacedWindowDeletesItselfWhenItsWindowIsGone) {
  int deleted = 0;
  auto* window = new SelfOwnedWindow(&deleted);
  ASSERT_TRUE(window->Create(RECT{10, 20, 110, 70}));
  HWND hwnd = window->GetSafeHwnd();
  RECT got{};
  // Screen coordinates, with right and bottom just past the window: a pop-up without a parent
  // gives back the very rectangle asked for, 100 wide and 50 high.
  GetWindowRect(hwnd, &got);
  EXPECT_EQ(got.left, 10);
  EXPECT_EQ(got.top, 20);
  EXPECT_EQ(got.right, 110);
  EXPECT_EQ(got.bottom, 70);
  ASSERT_TRUE(::DestroyWindow(hwnd));
  EXPECT_EQ(deleted, 1);
}

}  // namespace
