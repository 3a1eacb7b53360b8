// The level meter's segments: how many light, where they lie for each orientation and which colour
// each takes.
#include "frontend/app/level_meter.h"

#include <gtest/gtest.h>

namespace {

// Calls the static segment layout with plain numbers, so amounts, colours and rectangles are
// checked without a window, and then a real control under a popup parent. The colour array runs
// low, middle, high, the order the layout takes it in. The last test goes through creation,
// configuration, clearing and a second creation on one meter object.
constexpr COLORREF kLow = RGB(0, 255, 0), kMid = RGB(255, 255, 0), kHigh = RGB(255, 0, 0);
constexpr COLORREF kColours[3] = {kLow, kMid, kHigh};

// The count is the amount cut to the maximum, divided by the step and rounded down: 37 / 5 gives
// 7, and 150 becomes 100 and gives 20. A step of 0 must give an empty list instead of a division.
TEST(LevelMeterTest, AmountLightsWholeSegmentsUpToTheScale) {
  const struct {
    const char* name;
    unsigned long amount, step, maximum;
    size_t lit;
  } kCases[] = {
      {"37 of 100 in steps of 5", 37, 5, 100, 7},
      {"exactly 40", 40, 5, 100, 8},
      {"above the maximum", 150, 5, 100, 20},
      {"below one step", 4, 5, 100, 0},
      {"step 0 draws nothing", 50, 0, 100, 0},
      {"maximum below one step", 50, 5, 4, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CQxLevelMeter::LayOutSegments(c.amount, c.step, c.maximum, 40, 70, kColours,
                                            CQxLevelMeter::kHorizontal, 126, 15)
                  .size(),
              c.lit);
  }
}

// Segment i begins at i * 5, so the limits 40 and 70 fall on segments 8 and 14: nine are green,
// five yellow and six red.
TEST(LevelMeterTest, ColourChangesAfterTheLowLimitAndFromTheHighLimit) {
  const auto lit = CQxLevelMeter::LayOutSegments(100, 5, 100, 40, 70, kColours, CQxLevelMeter::kHorizontal, 126, 15);
  ASSERT_EQ(lit.size(), 20u);
  for (size_t i = 0; i < lit.size(); ++i) {
    SCOPED_TRACE(i);
    // The low limit's own segment (8) is still low; the high limit's (14) is high.
    const COLORREF want = i <= 8 ? kLow : i < 14 ? kMid : kHigh;
    EXPECT_EQ(lit[i].colour, want);
  }
}

// Segment i starts at 1 + 6 * i and is 4 pixels long, which leaves a gap of 2; the last starts at
// 1 + 6 * 19 = 115. Bottom up, the first segment in the list is the lowest on the screen.
TEST(LevelMeterTest, SegmentsFollowTheOrientation) {
  // 20 segments: (126 - 5) / 20 = 6 pixels each along the meter.
  const struct {
    const char* name;
    int orientation, width, height;
    RECT first, last;
  } kCases[] = {
      {"left to right", CQxLevelMeter::kHorizontal, 126, 15, {1, 1, 5, 8}, {115, 1, 119, 8}},
      {"top down", CQxLevelMeter::kTopDown, 16, 126, {1, 1, 9, 5}, {1, 115, 9, 119}},
      {"bottom up", CQxLevelMeter::kBottomUp, 16, 126, {1, 115, 9, 119}, {1, 1, 9, 5}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto lit = CQxLevelMeter::LayOutSegments(100, 5, 100, 40, 70, kColours, c.orientation, c.width, c.height);
    // Checked before front() and back(), which are undefined on an empty vector.
    ASSERT_EQ(lit.size(), 20u);
    EXPECT_TRUE(EqualRect(&lit.front().rect, &c.first))
        << lit.front().rect.left << "," << lit.front().rect.top << "," << lit.front().rect.right << ","
        << lit.front().rect.bottom;
    EXPECT_TRUE(EqualRect(&lit.back().rect, &c.last))
        << lit.back().rect.left << "," << lit.back().rect.top << "," << lit.back().rect.right << ","
        << lit.back().rect.bottom;
  }
}

TEST(LevelMeterTest, ControlIsTheBarsChildAndKeepsItsValueCutToTheMaximum) {
  HWND bar = CreateWindowExA(0, "STATIC", "bar", WS_POPUP, 0, 0, 300, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  {
    CQxLevelMeter meter;
    ASSERT_TRUE(meter.Create(bar, RECT{10, 4, 136, 19}));
    EXPECT_EQ(GetDlgCtrlID(meter.GetSafeHwnd()), CQxLevelMeter::kControlId);
    EXPECT_EQ(GetParent(meter.GetSafeHwnd()), bar);
    char name[64] = {};
    GetClassNameA(meter.GetSafeHwnd(), name, sizeof(name));
    EXPECT_STREQ(name, "msctls_progress32");
    meter.Configure(130, 5, 100, 40, 70, kLow, kMid, kHigh, CQxLevelMeter::kHorizontal);
    EXPECT_EQ(meter.GetValue(), 100u);
    meter.Clear(2);
    EXPECT_EQ(meter.GetMarker(), 2);
    HWND first = meter.GetSafeHwnd();
    // A second Create on the same object replaces the window, so a handle fetched earlier is dead
    // afterwards.
    ASSERT_TRUE(meter.Create(bar, RECT{3, 40, 19, 166})) << "made again at the next layout";
    EXPECT_FALSE(IsWindow(first));
  }
  DestroyWindow(bar);
}

}  // namespace
