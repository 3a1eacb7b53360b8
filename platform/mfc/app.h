// CWinApp: the one application object of a program. Its constructor makes it the process's
// application; AfxWinMain runs InitInstance, then (when that returned nonzero) the message loop,
// then ExitInstance, whose result is the program's exit code. Every message of the loop and of a
// modal dialog passes PreTranslateMessage first. While AfxWinMain runs, messages of modal loops (the
// dialogs', the system's menus and boxes: whatever calls CallMsgFilter) pass ProcessMessageFilter too.
#ifndef PLATFORM_MFC_APP_H
#define PLATFORM_MFC_APP_H

#include <windows.h>

#include "platform/basalk.h"

class CWnd;

class CWinApp : public CQxObject {
 public:
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;
  CQxString GetObjectType() const override { return "CWinApp"; }

  // Nonzero to run; 0 ends the program at once (after ExitInstance).
  virtual BOOL InitInstance() { return TRUE; }
  // Runs the message loop until WM_QUIT; returns its exit code.
  virtual int Run();
  virtual int ExitInstance() { return m_exit_code; }
  // TRUE when the message was handled here and is not to be dispatched.
  virtual BOOL PreTranslateMessage(MSG* message) { return FALSE; }
  // code is the modal loop's kind (MSGF_DIALOGBOX, MSGF_MENU, ...); TRUE when the message was handled.
  virtual BOOL ProcessMessageFilter(int code, MSG* message) { return FALSE; }

  CWnd* m_pMainWnd = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  const char* m_lpCmdLine = "";

 protected:
  int m_exit_code = 0;
};

CWinApp* AfxGetApp();
// The program's body: called from WinMain with its arguments.
int AfxWinMain(HINSTANCE instance, const char* command_line, int show_command);

#endif  // PLATFORM_MFC_APP_H
