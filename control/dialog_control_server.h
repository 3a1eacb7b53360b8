// CQxDialogControlServer: the program's server object; it mirrors requests, replies, events and debug
// lines into the main dialog and ends the dialog, and with it the program, when it shuts down.
#ifndef CONTROL_DIALOG_CONTROL_SERVER_H
#define CONTROL_DIALOG_CONTROL_SERVER_H

#include "control/control_server.h"
#include "control/control_server_dlg.h"

class CQxDialogControlServer : public CQxControlServerImpl {
 public:
  using CQxControlServerImpl::CQxControlServerImpl;
  CQxString GetObjectType() const override { return "CQxDialogControlServer"; }
  // Not owned; may be null.
  void SetDialog(CQxControlServerDlg* dialog) { m_dialog = dialog; }

 protected:
  void OnShutdown() override;
  void OnOnReceived(const CQxTelvanAddress& sender, const CQxMessage& message) override;
  void OnResponse(const CQxMessage& message) override;
  void OnResponse(const CQxTelvanAddress& address, const CQxMessage& message) override;
  void OnDebugOutput(const CQxString& text) override;

 private:
  using CQxControlServerImpl::OnShutdown;
  CQxControlServerDlg* m_dialog = nullptr;
};

#endif  // CONTROL_DIALOG_CONTROL_SERVER_H
