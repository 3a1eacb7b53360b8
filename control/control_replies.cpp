/*
 * Builds the outgoing messages and passes them to the send function given at construction. Device
 * notifications run through SendEvent, which picks the receiver, while request replies and errors
 * go straight to the given client. The atomic last error code links the two error paths: OnError
 * stores it and OnDone reads it.
 */
#include "control/control_replies.h"

#include "control/control_types.h"
#include "platform/telvanport/replies.h"

// The code is appended to the caller's own message, so a message passed here must not be sent
// through it twice.
void CQxControlReplies::OnDone(const CQxTelvanAddress& address, CQxMessage& message) {
  if (message.GetFunctionID() == QXTOCTRL_GET_ERROR) message << m_last_error.load();
  m_send(&address, message);
}

// The error code is tested before the command, so "not supported" wins even for a shut-down
// request. Otherwise the offset decides: open is request 1 and its error reply is 14. Command 0
// leaves reply id 0.
void CQxControlReplies::OnError(const CQxTelvanAddress* owner, unsigned long id, long code, unsigned long command) {
  unsigned long reply = 0;
  if (code == static_cast<long>(kQxControlErrorNotSupported)) reply = QXFROMCTRL_NOT_SUPPORTED;
  else if (command == QXTOCTRL_SHUTDOWN) reply = QXFROMCTRL_SHUTDOWN_REFUSED;
  else if (command != 0) reply = command + kQxControlErrorReplyOffset;
  m_send(owner, QxReply(reply, id, code, command));
  // Stored after the send, so a send that throws leaves the earlier code in place.
  m_last_error = code;
}

void CQxControlReplies::LogDebug(const CQxString& text) const { m_trace(text); }

void CQxControlReplies::SendEvent(const CQxTelvanAddress* owner, unsigned long event, unsigned long id,
                                  unsigned long value, bool with_value) {
  CQxMessage message = QxReply(event, id);
  // Connection events end after the device id; button events carry the code as well.
  if (with_value) message << value;
  m_send(m_message_handling == QXCTRL_MESSAGEHANDLING_FOCUS ? nullptr : owner, message);
}

void CQxControlReplies::OnButtonPressed(const CQxTelvanAddress* owner, unsigned long id, unsigned long button) {
  SendEvent(owner, QXFROMCTRL_BUTTON_PRESSED, id, button, true);
  SendEvent(owner, QXFROMCTRL_NEW_STATE, id, button, true);
}
void CQxControlReplies::OnButtonReleased(const CQxTelvanAddress* owner, unsigned long id, unsigned long button) {
  SendEvent(owner, QXFROMCTRL_BUTTON_RELEASED, id, button, true);
  SendEvent(owner, QXFROMCTRL_STATE_RELEASED, id, button, true);
}
void CQxControlReplies::OnFSWButtonPressed(const CQxTelvanAddress* owner, unsigned long id, unsigned long button) {
  SendEvent(owner, QXFROMCTRL_FSW_BUTTON_PRESSED, id, button, true);
}
void CQxControlReplies::OnFSWButtonReleased(const CQxTelvanAddress* owner, unsigned long id, unsigned long button) {
  SendEvent(owner, QXFROMCTRL_FSW_BUTTON_RELEASED, id, button, true);
}
void CQxControlReplies::OnConnected(const CQxTelvanAddress* owner, unsigned long id) {
  SendEvent(owner, QXFROMCTRL_CONNECTED, id, 0, false);
}
void CQxControlReplies::OnDisconnected(const CQxTelvanAddress* owner, unsigned long id) {
  SendEvent(owner, QXFROMCTRL_DISCONNECTED, id, 0, false);
}
void CQxControlReplies::OnFSWConnected(const CQxTelvanAddress* owner, unsigned long id) {
  SendEvent(owner, QXFROMCTRL_FSW_CONNECTED, id, 0, false);
}
void CQxControlReplies::OnFSWDisconnected(const CQxTelvanAddress* owner, unsigned long id) {
  SendEvent(owner, QXFROMCTRL_FSW_DISCONNECTED, id, 0, false);
}
