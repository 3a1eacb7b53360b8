/*
 * Draws a segmented level bar straight onto a progress control, outside the control's own
 * painting. Configure stores the scale, limits and colours and calls Draw, which paints the whole
 * scale in grey and then the lit part over it. Both passes go through DrawSegments, which measures
 * the window and fills the rectangles that the static LayOutSegments computes. The orientation is
 * not stored, so each drawing call passes it.
 */
#include "frontend/app/level_meter.h"

#include <commctrl.h>

#include <algorithm>

BOOL CQxLevelMeter::Create(HWND parent, const RECT& place) {
  DestroyWindow();
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);
  m_hWnd = ::CreateWindowExA(WS_EX_CLIENTEDGE, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP,
                             place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)), ::GetModuleHandleA(nullptr),
                             nullptr);
  return m_hWnd != nullptr;
}

void CQxLevelMeter::Configure(unsigned long value, unsigned long step, unsigned long maximum, unsigned long low_limit,
                              unsigned long high_limit, COLORREF low_colour, COLORREF mid_colour,
                              COLORREF high_colour, int orientation) {
  m_value = value;
  m_step = step;
  m_maximum = maximum;
  m_low_limit = low_limit;
  m_high_limit = high_limit;
  m_colours[0] = low_colour;
  m_colours[1] = mid_colour;
  m_colours[2] = high_colour;
  // Without RDW_INVALIDATE this only carries out a repaint already pending; left until after Draw,
  // that repaint would wipe the segments.
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW);
  Draw(orientation);
}

void CQxLevelMeter::Clear(int marker) {
  m_marker = marker;
  if (!m_hWnd) return;
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ::UpdateWindow(m_hWnd);
}

void CQxLevelMeter::Draw(int orientation) {
  if (m_step == 0 || !m_hWnd) return;
  m_value = std::min(m_value, m_maximum);
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  const COLORREF grey = RGB(192, 192, 192);
  const COLORREF scale[3] = {grey, grey, grey};
  // Grey covers the full scale first, so that segments lit by an earlier, higher value go dark
  // again.
  DrawSegments(dc, m_maximum, scale, orientation);
  DrawSegments(dc, m_value, m_colours, orientation);
  ::ReleaseDC(m_hWnd, dc);
}

void CQxLevelMeter::DrawSegments(HDC dc, unsigned long amount, const COLORREF (&colours)[3], int orientation) {
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  const auto segments = LayOutSegments(amount, m_step, m_maximum, m_low_limit, m_high_limit, colours, orientation,
                                       window.right - window.left, window.bottom - window.top);
  for (const QxLevelSegment& segment : segments) {
    HBRUSH brush = ::CreateSolidBrush(segment.colour);
    ::FillRect(dc, &segment.rect, brush);
    ::DeleteObject(brush);
  }
}

std::vector<QxLevelSegment> CQxLevelMeter::LayOutSegments(unsigned long amount, unsigned long step,
                                                          unsigned long maximum, unsigned long low_limit,
                                                          unsigned long high_limit, const COLORREF (&colours)[3],
                                                          int orientation, int width, int height) {
  std::vector<QxLevelSegment> lit;
  if (step == 0) return lit;
  const long count = static_cast<long>(maximum / step);
  // A maximum below the step gives no segments; returning here also keeps the division by count
  // from dividing by zero.
  if (count == 0) return lit;
  // For a width of 200, a maximum of 100 and a step of 10, size is 195 / 10 = 19: segment 0 runs
  // from 1 to 18 and segment 1 from 20 to 37, with a gap between.
  const long size = ((orientation == kHorizontal ? width : height) - 5) / count;
  const long lit_count = std::min(count, static_cast<long>(amount / step));
  const long low = static_cast<long>(low_limit / step), high = static_cast<long>(high_limit / step);
  for (long i = 0; i < lit_count; ++i) {
    RECT rect{};
    switch (orientation) {
      case kHorizontal: rect = {i * size + 1, 1, (i + 1) * size - 1, height - 7}; break;
      case kTopDown: rect = {1, i * size + 1, width - 7, (i + 1) * size - 1}; break;
      default: rect = {1, (count - i - 1) * size + 1, width - 7, (count - i) * size - 1}; break;
    }
    // With a step of 10, limits of 30 and 80 become 3 and 8: segments 0 to 3 are low, 4 to 7 mid,
    // 8 and up high.
    const COLORREF colour = i <= low ? colours[0] : i < high ? colours[1] : colours[2];
    lit.push_back({rect, colour});
  }
  return lit;
}
