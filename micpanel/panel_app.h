// CPanelApp: the tray program Micadra. One instance runs (a second gives the first the focus and
// ends); it owns the hidden tray window and runs until that window is closed.
#ifndef MICPANEL_PANEL_APP_H
#define MICPANEL_PANEL_APP_H

#include "micpanel/tray_panel.h"
#include "platform/mfc.h"

class CPanelApp : public CWinApp {
 public:
  CQxString GetObjectType() const override { return "CPanelApp"; }
  BOOL InitInstance() override;
  // The message loop: each message goes first to the open dialog's pre-translation.
  int Run() override;

  HWND m_hTaskbarWnd = nullptr;  // the hidden window

 private:
  CQxTrayPanel m_panel;
};

#endif  // MICPANEL_PANEL_APP_H
