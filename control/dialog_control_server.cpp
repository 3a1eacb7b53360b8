/*
 * Shows server traffic in the dialog: each request or reply is turned into a name, written as a
 * debug line and set as the last one received or sent. Without a dialog these updates are skipped.
 */
#include "control/dialog_control_server.h"

#include "control/control_names.h"

void CQxDialogControlServer::OnShutdown() {
  // Unregisters before the dialog ends, as that also ends the program.
  UnregisterServerQuietly();
  if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->EndDialog(IDOK);
}

void CQxDialogControlServer::OnOnReceived(const CQxTelvanAddress& sender, const CQxMessage& message) {
  const CQxString name = QxControlRequestText(message.GetFunctionID());
  OnDebugOutput("received: " + name);
  if (m_dialog) m_dialog->SetLastReceived(name);
}

void CQxDialogControlServer::OnResponse(const CQxMessage& message) {
  const CQxString name = QxControlReplyText(message.GetFunctionID());
  OnDebugOutput("sent: " + name);
  if (m_dialog) m_dialog->SetLastSent(name);
}

void CQxDialogControlServer::OnResponse(const CQxTelvanAddress& address, const CQxMessage& message) {
  OnResponse(message);
}

void CQxDialogControlServer::OnDebugOutput(const CQxString& text) {
  // Lines that come while the dialog has no window are dropped.
  if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->AddDebugLine(text);
}
