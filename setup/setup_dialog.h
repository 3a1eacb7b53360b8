// CSetupDialog: the setup program's main dialog. It keeps the four paths (per user, under "Inaugra"
// of the system's registry root), a check box per installable item, the progress bar and status line,
// and starts the installation on its own thread ("Install") or a batch test run ("Mervalo").
#ifndef SETUP_SETUP_DIALOG_H
#define SETUP_SETUP_DIALOG_H

#include <atomic>
#include <mutex>

#include "platform/mfc.h"
#include "setup/install_library.h"
#include "setup/install_sequence.h"

// Registry names of the dialog's paths (per user, below the system's root).
inline constexpr const char* kSetupKey = "Inaugra";
struct CSetupPathValue {
  const char* name;
  const char* default_path;
};
inline constexpr CSetupPathValue kSetupDataDestination{"DataDestination", "C:\\NW\\DATA"};
inline constexpr CSetupPathValue kSetupDataSource{"DataSource", "N:\\NW\\DATA\\SETUP"};
inline constexpr CSetupPathValue kSetupExecutables{"Executables", "C:\\NW\\BIN"};
inline constexpr CSetupPathValue kSetupTrainingFiles{"TrainingFiles", "C:\\NW\\ITRAIN"};

class CSetupDialog : public CDialog, public CSetupInstallView {
 public:
  CSetupDialog();
  CQxString GetObjectType() const override { return "CSetupDialog"; }

  // The installation thread's procedure; its argument is the dialog.
  static DWORD WINAPI SetupInstallThreadProc(LPVOID dialog);

  // CSetupInstallView, called by the installation thread.
  bool IsChecked(int box) override;
  void ReportProgress(int position, const CQxString& text) override;
  void EnableControls(bool enable) override;
  void* Owner() override { return m_hWnd; }
  void ClearStatusPrefix() override;
  void EndInstallation() override { m_thread_id = 0; }

  bool IsInstalling() const { return m_thread_id != 0; }

  CQxString m_dataPath, m_sourcePath, m_execPath, m_itrainPath;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does not leave the dialog
  void OnCancel() override;
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  void FieldsToMembers();
  void MembersToFields();
  void LoadPaths();
  void SavePaths();
  void Browse(CQxString* path);
  void Install();
  void RunTestInstallation();

  HICON m_icon = nullptr;
  std::mutex m_status_mutex;
  CQxString m_status_prefix;
  std::atomic<DWORD> m_thread_id{0};
  CSetupPaths m_install_paths;  // the paths of the running installation, set before it starts
  CSetupInstallLibrary m_library;
};

#endif  // SETUP_SETUP_DIALOG_H
