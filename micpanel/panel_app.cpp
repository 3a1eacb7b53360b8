/*
 * Starts the tray program unless its window already exists, then pumps messages until WM_QUIT.
 */
#include "micpanel/panel_app.h"

BOOL CPanelApp::InitInstance() {
  if (HWND running = FindWindowA(kQxTrayWindowClass, kQxTrayWindowTitle)) {
    SetForegroundWindow(running);
    return FALSE;
  }
  if (!CQxTrayPanel::RegisterWindowClass() || !m_panel.Create()) return FALSE;
  m_hTaskbarWnd = m_panel.GetSafeHwnd();
  return TRUE;
}

int CPanelApp::Run() {
  MSG message;
  BOOL result;
  while ((result = GetMessageA(&message, nullptr, 0, 0)) != 0) {
    // GetMessageA returns -1 on an error, which is neither a message nor WM_QUIT; the exit code is
    // then 1.
    if (result == -1) break;
    if (m_panel.PreTranslateMessage(&message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  m_exit_code = result == 0 ? static_cast<int>(message.wParam) : 1;
  return m_exit_code;
}
