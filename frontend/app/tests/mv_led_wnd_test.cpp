// The LED window: which of the twelve bitmaps shows for the lights and layout, where it goes, when it
// is redrawn, and the tool tip for each pair of lights.
#include "frontend/app/mv_led_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/app/mervalo_resources.h"

namespace {

// The pixels of a bitmap as 32-bit colours, for comparing what a control shows with a resource.
std::vector<DWORD> Pixels(HBITMAP bitmap) {
  BITMAP size{};
  // A null handle, as from a window that has drawn nothing, gives an empty list.
  if (!bitmap || !GetObjectA(bitmap, sizeof(size), &size)) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.bmWidth;
  info.bmiHeader.biHeight = size.bmHeight;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel fills one DWORD and rows need no padding, so width times height is the
  // exact buffer size. It also brings bitmaps of different colour depth to one comparable form.
  info.bmiHeader.biBitCount = 32;
  std::vector<DWORD> pixels(static_cast<size_t>(size.bmWidth) * size.bmHeight);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, size.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

std::vector<DWORD> ResourcePixels(const CQxString& name) {
  CBitmap bitmap;
  EXPECT_TRUE(bitmap.LoadBitmap(name.GetText())) << name.GetText();
  // Pixels copies the colours out, so the bitmap may go when this function returns.
  return Pixels(bitmap);
}

HBITMAP Shown(const CQxMvLedWnd& led) {
  // The control only lends this handle, so the tests must not delete it. It is null until the LED
  // window has drawn once.
  return reinterpret_cast<HBITMAP>(SendMessageA(led.GetSafeHwnd(), STM_GETIMAGE, IMAGE_BITMAP, 0));
}

class LedWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExA(0, "STATIC", "bar", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    ASSERT_TRUE(led_.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, RECT{0, 0, 10, 10}, parent_, 1001));
  }
  // Destroying the parent also destroys the LED window, which is its child.
  void TearDown() override { DestroyWindow(parent_); }

  RECT PlaceInParent() const {
    RECT place{};
    GetWindowRect(led_.GetSafeHwnd(), &place);
    // A RECT is laid out as two points, hence the 2. The call turns screen coordinates into the
    // parent's.
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&place), 2);
    return place;
  }

  HWND parent_ = nullptr;
  CQxMvLedWnd led_;
};

// Two lights and three layouts make the twelve names: first the VOR light, then the destination,
// then HL, V or HR for layouts 0, 1 and 2.
TEST(LedWndNamesTest, EveryBitmapIsAmongTheResourcesWithItsSize) {
  const struct {
    int vor, destination, layout;
    const char* name;
    DWORD bytes;
  } kCases[] = {
      {0, 0, 0, "OFF_OFF_HL", 272}, {0, 1, 0, "OFF_ON_HL", 272}, {1, 0, 0, "ON_OFF_HL", 272},
      {1, 1, 0, "ON_ON_HL", 272},   {0, 0, 1, "OFF_OFF_V", 288}, {0, 1, 1, "OFF_ON_V", 288},
      {1, 0, 1, "ON_OFF_V", 288},   {1, 1, 1, "ON_ON_V", 288},   {0, 0, 2, "OFF_OFF_HR", 272},
      {0, 1, 2, "OFF_ON_HR", 272},  {1, 0, 2, "ON_OFF_HR", 272}, {1, 1, 2, "ON_ON_HR", 272},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CQxMvLedWnd::BitmapName(c.vor, c.destination, c.layout), CQxString(c.name));
    HRSRC found = FindResourceA(nullptr, c.name, MAKEINTRESOURCEA(2) /* RT_BITMAP */);
    ASSERT_NE(found, nullptr);
    // The sizes are those of 16-colour bitmaps with a 40-byte header and a 64-byte palette: 24 by
    // 14 adds 14 rows of 12 bytes, making 272, and 16 by 23 adds 23 rows of 8, making 288.
    EXPECT_EQ(SizeofResource(nullptr, found), c.bytes);
  }
}

// No layout is set here, so the names ending in V also show that vertical is the layout a new
// window starts with.
TEST_F(LedWndTest, LightsChooseTheBitmapAndTheTip) {
  const struct {
    const char* name;
    bool vor, destination;
    const char* bitmap;
    UINT tip;
    const char* tip_text;
  } kCases[] = {
      {"both off", false, false, "OFF_OFF_V", IDS_LED_BELOW_VOR_NO_DESTINATION, "Below VOR / No Speech Destination"},
      {"VOR only", true, false, "ON_OFF_V", IDS_LED_NO_DESTINATION, "No Speech Destination"},
      {"destination only", false, true, "OFF_ON_V", IDS_LED_DESTINATION, "Speech Destination"},
      {"both on", true, true, "ON_ON_V", IDS_LED_ABOVE_VOR_DESTINATION, "Above VOR / Speech Destination"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.vor ? led_.SetAboveVOROn() : led_.SetAboveVOROff();
    c.destination ? led_.SetDestinationOn() : led_.SetDestinationOff();
    // Compares colours because each load of a resource gives a handle of its own.
    EXPECT_EQ(Pixels(Shown(led_)), ResourcePixels(c.bitmap));
    EXPECT_EQ(led_.GetToolTipId(), c.tip);
    char text[128] = {};
    LoadStringA(GetModuleHandleA(nullptr), led_.GetToolTipId(), text, sizeof(text));
    EXPECT_STREQ(text, c.tip_text);
  }
}

TEST_F(LedWndTest, TheFirstUpdateDrawsAndARepeatedLightDrawsNothing) {
  EXPECT_EQ(Shown(led_), nullptr);
  led_.SetDestinationOff();  // the state it has, but nothing was drawn yet
  const HBITMAP first = Shown(led_);
  ASSERT_NE(first, nullptr);
  led_.SetDestinationOff();
  led_.SetAboveVOROff();
  // The same handle means that the repeated calls put no new bitmap into the control.
  EXPECT_EQ(Shown(led_), first);
  led_.SetDestinationOn();
  EXPECT_NE(Shown(led_), first);
}

TEST_F(LedWndTest, LayoutCallsMoveAndSizeToTheBitmapEvenWithoutAChange) {
  // Lights only the destination, so the expected names all begin with OFF_ON and differ just in
  // the layout.
  led_.SetDestinationOn();
  const struct {
    const char* name;
    // A pointer to the layout method, which lets one loop run all three.
    void (CQxMvLedWnd::*set)(int, int);
    int x, y;
    const char* bitmap;
    long width, height;
  } kCases[] = {
      {"vertical", &CQxMvLedWnd::SetLayoutV, 3, 40, "OFF_ON_V", 16, 23},
      {"vertical again, elsewhere", &CQxMvLedWnd::SetLayoutV, 5, 50, "OFF_ON_V", 16, 23},
      {"horizontal left", &CQxMvLedWnd::SetLayoutHL, 60, 2, "OFF_ON_HL", 24, 14},
      {"horizontal right", &CQxMvLedWnd::SetLayoutHR, 100, 4, "OFF_ON_HR", 24, 14},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const HBITMAP before = Shown(led_);
    (led_.*c.set)(c.x, c.y);
    const RECT place = PlaceInParent();
    EXPECT_EQ(place.left, c.x);
    EXPECT_EQ(place.top, c.y);
    EXPECT_EQ(place.right - place.left, c.width);
    EXPECT_EQ(place.bottom - place.top, c.height);
    // Holds for the second vertical row too, where lights and layout are unchanged: a layout call
    // sets a new bitmap regardless, unlike a repeated light.
    EXPECT_NE(Shown(led_), before);
    EXPECT_EQ(Pixels(Shown(led_)), ResourcePixels(c.bitmap));
  }
}

// The object keeps its lights without a window, so the tool tip is still right although there is
// nothing to draw or move.
TEST(LedWndWithoutWindowTest, UpdatesDoNothing) {
  CQxMvLedWnd led;
  led.SetDestinationOn();
  led.SetLayoutHR(5, 5);
  EXPECT_EQ(led.GetSafeHwnd(), nullptr);
  EXPECT_EQ(led.GetToolTipId(), static_cast<UINT>(IDS_LED_DESTINATION));
}

}  // namespace
