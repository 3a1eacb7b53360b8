/*
 * Chooses and draws the bitmap for two on/off lights and a layout. Each setter stores its value
 * and calls Update, which compares the state with the one last drawn and swaps the bitmap. The
 * light setters pass -1, so an unchanged state costs no redraw; the layout setters pass a
 * position, and any x other than -1 forces one.
 */
#include "frontend/app/mv_led_wnd.h"

#include "frontend/app/mervalo_resources.h"
#include "clients/dictalink/mv_tracer.h"

CQxMvLedWnd::CQxMvLedWnd() { m_picture.LoadBitmap(BitmapName(0, 0, kVertical).GetText()); }

void CQxMvLedWnd::SetDestinationOn() {
  m_destination = 1;
  Update(-1, -1);
}

void CQxMvLedWnd::SetDestinationOff() {
  m_destination = 0;
  Update(-1, -1);
}

void CQxMvLedWnd::SetAboveVOROn() {
  m_above_vor = 1;
  Update(-1, -1);
}

void CQxMvLedWnd::SetAboveVOROff() {
  m_above_vor = 0;
  Update(-1, -1);
}

void CQxMvLedWnd::SetLayoutHL(int x, int y) {
  m_layout = kHorizontalLeft;
  Update(x, y);
}

void CQxMvLedWnd::SetLayoutV(int x, int y) {
  m_layout = kVertical;
  Update(x, y);
}

void CQxMvLedWnd::SetLayoutHR(int x, int y) {
  m_layout = kHorizontalRight;
  Update(x, y);
}

CQxString CQxMvLedWnd::BitmapName(int above_vor, int destination, int layout) {
  const char* layout_part = layout == kHorizontalLeft ? "HL" : layout == kVertical ? "V" : "HR";
  return CQxString(above_vor ? "ON_" : "OFF_") + CQxString(destination ? "ON_" : "OFF_") + CQxString(layout_part);
}

void CQxMvLedWnd::Update(int x, int y) {
  CQxMvTracer trace("CQxMvLedWnd::Update");
  if (!m_hWnd) return;
  if (x == -1 && m_destination == m_drawn_destination && m_above_vor == m_drawn_above_vor &&
      m_layout == m_drawn_layout)
    return;
  m_drawn_destination = m_destination;
  m_drawn_above_vor = m_above_vor;
  m_drawn_layout = m_layout;
  // The new picture is shown before the old one goes, so the control never shows a deleted bitmap.
  CBitmap picture;
  if (!picture.LoadBitmap(BitmapName(m_above_vor, m_destination, m_layout).GetText())) {
    trace.Log(CQxMvTracer::kErrors, "bitmap %s missing", BitmapName(m_above_vor, m_destination, m_layout).GetText());
    return;
  }
  if (x != -1) {
    BITMAP size{};
    picture.GetBitmap(&size);
    MoveWindow(x, y, size.bmWidth, size.bmHeight, TRUE);
  }
  SetBitmap(picture);
  // Detach releases the handle from the local object, whose destructor would otherwise delete the
  // bitmap now on display.
  m_picture.Attach(picture.Detach());
}

UINT CQxMvLedWnd::GetToolTipId() const {
  // Relies on four consecutive string ids, the highest for both lights on: with only the voice
  // light off the result is that id less 1, with both off less 3.
  UINT id = IDS_LED_ABOVE_VOR_DESTINATION;
  if (!m_above_vor) id -= 1;
  if (!m_destination) id -= 2;
  return id;
}
