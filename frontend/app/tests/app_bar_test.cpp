// The docking base on the 1024-by-768 screen of the test prefix: the edge for a point, CTRL floating,
// sizing in steps (a zero step included), the hit test of a docked bar, auto-hide placement, the
// stored block's field checks, where the bar lies after docking at each edge and floating, and drags by
// the bar's face made with the mouse.
#include "frontend/app/app_bar.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "frontend/app/tests/hand.h"

namespace {

constexpr UINT kTestBarTemplate = 300;

class TestBar : public CQxAppBar {
 public:
  TestBar() : CQxAppBar(kTestBarTemplate, nullptr) {}
  // The states applied, and the edges a drag proposed on its way.
  std::vector<int> changes, proposals;
  int drags_entered = 0;
  // Runs as each step of a drag arrives, before the bar takes it.
  std::function<void()> on_moving;

 protected:
  void OnAppBarStateChange(BOOL proposed, int state) override { (proposed ? proposals : changes).push_back(state); }
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_ENTERSIZEMOVE) ++drags_entered;
    if (message == WM_MOVING && on_moving) on_moving();
    return CQxAppBar::OnDialogMessage(message, w, l);
  }
};

void ExpectRect(const RECT& got, const RECT& want) {
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right, want.right);
  EXPECT_EQ(got.bottom, want.bottom);
}

class AppBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  }
};

TEST_F(AppBarTest, EdgeFromPoint) {
  const long scroll_x = GetSystemMetrics(SM_CXVSCROLL);
  const struct {
    const char* name;
    DWORD options;
    long x, y;
    int edge;
  } kCases[] = {
      {"edges only, left of the middle", 0x3, 100, 300, 0},
      {"edges only, near the top", 0x3, 500, 20, 1},
      {"edges only, right", 0x3, 1000, 400, 2},
      {"edges only, bottom", 0x3, 500, 760, 3},
      {"edges only, the diagonal goes to the side", 0x3, 0, 0, 0},
      {"floating allowed: inside the work area", 0x7, 100, 300, -2},
      {"floating allowed: near the top, still inside", 0x7, 500, 20, -2},
      {"floating allowed: on the scroll-bar strip at the left", 0x7, scroll_x - 1, 300, 0},
      {"floating alone: anywhere", 0x4, 0, 300, -2},
      {"left and right only", 0x1, 500, 20, 0},
      {"top and bottom only", 0x2, 100, 300, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CQxAppBar::EdgeFromPoint(c.options, c.x, c.y), c.edge);
  }
}

TEST_F(AppBarTest, ControlFloatsWhereFloatingIsAllowed) {
  BYTE keys[256] = {};
  ASSERT_TRUE(GetKeyboardState(keys));
  BYTE held[256];
  std::memcpy(held, keys, sizeof(held));
  held[VK_CONTROL] = 0x80;
  ASSERT_TRUE(SetKeyboardState(held));
  TestBar bar;
  bar.SetOptions(0x7);
  EXPECT_EQ(bar.EdgeUnderCursor(POINT{2, 300}), -2);
  bar.SetOptions(0x3);
  EXPECT_EQ(bar.EdgeUnderCursor(POINT{2, 300}), 0);
  SetKeyboardState(keys);
  bar.SetOptions(0x7);
  EXPECT_EQ(bar.EdgeUnderCursor(POINT{2, 300}), 0);
}

TEST_F(AppBarTest, SizingRoundsToWholeStepsAndAZeroStepKeepsItsDimension) {
  const RECT frame{-4, -4, 4, 4};  // 8 pixels of frame each way
  const struct {
    const char* name;
    RECT dragged;
    UINT side;
    long width_step, height_step;
    RECT sized;
  } kCases[] = {
      {"bottom side: height to the nearer step", {0, 0, 1032, 49}, WMSZ_BOTTOM, 10, 20, {0, 0, 1032, 48}},
      {"bottom side: rounds up from half a step", {0, 0, 1032, 58}, WMSZ_BOTTOM, 10, 20, {0, 0, 1032, 68}},
      {"top side moves the top", {0, 100, 108, 149}, WMSZ_TOP, 10, 20, {0, 101, 108, 149}},
      {"left side moves the left", {100, 0, 213, 28}, WMSZ_LEFT, 10, 20, {95, 0, 213, 28}},
      {"bottom-right corner moves both", {0, 0, 113, 49}, WMSZ_BOTTOMRIGHT, 10, 20, {0, 0, 118, 48}},
      {"zero width step leaves the width", {0, 0, 113, 49}, WMSZ_BOTTOMRIGHT, 0, 20, {0, 0, 113, 48}},
      {"zero height step leaves the height", {0, 0, 113, 49}, WMSZ_BOTTOMRIGHT, 10, 0, {0, 0, 118, 49}},
      {"no steps at all", {5, 6, 113, 49}, WMSZ_TOPLEFT, 0, 0, {5, 6, 113, 49}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectRect(CQxAppBar::SizedRect(c.dragged, c.side, frame, c.width_step, c.height_step), c.sized);
  }
}

TEST_F(AppBarTest, HitTestOfADockedBar) {
  const RECT client{10, 10, 100, 40};
  const struct {
    const char* name;
    LRESULT standard;
    int state;
    long width_step, height_step;
    POINT point;
    bool button;
    LRESULT result;
  } kCases[] = {
      {"client area with the button down drags", HTCLIENT, 1, 1, 1, {50, 20}, true, HTCAPTION},
      {"client area without the button", HTCLIENT, 1, 1, 1, {50, 20}, false, HTCLIENT},
      {"floating keeps the border", HTBOTTOM, -2, 1, 1, {50, 45}, false, HTBOTTOM},
      {"not registered keeps the border", HTLEFT, -1, 1, 1, {5, 20}, false, HTLEFT},
      {"top: the bottom border sizes", HTBOTTOM, 1, 1, 1, {50, 45}, false, HTBOTTOM},
      {"top: the top border does not", HTTOP, 1, 1, 1, {50, 5}, false, HTBORDER},
      {"top: a side border does not", HTRIGHT, 1, 1, 1, {105, 20}, false, HTBORDER},
      {"top without a height step", HTBOTTOM, 1, 1, 0, {50, 45}, false, HTBORDER},
      {"left: the right border sizes", HTRIGHT, 0, 1, 1, {105, 20}, false, HTRIGHT},
      {"left without a width step", HTRIGHT, 0, 0, 1, {105, 20}, false, HTBORDER},
      {"right: the left border sizes", HTLEFT, 2, 1, 1, {5, 20}, false, HTLEFT},
      {"right: a corner on the inner side", HTBOTTOMLEFT, 2, 1, 1, {5, 45}, false, HTLEFT},
      {"bottom: the top border sizes", HTTOPLEFT, 3, 1, 1, {50, 5}, false, HTTOP},
      {"bottom: the bottom border does not", HTBOTTOM, 3, 1, 1, {50, 45}, false, HTBORDER},
      {"caption stays", HTCAPTION, 3, 1, 1, {50, 20}, false, HTCAPTION},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CQxAppBar::DockedHitTest(c.standard, c.state, c.width_step, c.height_step, c.point, client, c.button),
              c.result);
  }
}

TEST_F(AppBarTest, AutoHiddenPlacement) {
  const long bx = 2 * GetSystemMetrics(SM_CXBORDER), by = 2 * GetSystemMetrics(SM_CYBORDER);
  const struct {
    const char* name;
    int state;
    int auto_hide;
    BOOL shown;
    int placed;
    RECT rect;
  } kCases[] = {
      {"bottom, hidden", 3, 1, FALSE, 1, {0, 768 - by, 1024, 768 - by + 30}},
      {"bottom, shown", 3, 1, TRUE, 1, {0, 738, 1024, 768}},
      {"top, hidden", 1, 1, FALSE, 1, {0, by - 30, 1024, by}},
      {"top, shown", 1, 1, TRUE, 1, {0, 0, 1024, 30}},
      {"left, hidden", 0, 1, FALSE, 1, {bx - 1024, 0, bx, 30}},
      {"right, hidden", 2, 1, FALSE, 1, {1024 - bx, 0, 2048 - bx, 30}},
      {"right, shown", 2, 1, TRUE, 1, {0, 100, 1024, 130}},
      {"auto-hide off", 3, 0, FALSE, 0, {0, 100, 1024, 130}},
      {"floating", -2, 1, FALSE, 0, {0, 100, 1024, 130}},
      {"not registered", -1, 1, FALSE, 0, {0, 100, 1024, 130}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestBar bar;
    bar.DockBlock().state = c.state;
    bar.DockBlock().auto_hide = c.auto_hide;
    RECT rect{0, 100, 1024, 130};
    EXPECT_EQ(bar.PlaceAutoHidden(c.shown, &rect), c.placed);
    ExpectRect(rect, c.rect);
  }
}

// A block always on top with the given state, docked sizes (left, top, right, bottom) and floating
// rectangle.
CQxDockBlock Block(int state, std::array<int32_t, 4> sizes, RECT floating, int auto_hide = 0, int extra = 0) {
  CQxDockBlock block;
  block.state = state;
  block.auto_hide = auto_hide;
  block.always_on_top = 1;
  for (int i = 0; i < 4; ++i) block.docked_size[i] = sizes[i];
  block.floating = floating;
  block.extra = extra;
  return block;
}

constexpr std::array<int32_t, 4> kSizes = {34, 34, 34, 34};
constexpr RECT kFloating = {100, 100, 400, 140};

// The default block of the tests: top, docked sizes 34, floating at (100, 100) 300 by 40.
CQxDockBlock Defaults() { return Block(1, kSizes, kFloating); }

TEST_F(AppBarTest, StoredBlocksAreReadFieldByField) {
  const RECT everywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  const struct {
    const char* name;
    CQxDockBlock stored;
    size_t bytes;
    int refused;
    CQxDockBlock expected;
  } kCases[] = {
      {"a whole good block", Block(2, {34, 34, 60, 34}, kFloating, 0, 1), 52, 0,
       Block(2, {34, 34, 60, 34}, kFloating, 0, 1)},
      {"floating", Block(-2, kSizes, kFloating), 52, 0, Block(-2, kSizes, kFloating)},
      {"an edge above 3", Block(4, kSizes, kFloating, 1), 52, 1, Block(1, kSizes, kFloating, 1)},
      {"an edge below -2", Block(-3, kSizes, kFloating), 52, 1, Defaults()},
      {"docked sizes of 0 and below", Block(1, {0, 50, 34, -5}, kFloating), 52, 2,
       Block(1, {34, 50, 34, 34}, kFloating)},
      {"a floating rectangle on no screen", Block(1, kSizes, {5000, 5000, 5300, 5040}), 52, 1, Defaults()},
      {"an empty floating rectangle", Block(1, kSizes, {300, 100, 200, 140}), 52, 1, Defaults()},
      {"extreme corners, all on a screen", Block(1, kSizes, everywhere), 52, 0, Block(1, kSizes, everywhere)},
      {"a short block keeps the fields it lacks", Block(3, {70, 71, 34, 34}, kFloating), 22, 0,
       Block(3, {70, 34, 34, 34}, kFloating)},
      {"nothing", Block(3, kSizes, kFloating), 0, 0, Defaults()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxDockBlock stored = c.stored;
    stored.size = 99;
    unsigned char bytes[CQxDockBlock::kSize];
    QxWriteDockBlock(stored, bytes);
    CQxDockBlock got = Defaults();
    // Only the extreme case's rectangle passes for lying on a screen, unless a monitor holds it.
    const auto on_screen = [&](const RECT& r) {
      return EqualRect(&r, &everywhere) || MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != nullptr;
    };
    EXPECT_EQ(QxReadDockBlock(bytes, c.bytes, on_screen, &got), c.refused);
    unsigned char got_bytes[CQxDockBlock::kSize], want_bytes[CQxDockBlock::kSize];
    QxWriteDockBlock(got, got_bytes);
    QxWriteDockBlock(c.expected, want_bytes);
    EXPECT_EQ(std::memcmp(got_bytes, want_bytes, sizeof(got_bytes)), 0);
    EXPECT_EQ(got.size, CQxDockBlock::kSize);
  }
}

TEST_F(AppBarTest, TheBarLiesAtEachEdgeAndFloats) {
  TestBar bar;
  bar.DockBlock() = Defaults();
  bar.DockBlock().always_on_top = 0;
  bar.SetOptions(0x7);
  ASSERT_TRUE(bar.Create());
  const struct {
    const char* name;
    int state;
    RECT rect;
  } kCases[] = {
      {"top", 1, {0, 0, 1024, 34}},
      {"left", 0, {0, 0, 34, 768}},
      {"right", 2, {990, 0, 1024, 768}},
      {"bottom", 3, {0, 734, 1024, 768}},
      {"floating", -2, {100, 100, 400, 140}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.changes.clear();
    bar.ApplyState(c.state);
    RECT rect{};
    GetWindowRect(bar.GetSafeHwnd(), &rect);
    ExpectRect(rect, c.rect);
    EXPECT_EQ(bar.GetDockBlock().state, c.state);
    EXPECT_EQ(bar.changes, std::vector<int>{c.state});
  }
}

TEST_F(AppBarTest, LoadingABlockAppliesItsEdge) {
  TestBar bar;
  bar.DockBlock() = Defaults();
  ASSERT_TRUE(bar.Create());
  CQxDockBlock stored = Defaults();
  stored.state = 3;
  stored.always_on_top = 0;
  stored.docked_size[3] = 50;
  stored.docked_size[1] = -1;
  unsigned char bytes[CQxDockBlock::kSize];
  QxWriteDockBlock(stored, bytes);
  bar.LoadDockBlock(bytes, sizeof(bytes));
  RECT rect{};
  GetWindowRect(bar.GetSafeHwnd(), &rect);
  ExpectRect(rect, RECT{0, 718, 1024, 768});
  EXPECT_EQ(bar.GetDockBlock().docked_size[1], 34);
}

TEST_F(AppBarTest, ResizingADockedBarKeepsItsNewSize) {
  TestBar bar;
  bar.DockBlock() = Defaults();
  bar.DockBlock().always_on_top = 0;
  bar.SetSteps(10, 8);
  ASSERT_TRUE(bar.Create());
  const HWND window = bar.GetSafeHwnd();
  bar.ApplyState(1);
  RECT frame{};
  AdjustWindowRectEx(&frame, GetWindowLongA(window, GWL_STYLE), FALSE, GetWindowLongA(window, GWL_EXSTYLE));
  const long frame_height = frame.bottom - frame.top;
  // The user drags the bottom side: the client height goes to whole steps of 8.
  SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
  RECT dragged{0, 0, 1024, frame_height + 45};
  SendMessageA(window, WM_SIZING, WMSZ_BOTTOM, reinterpret_cast<LPARAM>(&dragged));
  ExpectRect(dragged, RECT{0, 0, 1024, frame_height + 48});
  SetWindowPos(window, nullptr, dragged.left, dragged.top, dragged.right - dragged.left,
               dragged.bottom - dragged.top, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(bar.GetDockBlock().docked_size[1], frame_height + 48);
  EXPECT_EQ(bar.GetDockBlock().state, 1);
  RECT rect{};
  GetWindowRect(window, &rect);
  ExpectRect(rect, RECT{0, 0, 1024, frame_height + 48});
  // Without a height step the height stays as dragged.
  bar.SetSteps(10, 0);
  RECT free{0, 0, 1024, frame_height + 45};
  SendMessageA(window, WM_SIZING, WMSZ_BOTTOM, reinterpret_cast<LPARAM>(&free));
  ExpectRect(free, RECT{0, 0, 1024, frame_height + 45});
}

TEST_F(AppBarTest, ABarThatGoesGivesItsPlaceBack) {
  {
    TestBar bottom;
    bottom.DockBlock() = Defaults();
    bottom.DockBlock().docked_size[3] = 50;
    ASSERT_TRUE(bottom.Create());
    bottom.ApplyState(3);
  }
  TestBar left;
  left.DockBlock() = Defaults();
  ASSERT_TRUE(left.Create());
  left.ApplyState(0);
  RECT rect{};
  GetWindowRect(left.GetSafeHwnd(), &rect);
  ExpectRect(rect, RECT{0, 0, 34, 768});
}

// A shown bar in state, floating at (100, 100) 300 by 40, always on top, that may dock at any edge.
void ShowBar(TestBar* bar, int state) {
  bar->DockBlock() = Defaults();
  bar->SetOptions(0x7);
  ASSERT_TRUE(bar->Create());
  bar->ApplyState(state);
  ShowWindow(bar->GetSafeHwnd(), SW_SHOWNA);
}

// Presses the primary button at grab as a hand does right after the bar's last hit test, which saw the
// button up: the bar's thread learns of the press from its queue, while the key state it asks for may
// be the one it was told a moment ago.
void PressRightAfterAHitTest(HWND bar, POINT grab, HANDLE go, HANDLE pressed) {
  ASSERT_EQ(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), HTCLIENT) << "the bar's face";
  SetEvent(go);
  ASSERT_EQ(WaitForSingleObject(pressed, 5000), WAIT_OBJECT_0);
}

// Drags by the bar's face as a person makes them: the press right after a hit test, the move and the
// release. The bar docks at the edge where it is let go, or floats where it is let go, on the work area
// also where the point held would leave it partly off the screen.
TEST_F(AppBarTest, DragsByTheFaceDockOrFloatWhereLetGo) {
  const struct {
    const char* name;
    int state;
    POINT grab, to;
    int dropped;
    RECT rect;
  } kCases[] = {
      {"floating to the left edge", -2, {250, 120}, {2, 384}, 0, {0, 0, 34, 768}},
      {"floating to the bottom edge", -2, {250, 120}, {512, 766}, 3, {0, 734, 1024, 768}},
      {"floating to the right edge", -2, {250, 120}, {1022, 384}, 2, {990, 0, 1024, 768}},
      {"docked at the top to the middle: floats under the point", 1, {512, 17}, {512, 384}, -2,
       {362, 384, 662, 424}},
      {"floating within the screen", -2, {250, 120}, {450, 500}, -2, {300, 480, 600, 520}},
      {"floating, held at its right end, near the left side", -2, {380, 120}, {60, 300}, -2, {0, 280, 300, 320}},
      {"floating, held at its left end, near the right side", -2, {120, 120}, {1000, 300}, -2,
       {724, 280, 1024, 320}},
      {"docked at the left to the top edge", 0, {17, 384}, {512, 1}, 1, {0, 0, 1024, 34}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestBar bar;
    ShowBar(&bar, c.state);
    const HWND window = bar.GetSafeHwnd();
    const HANDLE go = CreateEventA(nullptr, FALSE, FALSE, nullptr), pressed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const DWORD thread = GetCurrentThreadId();
    bool in_loop = false;
    {
      Hand hand([&] {
        if (WaitForSingleObject(go, 5000) != WAIT_OBJECT_0) return;
        Hand::Mouse(MOUSEEVENTF_LEFTDOWN, c.grab);
        SetEvent(pressed);
        in_loop = Hand::WaitForMoveLoop(thread);
        if (in_loop) Hand::Mouse(0, c.to);
        Hand::Mouse(MOUSEEVENTF_LEFTUP, in_loop ? c.to : c.grab);
      });
      PressRightAfterAHitTest(window, c.grab, go, pressed);
      ASSERT_TRUE(hand.Done());
    }
    CloseHandle(go);
    CloseHandle(pressed);
    EXPECT_TRUE(in_loop) << "the press started no drag";
    EXPECT_EQ(bar.drags_entered, 1);
    EXPECT_EQ(bar.GetDockBlock().state, c.dropped);
    RECT rect{};
    GetWindowRect(window, &rect);
    ExpectRect(rect, c.rect);
    if (c.dropped == -2) ExpectRect(bar.GetDockBlock().floating, c.rect);
  }
}

// Each step of a drag takes the point it was made at, also when the pointer has gone on by the time the
// bar takes the step: the hand goes to the left edge and on to the middle while the bar handles the
// first step. The bar proposes the left edge, then floats under the middle.
TEST_F(AppBarTest, EachStepOfADragTakesItsOwnPoint) {
  TestBar bar;
  ShowBar(&bar, 1);
  const HWND window = bar.GetSafeHwnd();
  const POINT grab{512, 17}, edge{2, 400}, middle{512, 400};
  const HANDLE go = CreateEventA(nullptr, FALSE, FALSE, nullptr), pressed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  const HANDLE step = CreateEventA(nullptr, FALSE, FALSE, nullptr), gone_on = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  bool first = true;
  bar.on_moving = [&] {
    if (!first) return;
    first = false;
    SetEvent(step);
    EXPECT_EQ(WaitForSingleObject(gone_on, 5000), WAIT_OBJECT_0);
  };
  const DWORD thread = GetCurrentThreadId();
  {
    Hand hand([&] {
      if (WaitForSingleObject(go, 5000) != WAIT_OBJECT_0) return;
      Hand::Mouse(MOUSEEVENTF_LEFTDOWN, grab);
      SetEvent(pressed);
      if (!Hand::WaitForMoveLoop(thread)) {
        Hand::Mouse(MOUSEEVENTF_LEFTUP, grab);
        return;
      }
      Hand::Mouse(0, edge);
      if (WaitForSingleObject(step, 5000) == WAIT_OBJECT_0) Hand::Mouse(0, middle);
      SetEvent(gone_on);
      Hand::Mouse(MOUSEEVENTF_LEFTUP, middle);
    });
    PressRightAfterAHitTest(window, grab, go, pressed);
    ASSERT_TRUE(hand.Done());
  }
  for (HANDLE event : {go, pressed, step, gone_on}) CloseHandle(event);
  EXPECT_EQ(bar.proposals, (std::vector<int>{0, -2}));
  EXPECT_EQ(bar.GetDockBlock().state, -2);
  RECT rect{};
  GetWindowRect(window, &rect);
  ExpectRect(rect, RECT{362, 400, 662, 440});
}

}  // namespace
