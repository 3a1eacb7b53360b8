#include "broker/client_send_queue.h"

#include <windows.h>

namespace {
// What a frame adds to its body: header, addresses and their strings, as a rough upper bound.
constexpr std::size_t kFrameOverheadBytes = 256;
}  // namespace

ClientSendQueue::ClientSendQueue(std::unique_ptr<CQxSenderBase> channel, std::size_t max_bytes)
    : CQxSenderBase(channel->GetConnectionName()), m_channel(std::move(channel)), m_max_bytes(max_bytes) {}

ClientSendQueue::~ClientSendQueue() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

QXCOMMRETVAL ClientSendQueue::OpenConnection(unsigned long timeout_ms) { return m_channel->OpenConnection(timeout_ms); }

QXCOMMRETVAL ClientSendQueue::Send(const CQxMessage& message, unsigned long timeout_ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_closed || m_stopping) return QXCOMM_CLOSED;
  // Nothing in flight: a channel that nobody opened fails at once, as a plain sender's would.
  if (m_queue.empty() && !m_writing && !m_channel->IsConnected() && m_channel->OpenConnection(0) != QXCOMM_OK)
    return QXCOMM_CLOSED;
  const std::size_t bytes = message.Length() + kFrameOverheadBytes;
  if (m_bytes + bytes > m_max_bytes) {
    ++m_dropped;
    return QXCOMM_PENDING;
  }
  m_queue.push_back(Entry{message, timeout_ms, bytes});
  m_bytes += bytes;
  if (!m_thread.joinable()) m_thread = std::thread([this] { WriteQueued(); });
  lock.unlock();
  m_changed.notify_all();
  return QXCOMM_OK;
}

void ClientSendQueue::WriteQueued() {
  std::unique_lock<std::mutex> lock(m_mutex);
  ULONGLONG stop_deadline = 0;
  for (;;) {
    m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    if (m_queue.empty()) return;  // stopping with nothing left
    Entry entry = std::move(m_queue.front());
    m_queue.pop_front();
    m_writing = true;
    unsigned long timeout_ms = entry.timeout_ms;
    if (m_stopping) {
      // Leaving: what is left gets one write time-out in all.
      ULONGLONG now = GetTickCount64();
      if (!stop_deadline) stop_deadline = now + timeout_ms;
      timeout_ms = now >= stop_deadline ? 0 : static_cast<unsigned long>(stop_deadline - now);
    }
    lock.unlock();
    QXCOMMRETVAL result = timeout_ms || !m_stopping ? m_channel->Send(entry.message, timeout_ms) : QXCOMM_PENDING;
    // A client that registered again listens on a new receiver of the same name, which its messages to
    // the broker can reach before the broker has taken its new registration: one more write on a new
    // connection reaches it (a client that is gone fails it at once).
    if (result == QXCOMM_CLOSED) result = m_channel->Send(entry.message, timeout_ms);
    lock.lock();
    m_writing = false;
    m_bytes -= entry.bytes;
    if (result == QXCOMM_OK) continue;
    ++m_dropped;
    if (result == QXCOMM_CLOSED || m_stopping) {
      m_closed = result == QXCOMM_CLOSED;
      m_dropped += static_cast<unsigned long>(m_queue.size());
      m_queue.clear();
      m_bytes = 0;
      if (m_stopping) return;
    }
  }
}

void ClientSendQueue::CloseConnection() { m_channel->CloseConnection(); }

bool ClientSendQueue::IsConnected() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A write in flight holds the channel: asking it would wait for that write.
  return !m_closed && (m_writing || !m_queue.empty() || m_channel->IsConnected());
}

unsigned long ClientSendQueue::GetDroppedCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_dropped;
}
