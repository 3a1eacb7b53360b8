// CQxMvLedWnd: the control bar's two lights, one for "the focused window takes dictation" and one for
// "the voice is above the VOR threshold", shown as one of twelve bitmap resources chosen by the lights
// and the bar's orientation. A static control of the bar (made with Create); user-interface thread.
#ifndef FRONTEND_APP_MV_LED_WND_H
#define FRONTEND_APP_MV_LED_WND_H

#include "platform/mfc.h"

class CQxMvLedWnd : public CStatic {
 public:
  enum Layout { kHorizontalLeft = 0, kVertical = 1, kHorizontalRight = 2 };

  CQxMvLedWnd();
  CQxString GetObjectType() const override { return "CQxMvLedWnd"; }

  void SetDestinationOn();
  void SetDestinationOff();
  void SetAboveVOROn();
  void SetAboveVOROff();
  // Set the layout and move the window's top-left corner to (x, y), sized to its bitmap.
  void SetLayoutHL(int x, int y);
  void SetLayoutV(int x, int y);
  void SetLayoutHR(int x, int y);
  // Shows the bitmap of the lights and layout; x of -1 keeps the place and draws only on a change.
  void Update(int x, int y);
  // The string resource of the tool tip for the lights.
  UINT GetToolTipId() const;
  // The name of the bitmap resource for the lights and layout, "ON_OFF_HR" and the like.
  static CQxString BitmapName(int above_vor, int destination, int layout);

 private:
  int m_destination = 0;
  int m_above_vor = 0;
  int m_drawn_destination = 1;
  int m_drawn_above_vor = 1;
  int m_layout = kVertical;
  int m_drawn_layout = kVertical;
  CBitmap m_picture;
};

#endif  // FRONTEND_APP_MV_LED_WND_H
