// Test stand-in for the broker over real pipes: it reads registrations on one channel, opens the
// private pair of each client that registers, keeps what the clients send and lets a test (or its
// answer hook) send to a client as the broker or as anyone else.
#ifndef PLATFORM_TELVANPORT_TESTING_FAKE_BROKER_H
#define PLATFORM_TELVANPORT_TESTING_FAKE_BROKER_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/telvanport.h"
#include "testing/registry_root.h"

// The broker and its clients use the system's channel names in a registry root, and so a system
// instance, of the test program's own.
inline ::testing::Environment* const kFakeBrokerRoot =
    ::testing::AddGlobalTestEnvironment(new QxRegistryRootEnvironment("fakebroker"));

// Generous bound for anything the tests wait for; never reached when they pass.
inline constexpr unsigned long kFakeBrokerWaitMs = 10000;

class FakeBroker {
 public:
  explicit FakeBroker(const CQxString& register_channel)
      : m_register(std::make_unique<CQxNonBlockingReceiver>(register_channel, &OnRegistration, this, 1,
                                                            kQxBrokerChannelCapacity)) {}
  ~FakeBroker() {
    // Receivers are deleted outside the lock: each waits for its running callback, which takes it.
    std::unique_ptr<CQxNonBlockingReceiver> register_receiver = std::move(m_register);
    register_receiver.reset();
    std::vector<std::unique_ptr<Client>> clients;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (auto& entry : m_clients) clients.push_back(std::move(entry.second));
      m_clients.clear();
    }
  }
  FakeBroker(const FakeBroker&) = delete;
  FakeBroker& operator=(const FakeBroker&) = delete;

  bool IsAlive() const { return m_register && m_register->IsAlive(); }

  // False: registrations are taken, but no client's channel to the broker is ever opened.
  std::atomic<bool> open_client_channels{true};
  // How long a registration waits between the broker's connection to the client and the opening of
  // the client's channel, as on a loaded broker.
  std::atomic<unsigned long> channel_open_delay_ms{0};
  // Sees each message of a client on the receiving thread, after it was kept (set before clients register).
  std::function<void(const CQxString& id, const CQxMessage& message)> on_message;

  // Waits until count messages from clients (registrations not counted) have arrived.
  bool WaitForMessages(std::size_t count, unsigned long timeout_ms = kFakeBrokerWaitMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                              [&] { return m_messages.size() >= count; });
  }
  std::vector<CQxMessage> Messages() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
  }
  std::vector<unsigned long> FunctionIds() {
    std::vector<unsigned long> ids;
    for (const CQxMessage& m : Messages()) ids.push_back(m.GetFunctionID());
    return ids;
  }
  // The registrations received, after waiting until at least count have arrived: a client's Open returns
  // once its registration is sent, before the broker has taken it.
  std::vector<CQxMessage> Registrations(std::size_t count = 1, unsigned long timeout_ms = kFakeBrokerWaitMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return m_registrations.size() >= count; });
    return m_registrations;
  }
  // Drops the channel to the client id as the broker does when the client leaves: the close waits until
  // the client has read what was sent to it, or its receiver has gone.
  void CloseChannelTo(const CQxString& id) {
    std::shared_ptr<CQxBlockingSender> sender;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto client = m_clients.find(id.str());
      if (client != m_clients.end()) sender = std::move(client->second->to_client);
    }
  }
  // Sends message to the registered client id (waiting for its registration to be taken); as the broker
  // unless the message names a sender.
  bool SendTo(const CQxString& id, const CQxMessage& message) {
    std::shared_ptr<CQxBlockingSender> sender;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (!m_changed.wait_for(lock, std::chrono::milliseconds(kFakeBrokerWaitMs),
                              [&] { return m_clients.count(id.str()) != 0; }))
        return false;
      sender = m_clients[id.str()]->to_client;
    }
    if (!sender) return false;  // closed by CloseChannelTo
    CQxMessage out(message);
    if (out.Sender().GetApplicationID().IsEmpty()) out.Sender().SetApplicationID(kQxBrokerId);
    return sender->Send(out, kFakeBrokerWaitMs) == QXCOMM_OK;
  }

 private:
  struct Client {
    FakeBroker* broker;
    CQxString id;
    std::shared_ptr<CQxBlockingSender> to_client;
    std::unique_ptr<CQxNonBlockingReceiver> from_client;
  };

  static unsigned long OnRegistration(void* context, CQxMessage* message) {
    std::unique_ptr<CQxMessage> owned(message);
    auto* self = static_cast<FakeBroker*>(context);
    const CQxString id = message->Sender().GetApplicationID();
    // As the broker does: the client's receiver may not be listening yet.
    auto to_client =
        std::make_shared<CQxBlockingSender>(QXCreateCommChannelName(kQxBrokerId, id), kQxBrokerChannelCapacity);
    to_client->OpenConnection(kQxBrokerOpenTimeoutMs);
    Sleep(self->channel_open_delay_ms);
    std::shared_ptr<CQxBlockingSender> replaced;  // closed outside the lock
    {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      self->m_registrations.push_back(*message);
      std::unique_ptr<Client>& client = self->m_clients[id.str()];
      if (client) {
        // A client that registers again keeps its channel to the broker and is reached through the
        // newer connection, as the broker does it.
        replaced = to_client->IsConnected() ? std::exchange(client->to_client, to_client) : to_client;
      } else {
        client = std::make_unique<Client>();
        client->broker = self;
        client->id = id;
        client->to_client = to_client;
      }
      if (self->open_client_channels && !client->from_client)
        client->from_client = std::make_unique<CQxNonBlockingReceiver>(
            QXCreateCommChannelName(id, kQxBrokerId), &OnClientMessage, client.get(), 1, kQxBrokerChannelCapacity);
    }
    self->m_changed.notify_all();
    return 1;
  }

  static unsigned long OnClientMessage(void* context, CQxMessage* message) {
    std::unique_ptr<CQxMessage> owned(message);
    auto* client = static_cast<Client*>(context);
    FakeBroker* self = client->broker;
    {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      self->m_messages.push_back(*message);
    }
    self->m_changed.notify_all();
    if (self->on_message) self->on_message(client->id, *message);
    return 1;
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<CQxMessage> m_registrations, m_messages;
  std::map<std::string, std::unique_ptr<Client>> m_clients;
  std::unique_ptr<CQxNonBlockingReceiver> m_register;
};

#endif  // PLATFORM_TELVANPORT_TESTING_FAKE_BROKER_H
