// Tactoria, the control server program: one copy per PC (semaphore "The Control Server"), owning the
// server "SRV_CONTROL" and its main dialog, which hides itself; the program ends with the dialog.
// "nobroker" or "nob" on the command line keeps the server unregistered.
#ifndef CONTROL_TACTORIA_APP_H
#define CONTROL_TACTORIA_APP_H

#include <memory>

#include "control/dialog_control_server.h"
#include "control/mci_control.h"
#include "platform/mfc.h"

inline constexpr const char* kQxControlInstanceSemaphore = "The Control Server";

// Forwards to the core's installation check; throws what that throws.
extern "C" __declspec(dllexport) unsigned long ControlCheckInstallation();

// Whether the command line keeps the server from the broker.
bool QxIsNoBrokerCommandLine(const char* command_line);

class CTactoriaApp : public CWinApp {
 public:
  CQxString GetObjectType() const override { return "CTactoriaApp"; }
  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  // Steps after the single-instance check; kernel exceptions pass to InitInstance.
  void Serve();

  std::unique_ptr<CQxSemaphore> m_instance;
  // Keeps the MCI control device open while the dialog runs; absent when it cannot be opened.
  std::unique_ptr<CQxMCIControlHandler> m_mci;
  std::unique_ptr<CQxDialogControlServer> m_server;
  std::unique_ptr<CQxControlServerDlg> m_dialog;
  unsigned long m_installation_error = 0;
};

#endif  // CONTROL_TACTORIA_APP_H
