#include "platform/telvanport/broker_endpoint.h"

#include <windows.h>

#include <chrono>

#include "platform/telvanport/broker_protocol.h"

namespace {
// A missing broker shows within this time; a broker whose registration channel is busy with a burst
// of clients is waited for as long as the registration may take.
constexpr unsigned long kRegisterChannelTimeoutMs = 1000;

// Tells the target window that a broker message waits.
void PostArrival(unsigned long window) {
  PostMessageA(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(window)), WM_QXBROKERMESSAGE, 0, 0);
}
}  // namespace

CQxBrokerEndpoint::CQxBrokerEndpoint(Filter filter) : m_filter(std::move(filter)) {}

CQxBrokerEndpoint::~CQxBrokerEndpoint() { Close(); }

unsigned long CQxBrokerEndpoint::Open(const CQxString& id, const CQxString& register_channel,
                                      const CQxMessage& registration, unsigned long timeout_ms) {
  Close();
  CQxReceiverOptions options;
  options.report_close = true;
  auto receiver = std::make_unique<CQxNonBlockingReceiver>(QXCreateCommChannelName(kQxBrokerId, id), &OnMessage, this,
                                                           1, kQxBrokerChannelCapacity, options);
  if (!receiver->IsAlive()) return 0;
  std::shared_ptr<CQxBlockingSender> sender;
  // A loaded broker may take the registration and open its side only after the wait, or find the
  // side of an earlier registration of the id still closing and drop this one. Registering again
  // with the same receiver covers both: every connection the broker opens reaches this receiver.
  for (unsigned attempt = 0; !sender && attempt < kQxRegisterAttempts; ++attempt) {
    CQxBlockingSender announce(register_channel, kQxBrokerChannelCapacity);
    if (announce.OpenConnection(timeout_ms, std::min(timeout_ms, kRegisterChannelTimeoutMs)) != QXCOMM_OK ||
        announce.Send(registration, timeout_ms) != QXCOMM_OK)
      return 0;
    sender = std::make_shared<CQxBlockingSender>(QXCreateCommChannelName(id, kQxBrokerId), kQxBrokerChannelCapacity);
    if (sender->OpenConnection(timeout_ms) != QXCOMM_OK) sender.reset();
  }
  if (!sender) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_receiver = std::move(receiver);
  m_sender = std::move(sender);
  m_broker_ended = false;
  return 1;
}

void CQxBrokerEndpoint::Close() {
  std::unique_ptr<CQxNonBlockingReceiver> receiver;
  std::shared_ptr<CQxBlockingSender> sender;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    receiver = std::move(m_receiver);
    sender = std::move(m_sender);
  }
  // Deleted outside the lock: a receiver waits for its running callback, which takes the lock. The
  // receiver goes first: a callback may still be sending (a ping's answer), and whoever lets go of the
  // sender last waits until the broker has read it all. On the receiving thread that wait could meet a
  // broker that waits for this receiver to read what it sent, and neither side would read again.
  receiver.reset();
  sender.reset();
}

bool CQxBrokerEndpoint::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sender != nullptr;
}

unsigned long CQxBrokerEndpoint::Send(const CQxMessage& message) {
  std::shared_ptr<CQxBlockingSender> sender;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    sender = m_sender;
  }
  return sender && sender->Send(message, kQxBrokerSendTimeoutMs) == QXCOMM_OK ? 1 : 0;
}

void CQxBrokerEndpoint::SetTargetWindow(unsigned long window) {
  std::size_t waiting;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_window = window;
    waiting = m_inbox.size();
  }
  for (std::size_t i = 0; window && i < waiting; ++i)
    PostArrival(window);
}

std::unique_ptr<CQxMessage> CQxBrokerEndpoint::Take() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_inbox.empty()) return nullptr;
  std::unique_ptr<CQxMessage> message = std::move(m_inbox.front());
  m_inbox.pop_front();
  return message;
}

bool CQxBrokerEndpoint::WaitForMessage(unsigned long timeout_ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_arrived.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !m_inbox.empty(); });
}

void CQxBrokerEndpoint::Deliver(CQxMessage* message) {
  unsigned long window;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inbox.emplace_back(message);
    window = m_window;
  }
  m_arrived.notify_all();
  if (window) PostArrival(window);
}

unsigned long CQxBrokerEndpoint::OnMessage(void* context, CQxMessage* message) {
  auto* self = static_cast<CQxBrokerEndpoint*>(context);
  const bool from_broker = message && message->Sender().GetApplicationID() == kQxBrokerId;
  if (!message || (from_broker && message->GetFunctionID() == kQxBrokerEnds)) {
    {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      // Told once: the broker's own notice, else its channel closing.
      if (self->m_broker_ended || (!message && (!self->m_receiver || !self->m_receiver->WasClosed()))) {
        delete message;
        return 1;
      }
      self->m_broker_ended = true;
    }
    if (!message) {
      message = new CQxMessage(0);
      message->SetFunctionID(kQxBrokerEnds);
      message->Sender().SetApplicationID(kQxBrokerId);
    }
  }
  if (self->m_filter && self->m_filter(*message)) {
    delete message;
    return 1;
  }
  self->Deliver(message);
  return 1;
}
