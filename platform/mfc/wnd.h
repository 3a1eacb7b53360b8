// CWnd: owns one window handle and hands its messages to virtual handlers (OnTimer, OnCommand,
// OnClose, OnDestroy) or to WindowProc for everything else. CFrameWnd: a top-level overlapped window of
// one registered class. Windows are made and used on one thread, the program's user-interface thread.
#ifndef PLATFORM_MFC_WND_H
#define PLATFORM_MFC_WND_H

#include <windows.h>

#include "platform/basalk.h"

class CWnd : public CQxObject {
 public:
  CWnd() = default;
  // Destroys the window if it still exists.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  CQxString GetObjectType() const override { return "CWnd"; }

  HWND GetSafeHwnd() const { return m_hWnd; }
  void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
  CQxString GetWindowText() const;
  UINT_PTR SetTimer(UINT_PTR id, UINT period_ms) { return ::SetTimer(m_hWnd, id, period_ms, nullptr); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  BOOL PostMessage(UINT message, WPARAM w = 0, LPARAM l = 0) { return ::PostMessageA(m_hWnd, message, w, l); }
  LRESULT SendMessage(UINT message, WPARAM w = 0, LPARAM l = 0) { return ::SendMessageA(m_hWnd, message, w, l); }
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL DestroyWindow();
  // Centres the window over its owner while the owner is shown and not minimised, else over the work
  // area of the window's monitor, and moves it inside that work area where it would reach out of it.
  void CenterWindow();

  HWND m_hWnd = nullptr;

 protected:
  // Messages without a handler of their own; the default passes them to DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM w, LPARAM l);
  virtual void OnTimer(UINT_PTR id) {}
  // A menu or control command; FALSE (the default) passes it on to WindowProc.
  virtual BOOL OnCommand(WPARAM w, LPARAM l) { return FALSE; }
  // The close request; the default destroys the window.
  virtual void OnClose() { DestroyWindow(); }
  // The window is going; the main window of the application ends the message loop.
  virtual void OnDestroy();

  // Creates the window of a registered class and binds it to this object.
  BOOL CreateEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, HWND parent);
  // The same at the given place and size (screen coordinates; a child's in its parent's client area).
  BOOL CreateEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, const RECT& place,
                HWND parent);
  static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  // The procedure of a class whose windows' objects own themselves (made with new): as
  // StaticWindowProc, and the object is deleted once its window is gone.
  static LRESULT CALLBACK SelfOwnedWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);

 private:
  LRESULT Dispatch(UINT message, WPARAM w, LPARAM l);
};

class CFrameWnd : public CWnd {
 public:
  CQxString GetObjectType() const override { return "CFrameWnd"; }
  // An overlapped top-level window with the title; not shown (ShowWindow shows it).
  BOOL Create(const char* title);
};

#endif  // PLATFORM_MFC_WND_H
