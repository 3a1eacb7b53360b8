// CQxControlReplies: how the control manager answers: a request's reply, a device's error and the
// devices' events, each for the client that opened the device (owner). The control server implements
// it; the manager knows only this face. Events come from the devices' threads.
#ifndef CONTROL_CONTROL_REPLIES_H
#define CONTROL_CONTROL_REPLIES_H

#include "platform/telvancore.h"

class CQxControlReplies {
 public:
  virtual ~CQxControlReplies() = default;

  // Every reply goes through here.
  virtual void OnDone(const CQxTelvanAddress& address, CQxMessage& message) = 0;
  // command 0: an error the device reports later.
  virtual void OnError(const CQxTelvanAddress* owner, unsigned long id, long code, unsigned long command) = 0;
  // Buttons in the protocol's codes.
  virtual void OnButtonPressed(const CQxTelvanAddress* owner, unsigned long id, unsigned long button) = 0;
  virtual void OnButtonReleased(const CQxTelvanAddress* owner, unsigned long id, unsigned long button) = 0;
  virtual void OnFSWButtonPressed(const CQxTelvanAddress* owner, unsigned long id, unsigned long button) = 0;
  virtual void OnFSWButtonReleased(const CQxTelvanAddress* owner, unsigned long id, unsigned long button) = 0;
  virtual void OnConnected(const CQxTelvanAddress* owner, unsigned long id, unsigned long unused) = 0;
  virtual void OnDisconnected(const CQxTelvanAddress* owner, unsigned long id, unsigned long unused) = 0;
  virtual void OnFSWConnected(const CQxTelvanAddress* owner, unsigned long id, unsigned long unused) = 0;
  virtual void OnFSWDisconnected(const CQxTelvanAddress* owner, unsigned long id, unsigned long unused) = 0;
  // The server's trace.
  virtual void LogDebug(const CQxString& text, unsigned long level) = 0;
};

#endif  // CONTROL_CONTROL_REPLIES_H
