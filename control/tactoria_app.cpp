/*
 * Runs the control server program as a single copy and shows its dialog. InitInstance turns a
 * second copy away and reports what Serve throws; Serve builds the device handler, the dialog and
 * the server and then blocks in the dialog. ExitInstance releases whatever was built, also after
 * an early return.
 */
#include "control/tactoria_app.h"

#include "audio/errors/error_handler.h"
#include "control/control_core.h"
#include "control/control_settings.h"

namespace {

constexpr const char* kFatalText =
    "The control server (Tactoria.EXE) cannot be started, because of the following error:\n\n";
constexpr const char* kFatalCaption = "Absolutely fatal error";
constexpr const char* kInstallationText =
    "The audio server (Tactoria.EXE) will not be able to use control features because of the following error:\n\n";
constexpr const char* kInstallationCaption = "Nearly fatal error";
constexpr const char* kUnhandled = "<unhandled exception>";

CQxString ErrorText(const CQxException& e) {
  CQxString text;
  if (e.GetErrorCode() == kQxControlErrorInstallation) TheErrorHandler().GetErrorText(e, text);
  else TheErrorHandler().GetErrorDescription(e, text);
  return text;
}

}  // namespace

unsigned long ControlCheckInstallation() { return QXCCoreCheckInstallation(); }

// The whole line has to match apart from case: NoBroker counts, but a leading switch sign or a
// second argument makes it an ordinary line.
bool QxIsNoBrokerCommandLine(const char* command_line) {
  CQxString line(command_line);
  line.toLower();
  return line == "nobroker" || line == "nob";
}

BOOL CTactoriaApp::InitInstance() {
  m_installation_error = 0;
  m_instance = std::make_unique<CQxSemaphore>(kQxControlInstanceSemaphore, 1, 1);
  // Read directly after the semaphore is made, before another call can replace the error code. The
  // existence of the named semaphore, not its count, marks a running copy.
  if (GetLastError() == ERROR_ALREADY_EXISTS) return FALSE;
  try {
    Serve();
  } catch (CQxException& e) {
    QxMessageBox(nullptr, (kFatalText + ErrorText(e)).GetText(), kFatalCaption, MB_OK);
  } catch (...) {
    QxMessageBox(nullptr, (CQxString(kFatalText) + kUnhandled).GetText(), kFatalCaption, MB_OK);
  }
  // The dialog has ended: the program ends without a message loop of its own.
  return FALSE;
}

void CTactoriaApp::Serve() {
  try {
    // Without callbacks this handler gets no events, but it keeps the device open while the dialog
    // runs. The server starts even when the device cannot be opened.
    m_mci = std::make_unique<CQxMCIControlHandler>(nullptr, nullptr, nullptr, nullptr);
  } catch (...) {
  }
  try {
    ControlCheckInstallation();
  } catch (CQxException& e) {
    // Not fatal: the code is handed to the dialog and the server still starts.
    m_installation_error = e.GetErrorCode();
    if (CQxControlRegistry().ShowMessageBoxIfCheckInstallationFailed())
      QxMessageBox(nullptr, (kInstallationText + ErrorText(e)).GetText(), kInstallationCaption, MB_OK);
  }
  m_dialog = std::make_unique<CQxControlServerDlg>(m_installation_error);
  m_server = std::make_unique<CQxDialogControlServer>(kQxControlServerName, 0);
  m_server->SetDialog(m_dialog.get());
  m_pMainWnd = m_dialog.get();
  if (!QxIsNoBrokerCommandLine(m_lpCmdLine)) {
    try {
      m_server->RegisterServer();
    } catch (CQxException& e) {
      e.Handle();
    }
  }
  m_dialog->DoModal();
  m_mci.reset();
}

int CTactoriaApp::ExitInstance() {
  m_mci.reset();
  // The server goes before the dialog because SetDialog gave it a raw pointer to that dialog.
  m_server.reset();
  m_dialog.reset();
  m_pMainWnd = nullptr;
  m_instance.reset();
  return CWinApp::ExitInstance();
}
