// CQxControlReplies: how "SRV_CONTROL" answers: a request's reply, the error replies and the devices'
// events, each built here and handed to the server's send function with the client it goes to (null:
// the holder of the focus). Events go to the client that opened the device (owner) or, with message
// handling 0, to the focus. The code of the last error reply is kept: the reply to request 11 carries
// it. The trace goes to the server's trace function. The control manager holds it and the server
// answers its own refusals through it; callable from any thread (events come from the devices').
#ifndef CONTROL_CONTROL_REPLIES_H
#define CONTROL_CONTROL_REPLIES_H

#include <atomic>
#include <functional>

#include "platform/telvancore.h"

class CQxControlReplies {
 public:
  using Send = std::function<void(const CQxTelvanAddress* address, const CQxMessage& message)>;
  using Trace = std::function<void(const CQxString& text)>;

  CQxControlReplies(Send send, Trace trace, long message_handling)
      : m_send(std::move(send)), m_trace(std::move(trace)), m_message_handling(message_handling) {}
  CQxControlReplies(const CQxControlReplies&) = delete;
  CQxControlReplies& operator=(const CQxControlReplies&) = delete;

  // Every reply goes through here; request 11 gets the last error code appended.
  void OnDone(const CQxTelvanAddress& address, CQxMessage& message);
  // The error reply of command (request id + offset; "not supported" and refused shut-downs have
  // their own); command 0: an error the device reports later. Kept as the last error.
  void OnError(const CQxTelvanAddress* owner, unsigned long id, long code, unsigned long command);
  // Buttons in the protocol's codes; a button also gives its new or released state.
  void OnButtonPressed(const CQxTelvanAddress* owner, unsigned long id, unsigned long button);
  void OnButtonReleased(const CQxTelvanAddress* owner, unsigned long id, unsigned long button);
  void OnFSWButtonPressed(const CQxTelvanAddress* owner, unsigned long id, unsigned long button);
  void OnFSWButtonReleased(const CQxTelvanAddress* owner, unsigned long id, unsigned long button);
  void OnConnected(const CQxTelvanAddress* owner, unsigned long id);
  void OnDisconnected(const CQxTelvanAddress* owner, unsigned long id);
  void OnFSWConnected(const CQxTelvanAddress* owner, unsigned long id);
  void OnFSWDisconnected(const CQxTelvanAddress* owner, unsigned long id);
  // The server's trace.
  void LogDebug(const CQxString& text) const;

  long GetLastErrorCode() const { return m_last_error; }

 private:
  void SendEvent(const CQxTelvanAddress* owner, unsigned long event, unsigned long id, unsigned long value,
                 bool with_value);

  Send m_send;
  Trace m_trace;
  const long m_message_handling;
  std::atomic<long> m_last_error{0};
};

#endif  // CONTROL_CONTROL_REPLIES_H
