// CBorrowedWnd: a CWnd over a window that someone else owns (to pass as a parent): the window is left
// alone when the object goes.
#ifndef PLATFORM_MFC_BORROWED_WND_H
#define PLATFORM_MFC_BORROWED_WND_H

#include "platform/mfc/wnd.h"

class CBorrowedWnd : public CWnd {
 public:
  explicit CBorrowedWnd(HWND window) { m_hWnd = window; }
  ~CBorrowedWnd() override { m_hWnd = nullptr; }
  CQxString GetObjectType() const override { return "CBorrowedWnd"; }
};

#endif  // PLATFORM_MFC_BORROWED_WND_H
