/*
 * Paints a minimised window's icon between BeginPaint and EndPaint, which also validate the area
 * to be painted.
 */
#include "platform/mfc/minimised_icon.h"

void QxDrawCentredIcon(HDC dc, const RECT& client, HICON icon) {
  // The + 1 rounds an odd gap up: client 39, icon 32 gives 8 / 2 = 4.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, client.left + x, client.top + y, icon);
}

bool QxPaintMinimisedIcon(HWND window, HICON icon) {
  if (!IsIconic(window)) return false;
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  QxDrawCentredIcon(dc, client, icon);
  EndPaint(window, &paint);
  return true;
}
