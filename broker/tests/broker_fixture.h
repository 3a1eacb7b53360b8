// A SystemBroker over fake channels and an own registry root, driven synchronously: what a client
// "sends" runs the broker's handler at once, and what the broker sends is read back per client.
#ifndef BROKER_TESTS_BROKER_FIXTURE_H
#define BROKER_TESTS_BROKER_FIXTURE_H

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>

#include "broker/tests/fake_broker_channels.h"
#include "protocols/broker_protocol.h"
#include "testing/registry_root.h"

// A function id that prints by its names in test failures.
struct BrokerId {
  BrokerId(unsigned long value) : id(value) {}  // NOLINT: plain ids convert
  unsigned long id;
  friend bool operator==(const BrokerId& a, const BrokerId& b) { return a.id == b.id; }
  friend void PrintTo(const BrokerId& b, std::ostream* out) {
    *out << b.id << " (" << QxBrokerMessageName(b.id) << ", link " << QxBrokerLinkMessageName(b.id) << ")";
  }
};
using IdList = std::vector<BrokerId>;

class BrokerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_registry.emplace("broker");
    MakeBroker(BrokerSettings());
  }
  void TearDown() override {
    broker.reset();
    m_registry.reset();
  }
  void ClearRoot() { m_registry->Clear(); }
  void MakeBroker(const BrokerSettings& settings) {
    broker.reset();
    SystemBrokerOptions options;
    CQxString unique = CQxString("LumetraBrevoTest.broker.") + CQxString(std::to_string(GetCurrentProcessId()));
    options.table_semaphore = unique + CQxString(".lock");
    options.stop_semaphore = unique + CQxString(".stop");
    options.on_stop = [this] { ++stops; };
    options.channel_wait_ms = channel_wait_ms;
    broker = std::make_unique<SystemBroker>(settings, &channels, options);
  }

  void RegisterApp(const char* id, const char* text = "text") {
    CQxMessage m(64);
    m.Sender().SetApplicationID(id);
    m << CQxString(text);
    broker->OnApplicationRegister(m);
  }
  void RegisterServer(const char* name) {
    CQxMessage m(0);
    m.Sender() = CQxTelvanAddress(name, name, "");
    broker->OnServerRegister(m);
  }
  // A message from a client's own channel.
  void FromClient(const char* id, const CQxMessage& m) {
    auto it = channels.receivers.find(QXCreateCommChannelName(id, kQxBrokerId).str());
    ASSERT_NE(it, channels.receivers.end()) << id << " has no channel";
    it->second->Deliver(m);
  }
  // Application id sends function_id to the broker about server.
  void AppToBroker(const char* id, unsigned long function_id, const char* server = "",
                   const CQxMessage* body = nullptr) {
    CQxMessage m = body ? *body : CQxMessage(0);
    m.SetFunctionID(function_id);
    m.Sender() = CQxTelvanAddress(id, server, m.Sender().GetObjectID());
    m.Receiver().SetApplicationID(kQxBrokerId);
    FromClient(id, m);
  }
  void ServerToBroker(const char* name, unsigned long function_id) {
    CQxMessage m(0);
    m.SetFunctionID(function_id);
    m.Sender() = CQxTelvanAddress(name, name, "");
    m.Receiver().SetApplicationID(kQxBrokerId);
    FromClient(name, m);
  }
  // Function ids the broker sent to a client since the last Clear.
  IdList Ids(const char* id) {
    IdList ids;
    for (const CQxMessage& m : channels.sent[QXCreateCommChannelName(kQxBrokerId, id).str()])
      ids.push_back(m.GetFunctionID());
    return ids;
  }
  std::vector<CQxMessage>& Sent(const char* id) { return channels.sent[QXCreateCommChannelName(kQxBrokerId, id).str()]; }
  void Clear() { channels.sent.clear(); }
  void Fail(const char* id) { channels.failing.insert(QXCreateCommChannelName(kQxBrokerId, id).str()); }

  FakeBrokerChannels channels;
  std::unique_ptr<SystemBroker> broker;
  int stops = 0;
  unsigned long channel_wait_ms = kBrokerChannelWaitMs;  // for brokers made after it is set
  std::optional<QxPrivateRegistryRoot> m_registry;
};


#endif  // BROKER_TESTS_BROKER_FIXTURE_H
