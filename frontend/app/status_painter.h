// CQxStatusPainter: paints the control bar's title into its information area, level at the top and
// bottom edges, turned a quarter at the left (rising) and right (falling) edges, in 11-pixel Arial.
// Owns its three fonts; the bar owns the painter and the device context.
#ifndef FRONTEND_APP_STATUS_PAINTER_H
#define FRONTEND_APP_STATUS_PAINTER_H

#include <windows.h>

#include "platform/mfc.h"

class CQxStatusPainter : public CQxObject {
 public:
  // Docking edges as the bar passes them.
  enum Edge { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
  // The width of the band the text runs in, in pixels.
  static constexpr long kTextBand = 14;

  CQxStatusPainter();
  CQxString GetObjectType() const override { return "CQxStatusPainter"; }

  // Draws text clipped to rect for the edge; other edges draw nothing.
  void Draw(HDC dc, const CQxString& text, const RECT& rect, int edge);
  // Where Draw starts the text for the edge, given the text's width in pixels.
  static POINT TextOrigin(const RECT& rect, int edge, long text_width);

 private:
  CFont m_horizontal;
  CFont m_upward;
  CFont m_downward;
};

#endif  // FRONTEND_APP_STATUS_PAINTER_H
