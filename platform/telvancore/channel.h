// What every transport of the messaging core shares: the result codes, the receive callback and the
// sender and receiver bases that the broker and the server base hold without knowing the transport.
#ifndef PLATFORM_TELVANCORE_CHANNEL_H
#define PLATFORM_TELVANCORE_CHANNEL_H

#include "platform/telvancore/message.h"

// Results of OpenConnection and Send.
enum QXCOMMRETVAL {
  QXCOMM_FAILED = 0,   // the channel cannot be used
  QXCOMM_OK = 1,
  QXCOMM_CLOSED = 2,   // the other end is gone or refused the connection
  QXCOMM_PENDING = 3,  // not (yet) done within the time-out; opening may be tried again
};

// Kind query of a sender; callers rely on 1 (socket) and 2 (in-process direct).
enum QXCHANNELKIND { QXCHANNEL_PIPE = 0, QXCHANNEL_SOCKET = 1, QXCHANNEL_DIRECT = 2 };

// Called on the receiver's own thread for every message. The callback owns the message and deletes
// it; its result is not used by the library.
using QxReceiveCallback = unsigned long (*)(void* context, CQxMessage* message);

// One-way sending end of a channel. Send may be called from any thread; messages of one sender
// arrive in the order of the Send calls.
class CQxSenderBase : public CQxObject {
 public:
  virtual QXCOMMRETVAL OpenConnection(unsigned long timeout_ms) = 0;
  virtual QXCOMMRETVAL Send(const CQxMessage& message, unsigned long timeout_ms) = 0;
  virtual void CloseConnection() = 0;
  virtual bool IsConnected() const = 0;
  virtual unsigned long GetKind() const = 0;
  const CQxString& GetConnectionName() const { return m_name; }

 protected:
  explicit CQxSenderBase(const CQxString& name) : m_name(name) {}
  CQxString m_name;
};

// Receiving end of a channel; delivers through its callback on its own thread(s).
class CQxReceiverBase : public CQxObject {
 public:
  // Starts delivering (receivers made with start flag 0); nonzero when running.
  virtual unsigned long Start() = 0;
  // Whether the channel exists and can receive.
  virtual bool IsAlive() const = 0;
  // Whether at least one sender is connected.
  virtual bool IsConnected() const = 0;
  // Whether a sender was connected once and none is any more: the other side went away.
  virtual bool WasClosed() const = 0;
  const CQxString& GetConnectionName() const { return m_name; }

 protected:
  explicit CQxReceiverBase(const CQxString& name) : m_name(name) {}
  CQxString m_name;
};

#endif  // PLATFORM_TELVANCORE_CHANNEL_H
