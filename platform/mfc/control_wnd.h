// CControlWnd: a child window of a system control class (static, edit, toolbar, ...), subclassed: its
// messages reach ControlProc first, and Default hands one to the control's own procedure. The object
// learns of the window's end, so a control destroyed with its parent is not destroyed twice.
#ifndef PLATFORM_MFC_CONTROL_WND_H
#define PLATFORM_MFC_CONTROL_WND_H

#include "platform/mfc/wnd.h"

class CControlWnd : public CWnd {
 public:
  // Takes the control's procedure back, then destroys the window: its last messages reach the
  // control alone, since the derived parts of this object are gone by then.
  ~CControlWnd() override;
  CQxString GetObjectType() const override { return "CControlWnd"; }

  // Makes the control at place in parent's client area; FALSE when it cannot be made.
  BOOL CreateControl(const char* class_name, const char* text, DWORD style, const RECT& place, HWND parent,
                     UINT id);
  BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }

 protected:
  virtual LRESULT ControlProc(UINT message, WPARAM w, LPARAM l) { return Default(message, w, l); }
  LRESULT Default(UINT message, WPARAM w, LPARAM l);
  // Puts the control's own procedure back; the window then reaches this object no more.
  void Unsubclass();

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  WNDPROC m_control_proc = nullptr;
};

class CStatic : public CControlWnd {
 public:
  CQxString GetObjectType() const override { return "CStatic"; }
  BOOL Create(const char* text, DWORD style, const RECT& place, HWND parent, UINT id) {
    return CreateControl("STATIC", text, style, place, parent, id);
  }
  // The bitmap shown (SS_BITMAP); answers the one shown before. The caller keeps owning both.
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
};

class CToolBarCtrl : public CControlWnd {
 public:
  CQxString GetObjectType() const override { return "CToolBarCtrl"; }
  // A common-controls toolbar.
  BOOL Create(DWORD style, const RECT& place, HWND parent, UINT id);
};

#endif  // PLATFORM_MFC_CONTROL_WND_H
