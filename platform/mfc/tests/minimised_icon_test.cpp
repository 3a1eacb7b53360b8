// The icon of a minimised dialog, drawn centred into a bitmap of the client area's size.
#include "platform/mfc/minimised_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(MinimisedIconTest, TheIconIsCentredRoundingHalfPixelsToTheRight) {
  // The expected corners assume a 32-pixel icon, so another system icon size stops the test before
  // it compares anything.
  ASSERT_EQ(GetSystemMetrics(SM_CXICON), 32);
  ASSERT_EQ(GetSystemMetrics(SM_CYICON), 32);
  // A black square: colour all 0, mask all 0 (opaque).
  const std::string black(32 * 32 / 8, '\0');
  HBITMAP colour = CreateBitmap(32, 32, 1, 1, black.data()), mask = CreateBitmap(32, 32, 1, 1, black.data());
  // CreateIconIndirect copies both bitmaps, so the test still owns them and deletes them at the
  // end.
  ICONINFO info{TRUE, 0, 0, mask, colour};
  const HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  // For 101 by 61 the margins are (101 - 32) / 2 = 34.5 and (61 - 32) / 2 = 14.5, expected as 35
  // and 15.
  const struct {
    int width, height;
    int left, top;  // of the square
  } kCases[] = {
      {100, 60, 34, 14},
      {101, 61, 35, 15},
      {32, 32, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP area = CreateBitmap(c.width, c.height, 1, 32, nullptr);
    const HGDIOBJ before = SelectObject(dc, area);
    const RECT client{0, 0, c.width, c.height};
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    QxDrawCentredIcon(dc, client, icon);
    // Starts inverted so that the first black pixel sets all four edges; with no black pixel it
    // stays inverted and the checks fail.
    RECT square{c.width, c.height, -1, -1};
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
          square.left = std::min<LONG>(square.left, x), square.top = std::min<LONG>(square.top, y);
          square.right = std::max<LONG>(square.right, x), square.bottom = std::max<LONG>(square.bottom, y);
        }
    EXPECT_EQ(square.left, c.left);
    EXPECT_EQ(square.top, c.top);
    // The edges are those of the last black pixels themselves: 32 pixels starting at 34 end at 65.
    EXPECT_EQ(square.right, c.left + 31);
    EXPECT_EQ(square.bottom, c.top + 31);
    // The bitmap must leave the device context before it can be deleted.
    SelectObject(dc, before);
    DeleteObject(area);
    DeleteDC(dc);
  }
  DestroyIcon(icon);
  DeleteObject(colour);
  DeleteObject(mask);
}

}  // namespace
