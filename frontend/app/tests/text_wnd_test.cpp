// The hint: where it appears next to the pointer, one at a time, and when it goes.
#include "frontend/app/text_wnd.h"

#include <gtest/gtest.h>

#include "testing/message_pump.h"

namespace {

TEST(TextWndTest, PlacedEndingAtThePointerInsideTheScreen) {
  const SIZE screen{1024, 768};
  // The window adds a border of one pixel on each side: 100 + 2 by 15 + 2.
  const SIZE text{100, 15};  // the window is 102 by 17
  // The bottom-right corner goes to the pointer: at 500, 400 the window starts at 500 - 102 = 398
  // and 400 - 17 = 383. At 50, 10 that would be negative, so it moves to 0, 0 with its size kept.
  // Past the screen it ends at 1024, 768.
  const struct {
    const char* name;
    POINT pointer;
    RECT want;
  } kCases[] = {
      {"pointer in the top-left corner", {0, 0}, {0, 0, 102, 17}},
      {"pointer near the top-left", {50, 10}, {0, 0, 102, 17}},
      {"pointer in the middle", {500, 400}, {398, 383, 500, 400}},
      {"pointer in the bottom-right corner", {1024, 768}, {922, 751, 1024, 768}},
      {"pointer past the screen", {2000, 1500}, {922, 751, 1024, 768}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const RECT got = CQxTextWnd::Place(c.pointer, text, screen);
    EXPECT_TRUE(EqualRect(&got, &c.want)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
}

TEST(TextWndTest, OneHintAtATimeShownBesideThePointerWithoutActivation) {
  ASSERT_TRUE(SetCursorPos(400, 300));
  POINT pointer{};
  // The position is read back and used below, so the test compares with where the pointer really
  // is.
  ASSERT_TRUE(GetCursorPos(&pointer));
  ShowCommandHint(nullptr, 60000, "Open file");
  CQxTextWnd* hint = CQxTextWnd::GetCurrent();
  ASSERT_NE(hint, nullptr);
  HWND window = hint->GetSafeHwnd();
  EXPECT_TRUE(IsWindowVisible(window));
  // The hint must not take the foreground from the window the user works in.
  EXPECT_NE(GetForegroundWindow(), window);
  EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_POPUP | WS_BORDER), WS_POPUP | WS_BORDER);
  RECT place{};
  GetWindowRect(window, &place);
  EXPECT_EQ(place.right, pointer.x);
  EXPECT_EQ(place.bottom, pointer.y);
  // More than the two border pixels, so the text's own width was counted in.
  EXPECT_GT(place.right - place.left, 2);

  ShowCommandHint(nullptr, 60000, "Cannot be executed");
  // While a hint is showing, a second call is ignored: the object and its text both stay the first
  // one's.
  EXPECT_EQ(CQxTextWnd::GetCurrent(), hint);
  EXPECT_EQ(hint->GetText(), "Open file");

  HideCommandHint();
  EXPECT_EQ(CQxTextWnd::GetCurrent(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  HideCommandHint();  // nothing left to hide

  // The same text that was ignored above is accepted now, since no hint is left in its way.
  ShowCommandHint(nullptr, 60000, "Cannot be executed");
  ASSERT_NE(CQxTextWnd::GetCurrent(), nullptr);
  EXPECT_EQ(CQxTextWnd::GetCurrent()->GetText(), "Cannot be executed");
  HideCommandHint();
}

TEST(TextWndTest, GoesByItselfAfterItsTimeAndWithItsOwner) {
  ShowCommandHint(nullptr, 50, "brief");
  ASSERT_NE(CQxTextWnd::GetCurrent(), nullptr);
  EXPECT_TRUE(QxPumpUntil([] { return CQxTextWnd::GetCurrent() == nullptr; }));

  CFrameWnd owner;
  ASSERT_TRUE(owner.Create("owner"));
  ShowCommandHint(&owner, 60000, "owned");
  ASSERT_NE(CQxTextWnd::GetCurrent(), nullptr);
  EXPECT_EQ(GetWindow(CQxTextWnd::GetCurrent()->GetSafeHwnd(), GW_OWNER), owner.GetSafeHwnd());
  // Windows destroys owned windows together with their owner before this call returns, so no
  // messages need pumping; the hint must clear the current pointer as its window goes.
  owner.DestroyWindow();
  EXPECT_EQ(CQxTextWnd::GetCurrent(), nullptr) << "an owned hint goes with its owner";
}

}  // namespace
