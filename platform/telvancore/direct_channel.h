// In-process channels: a direct sender hands each message straight to the callback of the direct
// receiver of its name, on the sending thread, as a copy that the callback owns. Receivers are
// found by name in a process-wide table; a receiver that goes away unbinds its senders.
#ifndef PLATFORM_TELVANCORE_DIRECT_CHANNEL_H
#define PLATFORM_TELVANCORE_DIRECT_CHANNEL_H

#include <memory>
#include <mutex>

#include "platform/telvancore/channel.h"

class CQxDirectReceiver : public CQxReceiverBase {
 public:
  // A second receiver of a name already in use in the process is not alive and receives nothing.
  CQxDirectReceiver(const CQxString& channel_name, QxReceiveCallback callback, void* context);
  ~CQxDirectReceiver() override;
  CQxString GetObjectType() const override { return "CQxDirectReceiver"; }

  unsigned long Start() override { return IsAlive() ? 1 : 0; }
  bool IsAlive() const override;
  bool IsConnected() const override;
  bool WasClosed() const override { return false; }
  // Hands delivery to another callback (a server base taking the receiver over).
  void Rebind(QxReceiveCallback callback, void* context);

  struct State;
  const std::shared_ptr<State>& GetState() const { return m_state; }

 private:
  std::shared_ptr<State> m_state;
};

class CQxDirectSender : public CQxSenderBase {
 public:
  explicit CQxDirectSender(const CQxString& channel_name = CQxString());
  CQxString GetObjectType() const override { return "CQxDirectSender"; }

  // Binds to the receiver of this sender's name: OK, or PENDING when there is none in time.
  QXCOMMRETVAL OpenConnection(unsigned long timeout_ms) override;
  // Delivers a copy on this thread: OK, or CLOSED when no receiver is bound.
  QXCOMMRETVAL Send(const CQxMessage& message, unsigned long timeout_ms) override;
  void CloseConnection() override;
  bool IsConnected() const override;
  unsigned long GetKind() const override { return QXCHANNEL_DIRECT; }

  // Binds to receiver (null unbinds) and takes over its name.
  void SetReceiver(CQxDirectReceiver* receiver);
  // Takes over other's connection and name; other is left unbound.
  void Move(CQxDirectSender& other);

 private:
  mutable std::mutex m_mutex;
  std::shared_ptr<CQxDirectReceiver::State> m_target;
};

#endif  // PLATFORM_TELVANCORE_DIRECT_CHANNEL_H
