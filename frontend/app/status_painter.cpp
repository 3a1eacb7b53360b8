/*
 * Picks one of three Arial fonts by docking edge, works out where the text must start for that
 * rotation, and writes it clipped to the rectangle.
 */
#include "frontend/app/status_painter.h"

#include <cstring>

namespace {

// escapement counts tenths of a degree counter-clockwise: 900 rises, 2700 falls.
LOGFONTA Arial(long escapement) {
  LOGFONTA font{};
  font.lfHeight = -11;
  font.lfWeight = 500;
  font.lfEscapement = escapement;
  font.lfOrientation = escapement;
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

}  // namespace

CQxStatusPainter::CQxStatusPainter() {
  m_horizontal.CreateFontIndirect(Arial(0));
  m_downward.CreateFontIndirect(Arial(2700));
  m_upward.CreateFontIndirect(Arial(900));
}

POINT CQxStatusPainter::TextOrigin(const RECT& rect, int edge, long text_width) {
  switch (edge) {
    // Rising text starts at its lower end: in a rectangle 0, 0, 20, 200 a text 80 wide starts at x
    // = 3, y = 80 and ends at the top.
    case kLeft: return {rect.left + (rect.right - kTextBand) / 2, rect.top + text_width};
    case kRight: return {rect.right + (kTextBand - rect.right) / 2, rect.top};
    default: return {rect.left, rect.top + (rect.bottom - kTextBand) / 2};
  }
}

void CQxStatusPainter::Draw(HDC dc, const CQxString& text, const RECT& rect, int edge) {
  if (edge < kLeft || edge > kBottom) return;
  ::SetBkMode(dc, TRANSPARENT);
  const HFONT font = edge == kLeft ? m_upward : edge == kRight ? m_downward : m_horizontal;
  const HGDIOBJ previous = ::SelectObject(dc, font);
  const int length = static_cast<int>(text.Length());
  SIZE extent{};
  // Only the left edge's origin depends on the width; elsewhere it stays 0.
  if (edge == kLeft) ::GetTextExtentPoint32A(dc, text.GetText(), length, &extent);
  const POINT origin = TextOrigin(rect, edge, extent.cx);
  ::ExtTextOutA(dc, origin.x, origin.y, ETO_CLIPPED, &rect, text.GetText(), length, nullptr);
  ::SelectObject(dc, previous);
}
