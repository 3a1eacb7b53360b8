// Channels between processes on one PC, over named pipes (pipe_path.h: "\\.\pipe\QxTelvan.<channel name>"
// in the default system instance).
// The receiver owns the pipe: it is created by the receiver's constructor, and a second receiver
// of the same name in any process fails (IsAlive false), so a channel has exactly one reader.
// Any number of senders may connect; each connection is read on its own thread, frame by frame
// (frame.h). A malformed frame closes that connection and nothing else. A channel that any program
// of the PC may connect to bounds its connections (CQxReceiverOptions), so that idle connections
// cannot take a thread each without end.
#ifndef PLATFORM_TELVANCORE_PIPE_CHANNEL_H
#define PLATFORM_TELVANCORE_PIPE_CHANNEL_H

#include <memory>
#include <mutex>

#include "platform/telvancore/channel.h"

class CQxBlockingSender : public CQxSenderBase {
 public:
  // capacity: the pipe's buffer in bytes (both ends pass the same number).
  CQxBlockingSender(const CQxString& channel_name, unsigned long capacity);
  ~CQxBlockingSender() override;
  CQxString GetObjectType() const override { return "CQxBlockingSender"; }

  // Waits up to timeout_ms for the channel's receiver: OK, PENDING (no receiver in time) or FAILED.
  QXCOMMRETVAL OpenConnection(unsigned long timeout_ms) override;
  // As above, but gives up after absent_ms while the channel has no receiver at all; a receiver whose
  // connections are all taken for the moment (a burst of senders) is waited for up to timeout_ms.
  QXCOMMRETVAL OpenConnection(unsigned long timeout_ms, unsigned long absent_ms);
  // Writes one frame. Not connected: connects first, CLOSED at once when the channel has no
  // receiver; a receiver whose connections are all taken for the moment is waited for within
  // timeout_ms (PENDING when none came free). A broken pipe gives CLOSED, a write that does not
  // finish in time PENDING; both close the connection, so a half-written frame is never followed
  // by another.
  QXCOMMRETVAL Send(const CQxMessage& message, unsigned long timeout_ms) override;
  void CloseConnection() override;
  bool IsConnected() const override;
  unsigned long GetKind() const override { return QXCHANNEL_PIPE; }

 private:
  bool TryConnect(unsigned long* error);
  // OpenConnection's wait with m_mutex held; error: the last attempt's error when it gives up.
  QXCOMMRETVAL Connect(unsigned long timeout_ms, unsigned long absent_ms, unsigned long* error);

  mutable std::mutex m_mutex;
  void* m_pipe = nullptr;
  void* m_io_event = nullptr;
};

struct CQxReceiverOptions {
  // Connections read at once; one more closes the oldest. 0: no bound.
  unsigned max_connections = 0;
  // A connection that brings no data for this long is closed. 0: never.
  unsigned long idle_ms = 0;
  // The callback gets a null message each time the last connection has ended: whoever sent on the
  // channel went away (a process that ended, or a sender that closed), also before its connection was
  // taken (a loaded receiver).
  bool report_close = false;
};

class CQxNonBlockingReceiver : public CQxReceiverBase {
 public:
  // start 1 delivers at once; 0 waits for Start (senders may connect meanwhile).
  CQxNonBlockingReceiver(const CQxString& channel_name, QxReceiveCallback callback, void* context, int start,
                         unsigned long capacity, const CQxReceiverOptions& options = {});
  // Stops every reader. A callback running on another thread is waited for; when the receiver is
  // deleted from inside its own callback, that thread ends after the callback returns.
  ~CQxNonBlockingReceiver() override;
  CQxString GetObjectType() const override { return "CQxNonBlockingReceiver"; }

  unsigned long Start() override;
  bool IsAlive() const override;
  bool IsConnected() const override;
  bool WasClosed() const override;

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

#endif  // PLATFORM_TELVANCORE_PIPE_CHANNEL_H
