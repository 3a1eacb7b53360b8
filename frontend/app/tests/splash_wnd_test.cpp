// The splash: shown only when enabled, centred, one at a time; a key or click hides it; bitmaps with
// and without a colour table, and one that is not there.
#include "frontend/app/splash_wnd.h"

#include <gtest/gtest.h>

#include "testing/message_pump.h"

namespace {

// The sizes noted here are repeated as expected window sizes in the cases below, so a replaced
// bitmap needs both places changed.
constexpr unsigned long kPaletteBitmap = 160;    // 64 by 32, 16 colours
constexpr unsigned long kTrueColourBitmap = 230;  // 48 by 24, 24 bits
// This number must stay unused among the program's resources, or the case for a missing bitmap no
// longer tests one.
constexpr unsigned long kMissingBitmap = 999;

// Whether splashes are enabled and which one is current is static state shared by the whole test
// program. TearDown also runs after a failed assertion, so a splash left open by one test doesn't
// reach the next.
struct SplashFixture : ::testing::Test {
  void SetUp() override { CSplashWnd::EnableSplashScreen(TRUE); }
  void TearDown() override {
    CSplashWnd::HideSplashScreen();
    CSplashWnd::EnableSplashScreen(FALSE);
  }
};

// All fields but the message number stay zero, the window handle included, so the splash has to
// decide by the number alone.
MSG Message(UINT id) {
  MSG message{};
  message.message = id;
  return message;
}

// Uses no fixture, because the fixture would enable the splash. With none shown, hiding does
// nothing and a key is reported as not handled.
TEST(SplashWndTest, DisabledShowsNothing) {
  CSplashWnd::EnableSplashScreen(FALSE);
  CSplashWnd::ShowSplashScreen(nullptr, 30, kPaletteBitmap, FALSE, nullptr, nullptr);
  EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
  CSplashWnd::HideSplashScreen();
  const MSG key = Message(WM_KEYDOWN);
  EXPECT_EQ(CSplashWnd::PreTranslateAppMessage(&key), 0);
}

TEST_F(SplashFixture, BitmapsAreShownCentredWithTheirPaletteOrWithoutOrNotAtAll) {
  RECT work{};
  // The expected centre is that of the work area, which leaves out the task bar, not that of the
  // whole screen.
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const struct {
    const char* name;
    unsigned long id;
    BOOL topmost;
    bool shown;
    BOOL palette;
    // The size the window must have, equal to the bitmap's own. The palette flag beside it follows
    // the colour table: the 16-colour bitmap has one, the 24-bit bitmap has none.
    long width, height;
  } kCases[] = {
      {"16 colours", kPaletteBitmap, FALSE, true, TRUE, 64, 32},
      {"24 bits, topmost", kTrueColourBitmap, TRUE, true, FALSE, 48, 24},
      {"not among the resources", kMissingBitmap, FALSE, false, FALSE, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxChunkValueList<CQxString> lines;
    lines.Append("Version 1.0");
    lines.Append("Starting");
    // No count is passed with the positions, so this array is kept as long as the list of lines:
    // two of each.
    const POINT positions[] = {{4, 4}, {4, 16}};
    CSplashWnd::ShowSplashScreen(nullptr, 30, c.id, c.topmost, &lines, positions);
    CSplashWnd* splash = CSplashWnd::GetCurrent();
    ASSERT_EQ(splash != nullptr, c.shown);
    if (!splash) continue;
    // The handle is kept apart from the object, so that after hiding it can still be asked whether
    // the window itself is gone.
    HWND window = splash->GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(splash->HasPalette(), c.palette);
    // The style bit is not 1, so both sides are turned into true or false before they are
    // compared.
    EXPECT_EQ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.topmost != FALSE);
    RECT place{};
    GetWindowRect(window, &place);
    EXPECT_EQ(place.right - place.left, c.width);
    EXPECT_EQ(place.bottom - place.top, c.height);
    // Adding left and right also covers a work area that doesn't start at 0. From 0 to 1024, a
    // bitmap 64 wide starts at (0 + 1024 - 64) / 2 = 480.
    EXPECT_EQ(place.left, (work.left + work.right - c.width) / 2);
    EXPECT_EQ(place.top, (work.top + work.bottom - c.height) / 2);
    CSplashWnd::HideSplashScreen();
    EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
    EXPECT_FALSE(IsWindow(window));
  }
}

TEST_F(SplashFixture, CentredOverAShownOwner) {
  CFrameWnd owner;
  ASSERT_TRUE(owner.Create("owner"));
  SetWindowPos(owner.GetSafeHwnd(), nullptr, 100, 200, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  owner.ShowWindow(SW_SHOWNOACTIVATE);
  CSplashWnd::ShowSplashScreen(&owner, 30, kPaletteBitmap, FALSE, nullptr, nullptr);
  ASSERT_NE(CSplashWnd::GetCurrent(), nullptr);
  HWND window = CSplashWnd::GetCurrent()->GetSafeHwnd();
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner.GetSafeHwnd());
  RECT place{};
  GetWindowRect(window, &place);
  // The owner starts at 100, 200 and measures 400 by 300, so the 64 by 32 splash belongs at 268,
  // 334.
  EXPECT_EQ(place.left, 100 + (400 - 64) / 2);
  EXPECT_EQ(place.top, 200 + (300 - 32) / 2);
}

TEST_F(SplashFixture, OneAtATimeAndAKeyOrClickHidesIt) {
  const struct {
    UINT message;
    int handled;
  } kCases[] = {
      {WM_KEYDOWN, 1},       {WM_SYSKEYDOWN, 1},     {WM_LBUTTONDOWN, 1},   {WM_RBUTTONDOWN, 1},
      {WM_MBUTTONDOWN, 1},   {WM_NCLBUTTONDOWN, 1},  {WM_NCRBUTTONDOWN, 1}, {WM_NCMBUTTONDOWN, 1},
      {WM_KEYUP, 0},         {WM_MOUSEMOVE, 0},      {WM_CHAR, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    CSplashWnd::ShowSplashScreen(nullptr, 30, kPaletteBitmap, FALSE, nullptr, nullptr);
    CSplashWnd* first = CSplashWnd::GetCurrent();
    ASSERT_NE(first, nullptr);
    // The second call asks for another bitmap, so the identifier checked below tells a splash that
    // was kept from one that was replaced.
    CSplashWnd::ShowSplashScreen(nullptr, 30, kTrueColourBitmap, FALSE, nullptr, nullptr);
    EXPECT_EQ(CSplashWnd::GetCurrent(), first);
    EXPECT_EQ(first->GetBitmapId(), kPaletteBitmap);
    const MSG message = Message(c.message);
    EXPECT_EQ(CSplashWnd::PreTranslateAppMessage(&message), c.handled);
    // The message is reported as handled exactly when it took the splash away; key releases, mouse
    // moves and characters leave it standing.
    EXPECT_EQ(CSplashWnd::GetCurrent() == nullptr, c.handled == 1);
    EXPECT_EQ(CSplashWnd::PreTranslateAppMessage(&message), 0) << "no splash left to hide, or not a hiding message";
    // Needed after the messages that don't hide: a splash still standing would make the next
    // case's first call do nothing.
    CSplashWnd::HideSplashScreen();
  }
}

TEST_F(SplashFixture, GoesAfterItsDisplayTime) {
  CSplashWnd::ShowSplashScreen(nullptr, 1, kTrueColourBitmap, FALSE, nullptr, nullptr);
  ASSERT_NE(CSplashWnd::GetCurrent(), nullptr);
  // The condition asks the static accessor each time and not a kept pointer, since the splash it
  // waits for is expected to disappear.
  EXPECT_TRUE(QxPumpUntil([] { return CSplashWnd::GetCurrent() == nullptr; }));
}

}  // namespace
