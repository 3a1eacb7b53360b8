/*
 * Carries the installation thread's calls into the dialog's controls. Each call takes one copy of
 * the atomic window handle and works with that copy, so a handle set to null by the dialog's
 * thread is noticed at the next call. The status prefix is shared as well, under its own mutex.
 */
#include "setup/install_window.h"

#include <commctrl.h>

#include "setup/setup_resources.h"

const int kSetupCheckBoxes[19] = {IDC_REMOVE_OLD,   IDC_LANGUAGE_US,    IDC_LANGUAGE_GERMAN,  IDC_LANGUAGE_FRENCH,
                                  IDC_LEXICON_US,   IDC_LEXICON_GERMAN, IDC_LEXICON_FRENCH,   IDC_CONTEXT_COMPDEMO,
                                  IDC_CONTEXT_EMC,  IDC_CONTEXT_PELK,   IDC_CONTEXT_GERMAN,   IDC_CONTEXT_FRENCH,
                                  IDC_CONTEXT_GCC,  IDC_USER_DEFAULT,   IDC_USER_COMPDEMO,    IDC_USER_PELK,
                                  IDC_USER_BROLV,   IDC_USER_YSKO,      IDC_USER_TOLVE};
const int kSetupPathControls[9] = {IDC_SOURCE_PATH, IDC_DATA_PATH,   IDC_EXEC_PATH,     IDC_ITRAIN_PATH, IDC_BROWSE_SOURCE,
                                   IDC_BROWSE_DATA, IDC_BROWSE_EXEC, IDC_BROWSE_ITRAIN, IDC_INSTALL};

// Without a window every box counts as unchecked.
bool CSetupInstallWindow::IsChecked(int box) {
  HWND window = m_window;
  return window && ::IsDlgButtonChecked(window, box) == BST_CHECKED;
}

void CSetupInstallWindow::ReportProgress(int position, const CQxString& text) {
  HWND window = m_window;
  if (!window) return;
  ::SendDlgItemMessageA(window, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  CQxString line = text;
  {
    // The lock covers only the reading of the prefix. SetDlgItemTextA sends to the dialog's thread
    // and waits for it, so holding the mutex there could deadlock with a SetStatusPrefix on that
    // thread.
    std::lock_guard<std::mutex> lock(m_status_mutex);
    if (!m_status_prefix.IsEmpty()) line = m_status_prefix + CQxString(": ") + text;
  }
  ::SetDlgItemTextA(window, IDC_STATUS, line.GetText());
}

void CSetupInstallWindow::EnableControls(bool enable) {
  HWND window = m_window;
  if (!window) return;
  for (int id : kSetupPathControls) ::EnableWindow(::GetDlgItem(window, id), enable);
  for (int box : kSetupCheckBoxes) ::EnableWindow(::GetDlgItem(window, box), enable);
}

void CSetupInstallWindow::SetStatusPrefix(const CQxString& prefix) {
  std::lock_guard<std::mutex> lock(m_status_mutex);
  m_status_prefix = prefix;
}
