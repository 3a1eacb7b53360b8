// The interactive installation that the main dialog's "Install" starts: the checked items in their
// fixed order, each through the install library, progress in the dialog and one message box per
// failed step, after which the next step follows. It runs on its own thread; the dialog's thread goes
// on handling messages.
#ifndef SETUP_INSTALL_SEQUENCE_H
#define SETUP_INSTALL_SEQUENCE_H

#include "platform/basalk.h"
#include "setup/install_library.h"

// The program's name, the caption of the installation's message boxes.
inline constexpr const char* kSetupProgramName = "Inaugra";
// The registry root the installation writes into the registry-root file beside the programs.
inline constexpr const char* kSetupInstallRoot = "SOFTWARE\\Vandrel\\Mervalo";

struct CSetupPaths {
  CQxString data;    // destination of the data store
  CQxString source;  // data source folder
  CQxString exec;    // programs folder
  CQxString itrain;  // initial training texts
};

// What the installation needs of the main dialog. Called on the installation's thread.
class CSetupInstallView {
 public:
  virtual ~CSetupInstallView() = default;
  // The state of a check box at the moment of the call.
  virtual bool IsChecked(int box) = 0;
  // Progress bar position (0 to 100) and status line.
  virtual void ReportProgress(int position, const CQxString& text) = 0;
  // Enables or disables the paths, "Browse ...", "Install" and every item's check box.
  virtual void EnableControls(bool enable) = 0;
  // The owner of the message boxes (a window handle or null).
  virtual void* Owner() = 0;
  // The end step empties the status prefix first and marks no installation running last.
  virtual void ClearStatusPrefix() = 0;
  virtual void EndInstallation() = 0;
};

// Runs the whole installation with the dialog's paths (each gets a trailing backslash here). Every
// exception ends in a message box; the end step runs in every case.
void QxRunInstallation(CSetupInstallView& view, const CSetupEntryPoints& library, CSetupPaths paths);

#endif  // SETUP_INSTALL_SEQUENCE_H
