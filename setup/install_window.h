// CSetupInstallWindow: what the installation thread knows of the main dialog: its window, the status
// prefix, whether an installation runs, the install library and the paths. The dialog and its thread
// share it, so that a dialog left with "&Exit" during an installation leaves the thread an object that
// is still there: once the dialog has let go of its window, the thread's calls change nothing, its
// message boxes have no owner, and the install library stays loaded until the thread is done.
#ifndef SETUP_INSTALL_WINDOW_H
#define SETUP_INSTALL_WINDOW_H

#include <windows.h>

#include <atomic>
#include <mutex>

#include "setup/install_library.h"
#include "setup/install_sequence.h"

class CSetupInstallWindow : public CSetupInstallView {
 public:
  // The dialog's window, or null once the dialog has let go of it.
  void SetWindow(HWND window) { m_window = window; }

  bool IsChecked(int box) override;
  void ReportProgress(int position, const CQxString& text) override;
  void EnableControls(bool enable) override;
  void* Owner() override { return m_window.load(); }
  void ClearStatusPrefix() override { SetStatusPrefix(""); }
  void EndInstallation() override { m_thread_id = 0; }

  void SetStatusPrefix(const CQxString& prefix);
  void SetThreadId(DWORD id) { m_thread_id = id; }
  bool IsInstalling() const { return m_thread_id != 0; }

  CSetupInstallLibrary library;
  CSetupPaths paths;  // the paths of the running installation, set before it starts

 private:
  std::atomic<HWND> m_window{nullptr};
  std::mutex m_status_mutex;
  CQxString m_status_prefix;
  std::atomic<DWORD> m_thread_id{0};
};

// The check boxes of the installable items and "Remove Old Data", and the other controls an
// installation disables.
extern const int kSetupCheckBoxes[19];
extern const int kSetupPathControls[9];

#endif  // SETUP_INSTALL_WINDOW_H
