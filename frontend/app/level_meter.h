// CQxLevelMeter: the segmented recording-level bar of the control bar, a progress control (child
// control 1002) that this class draws on itself whenever it is given a value; a plain repaint shows
// the empty control. Which segments light and in which colour is LayOutSegments, plain arithmetic.
#ifndef FRONTEND_APP_LEVEL_METER_H
#define FRONTEND_APP_LEVEL_METER_H

#include <windows.h>

#include <vector>

#include "platform/mfc.h"

// One lit segment: its rectangle in the control's coordinates and its colour.
struct QxLevelSegment {
  RECT rect;
  COLORREF colour;
};

class CQxLevelMeter : public CWnd {
 public:
  static constexpr int kControlId = 1002;
  // Orientations of Draw.
  static constexpr int kHorizontal = 0;  // left to right
  static constexpr int kTopDown = 1;
  static constexpr int kBottomUp = 2;

  CQxString GetObjectType() const override { return "CQxLevelMeter"; }

  // Makes the control as the bar's child 1002 at place (the parent's client coordinates), replacing
  // a window made before. FALSE when the control cannot be made.
  BOOL Create(HWND parent, const RECT& place);

  // Stores the values, lets the control repaint what is invalid at once, then draws. (Virtual, like
  // Clear, so that a test can watch what its users draw.)
  virtual void Configure(unsigned long value, unsigned long step, unsigned long maximum, unsigned long low_limit,
                 unsigned long high_limit, COLORREF low_colour, COLORREF mid_colour, COLORREF high_colour,
                 int orientation);
  // Stores the marker and repaints the whole control at once (empty).
  virtual void Clear(int marker);
  // The scale in light grey, then the value's segments in the stored colours; nothing while the step
  // is 0. The value is cut to the maximum first.
  void Draw(int orientation);

  // The segments that amount lights in a control of width by height pixels: maximum / step segments,
  // the first amount / step of them lit; a segment's colour is low up to low_limit / step (included),
  // mid below high_limit / step, high from there. Nothing for a step of 0.
  static std::vector<QxLevelSegment> LayOutSegments(unsigned long amount, unsigned long step, unsigned long maximum,
                                                    unsigned long low_limit, unsigned long high_limit,
                                                    const COLORREF (&colours)[3], int orientation, int width,
                                                    int height);

  int GetMarker() const { return m_marker; }
  unsigned long GetValue() const { return m_value; }
  unsigned long GetStep() const { return m_step; }

 private:
  void DrawSegments(HDC dc, unsigned long amount, const COLORREF (&colours)[3], int orientation);

  int m_marker = 0;
  unsigned long m_value = 0;
  unsigned long m_step = 1;
  unsigned long m_maximum = 0;
  unsigned long m_low_limit = 0;
  unsigned long m_high_limit = 0;
  COLORREF m_colours[3] = {0, 0, 0};  // low, middle, high
};

#endif  // FRONTEND_APP_LEVEL_METER_H
