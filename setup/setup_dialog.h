// CSetupDialog: the setup program's main dialog. It keeps the four paths (per user, under "Inaugra"
// of the system's registry root), a check box per installable item, the progress bar and status line,
// and starts the installation on its own thread ("Install") or a batch test run ("Mervalo").
#ifndef SETUP_SETUP_DIALOG_H
#define SETUP_SETUP_DIALOG_H

#include <memory>

#include "platform/mfc.h"
#include "setup/install_window.h"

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

class CSetupDialog : public CDialog {
 public:
  CSetupDialog();
  // Lets go of the window the installation thread may still report to.
  ~CSetupDialog() override;
  CQxString GetObjectType() const override { return "CSetupDialog"; }

  // The installation thread's procedure; its argument is a new std::shared_ptr<CSetupInstallWindow>,
  // which it deletes.
  static DWORD WINAPI SetupInstallThreadProc(LPVOID window);

  bool IsInstalling() const { return m_install->IsInstalling(); }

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
  // Shared with the installation thread, which may outlive the dialog.
  std::shared_ptr<CSetupInstallWindow> m_install = std::make_shared<CSetupInstallWindow>();
};

#endif  // SETUP_SETUP_DIALOG_H
