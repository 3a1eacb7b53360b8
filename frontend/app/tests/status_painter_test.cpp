// The title painter: where the text starts for each edge, and that it stays inside its rectangle.
#include "frontend/app/status_painter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The expected places fit a band 14 pixels thick, centred by the right or bottom coordinate: (40 -
// 14) / 2 = 13, so an area from 4 starts its text at 17. A bottom of 21 gives 3.5, cut to 3; one
// of 5 gives -4.5, cut to -4, which is above the area.
TEST(StatusPainterTest, TextStartsWhereTheEdgeSays) {
  const struct {
    const char* name;
    RECT rect;
    // 0 is left, 1 top, 2 right and 3 bottom. On the left the text rises, so it starts its own
    // width below the top; on the right it starts at the top.
    int edge;
    long text_width;
    POINT origin;
  } kCases[] = {
      {"left, 40 pixels wide at 0: rising from the top plus the width", {0, 0, 40, 200}, 0, 57, {13, 57}},
      {"left, an area not at 0", {4, 10, 40, 200}, 0, 20, {17, 30}},
      {"right, 40 pixels wide", {0, 0, 40, 200}, 2, 57, {27, 0}},
      {"top, 30 pixels high", {50, 2, 300, 30}, 1, 57, {50, 10}},
      {"bottom, same as top", {50, 2, 300, 30}, 3, 57, {50, 10}},
      {"top, an odd band rounds towards zero", {0, 0, 300, 21}, 1, 10, {0, 3}},
      {"top, an area lower than the band", {0, 0, 300, 5}, 1, 10, {0, -4}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const POINT got = CQxStatusPainter::TextOrigin(c.rect, c.edge, c.text_width);
    EXPECT_EQ(got.x, c.origin.x);
    EXPECT_EQ(got.y, c.origin.y);
  }
}

// A white 32-bit bitmap selected into a memory device context.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    // The negative height puts the top row first in memory, so pixel x, y is at y * width + x. At
    // 32 bits a pixel the rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = CreateCompatibleDC(nullptr);
    // The bitmap's memory is mapped into the program, so the test can read the drawn pixels
    // directly through bits_.
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    // A new bitmap of this kind starts all zero, which is black, and dark text on it could not be
    // counted.
    for (int i = 0; i < width * height; ++i) bits_[i] = 0xFFFFFF;
  }
  ~Canvas() {
    // The old bitmap goes back first, because a bitmap still selected into a device context can't
    // be deleted.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // Pixels no longer white inside and outside rect.
  void Count(const RECT& rect, int* inside, int* outside) const {
    *inside = *outside = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        // Only the low three bytes hold colour; the top byte is unused and must not make a white
        // pixel count as drawn.
        if ((bits_[y * width_ + x] & 0xFFFFFF) == 0xFFFFFF) continue;
        // Right and bottom are exclusive, as in Windows rectangles: 10 to 90 covers pixels 10 to
        // 89.
        const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        ++(in ? *inside : *outside);
      }
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  DWORD* bits_ = nullptr;
};

TEST(StatusPainterTest, TextLongerThanTheAreaIsClippedAtIt) {
  const CQxString text("Quillora [a user::a context]  Dictation, a title far longer than its area");
  const struct {
    const char* name;
    int edge;
    RECT rect;
  } kCases[] = {
      {"top", 1, {10, 10, 90, 30}},
      {"bottom", 3, {10, 10, 90, 30}},
      {"left", 0, {0, 10, 40, 90}},
      {"right", 2, {0, 10, 40, 90}},
  };
  CQxStatusPainter painter;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each rectangle gives the text 80 pixels along its direction. The larger canvas leaves white
    // room beyond, where text that isn't clipped would be counted as outside.
    Canvas canvas(200, 200);
    painter.Draw(canvas.dc(), text, c.rect, c.edge);
    int inside = 0, outside = 0;
    canvas.Count(c.rect, &inside, &outside);
    // Without this check a painter that draws nothing at all would pass.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
  }
}

TEST(StatusPainterTest, AnUnknownEdgeDrawsNothing) {
  CQxStatusPainter painter;
  Canvas canvas(100, 100);
  // The rectangle covers the whole canvas, so the inside count alone sees any pixel drawn.
  const RECT rect{0, 0, 100, 100};
  painter.Draw(canvas.dc(), "Quillora", rect, 4);
  int inside = 0, outside = 0;
  canvas.Count(rect, &inside, &outside);
  EXPECT_EQ(inside, 0);
}

}  // namespace
