/*
 * Chooses by the trimmed command line between the modal dialog and the batch run, whose result
 * becomes the exit code.
 */
#include "setup/setup_app.h"

#include <windows.h>

#include <commctrl.h>

#include "setup/batch_run.h"
#include "setup/setup_dialog.h"

BOOL CSetupApp::SetupInitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  const CQxString command_line = CQxString(m_lpCmdLine).Trim(1, 1);
  if (command_line.IsEmpty()) {
    CSetupDialog dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
  } else {
    m_exit_code = QxRunBatchCommandLine(command_line);
  }
  // FALSE keeps MFC from entering its message loop, the work being done.
  return FALSE;
}
