// A minimised dialog paints its icon itself: centred in the client area, at x = (client width - system
// icon width + 1) / 2 and y likewise.
#ifndef PLATFORM_MFC_MINIMISED_ICON_H
#define PLATFORM_MFC_MINIMISED_ICON_H

#include <windows.h>

// Draws icon at the system's icon size centred in client on dc.
void QxDrawCentredIcon(HDC dc, const RECT& client, HICON icon);
// WM_PAINT of a window that shows icon while minimised: paints it and answers true; false, nothing
// done, while the window is not minimised.
bool QxPaintMinimisedIcon(HWND window, HICON icon);

#endif  // PLATFORM_MFC_MINIMISED_ICON_H
