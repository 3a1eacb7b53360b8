// One client's end of its private channel pair with the broker, shared by the server base and the
// application client base: registration, sending to the broker, and the inbox of what the broker
// delivers. Arriving messages wait in the inbox; for each one window message 15888 is posted to the
// target window (when there is one), whose handler takes them with Take on its own thread.
// When the broker's channel to the endpoint closes without the broker's notice that it ends (16),
// the notice is put into the inbox all the same: a broker that was killed is gone as well.
#ifndef PLATFORM_TELVANPORT_BROKER_ENDPOINT_H
#define PLATFORM_TELVANPORT_BROKER_ENDPOINT_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/telvancore.h"

// How many times Open sends a registration whose channel the broker does not open in time.
inline constexpr unsigned kQxRegisterAttempts = 3;

class CQxBrokerEndpoint {
 public:
  // Sees every arriving message on the receiver's thread first; true means it was handled there
  // and does not go to the inbox (the client answers pings this way).
  using Filter = std::function<bool(CQxMessage& message)>;

  explicit CQxBrokerEndpoint(Filter filter = {});
  ~CQxBrokerEndpoint();
  CQxBrokerEndpoint(const CQxBrokerEndpoint&) = delete;
  CQxBrokerEndpoint& operator=(const CQxBrokerEndpoint&) = delete;

  // Opens the receiver for id, sends registration on register_channel and waits up to timeout_ms
  // for the broker's side of the pair; when that does not open in time, sends the registration
  // again, kQxRegisterAttempts times in all. Nonzero when registered. Fails at once when another
  // endpoint already receives for id, and without a second attempt when no broker reads
  // register_channel within a second (a channel busy with other clients is waited for up to
  // timeout_ms).
  unsigned long Open(const CQxString& id, const CQxString& register_channel, const CQxMessage& registration,
                     unsigned long timeout_ms);
  // Drops both channels (what waits in the inbox stays).
  void Close();
  bool IsOpen() const;
  // Sends to the broker on the private channel; 1 on success. Safe from any thread.
  unsigned long Send(const CQxMessage& message);

  // Where 15888 is posted; 0 for none. Setting a window posts once for every message that waits.
  void SetTargetWindow(unsigned long window);
  // The oldest waiting message, or null.
  std::unique_ptr<CQxMessage> Take();
  // Waits up to timeout_ms for a message to wait in the inbox (for callers without a window).
  bool WaitForMessage(unsigned long timeout_ms);
  // Puts a message into the inbox as if it had arrived (in-process deliveries).
  void Deliver(CQxMessage* message);

 private:
  static unsigned long OnMessage(void* context, CQxMessage* message);

  Filter m_filter;
  mutable std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::deque<std::unique_ptr<CQxMessage>> m_inbox;
  unsigned long m_window = 0;
  bool m_broker_ended = false;  // 16 went to the inbox since Open
  std::unique_ptr<CQxNonBlockingReceiver> m_receiver;
  std::shared_ptr<CQxBlockingSender> m_sender;
};

#endif  // PLATFORM_TELVANPORT_BROKER_ENDPOINT_H
