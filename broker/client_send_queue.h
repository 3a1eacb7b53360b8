// ClientSendQueue: the broker's sender to one client. Send queues the message and returns at once;
// a thread of the queue writes it to the client, in order. A client that does not read can therefore
// hold up nothing but its own messages: the broker never waits on its pipe, least of all with the
// table lock held. What the client leaves unread is queued up to a byte bound; a message beyond it is
// dropped and counted, and Send reports it as a failed send. A write that finds the channel closed is
// tried once more on a new connection; when that fails too, every later send fails at once.
#ifndef BROKER_CLIENT_SEND_QUEUE_H
#define BROKER_CLIENT_SEND_QUEUE_H

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/telvancore.h"

// Unread bytes that one client may have waiting in the broker (bodies plus a frame's overhead each).
inline constexpr std::size_t kBrokerClientQueueBytes = 1u << 20;

class ClientSendQueue : public CQxSenderBase {
 public:
  // Takes the channel's own sender over.
  ClientSendQueue(std::unique_ptr<CQxSenderBase> channel, std::size_t max_bytes = kBrokerClientQueueBytes);
  // Writes what is still queued for at most one write time-out in all, then stops the thread.
  ~ClientSendQueue() override;
  ClientSendQueue(const ClientSendQueue&) = delete;
  ClientSendQueue& operator=(const ClientSendQueue&) = delete;
  CQxString GetObjectType() const override { return "ClientSendQueue"; }

  QXCOMMRETVAL OpenConnection(unsigned long timeout_ms) override;
  // QXCOMM_OK once queued; QXCOMM_CLOSED when nobody is at the other end (never connected or closed);
  // QXCOMM_PENDING when the queue is full (the message is dropped). timeout_ms bounds the write.
  QXCOMMRETVAL Send(const CQxMessage& message, unsigned long timeout_ms) override;
  void CloseConnection() override;
  bool IsConnected() const override;
  unsigned long GetKind() const override { return m_channel->GetKind(); }
  // Messages dropped since the queue was made: over the bound, or left when the channel closed.
  unsigned long GetDroppedCount() const;

 private:
  struct Entry {
    CQxMessage message;
    unsigned long timeout_ms;
    std::size_t bytes;
  };
  void WriteQueued();

  std::unique_ptr<CQxSenderBase> m_channel;
  const std::size_t m_max_bytes;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Entry> m_queue;
  std::size_t m_bytes = 0;
  bool m_writing = false;
  bool m_closed = false;
  bool m_stopping = false;
  unsigned long m_dropped = 0;
  std::thread m_thread;
};

#endif  // BROKER_CLIENT_SEND_QUEUE_H
