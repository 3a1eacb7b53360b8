// Test stand-ins for the broker's channels: senders record what the broker sends, per channel;
// receivers hand test messages straight to the broker's callbacks on the test's thread.
#ifndef BROKER_TESTS_FAKE_BROKER_CHANNELS_H
#define BROKER_TESTS_FAKE_BROKER_CHANNELS_H

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "broker/broker_channels.h"
#include "broker/system_broker.h"

class FakeBrokerChannels;

class FakeSender : public CQxSenderBase {
 public:
  FakeSender(FakeBrokerChannels* owner, const CQxString& name);
  QXCOMMRETVAL OpenConnection(unsigned long timeout_ms) override;
  QXCOMMRETVAL Send(const CQxMessage& message, unsigned long) override;
  void CloseConnection() override {}
  bool IsConnected() const override { return true; }
  unsigned long GetKind() const override { return QXCHANNEL_PIPE; }

 private:
  FakeBrokerChannels* m_owner;
  int m_generation;  // of its channel's receiver when the sender was made
};

class FakeReceiver : public CQxReceiverBase {
 public:
  FakeReceiver(FakeBrokerChannels* owner, const CQxString& name, QxReceiveCallback callback, void* context, bool alive);
  ~FakeReceiver() override;
  unsigned long Start() override { return m_alive ? 1 : 0; }
  bool IsAlive() const override { return m_alive; }
  bool IsConnected() const override;
  bool WasClosed() const override { return m_closed; }
  void Deliver(const CQxMessage& message) { m_callback(m_context, new CQxMessage(message)); }
  void SetClosed() { m_closed = true; }
  // The channel's report that its last connection ended (a null message); SetClosed first for a
  // channel that is still closed when the report is handled.
  void ReportClose() { m_callback(m_context, nullptr); }

 private:
  FakeBrokerChannels* m_owner;
  QxReceiveCallback m_callback;
  void* m_context;
  bool m_alive;
  bool m_closed = false;
};

class FakeBrokerChannels : public BrokerChannels {
 public:
  std::unique_ptr<CQxSenderBase> MakeSender(const CQxString& channel) override {
    return std::make_unique<FakeSender>(this, channel);
  }
  std::unique_ptr<CQxReceiverBase> MakeReceiver(const CQxString& channel, QxReceiveCallback callback,
                                                void* context, const CQxReceiverOptions&) override {
    bool alive = !receivers.count(channel.str());
    auto receiver = std::make_unique<FakeReceiver>(this, channel, callback, context, alive);
    if (alive) receivers[channel.str()] = receiver.get();
    return receiver;
  }
  std::unique_ptr<CQxSenderBase> MakeRemoteSender(const CQxString& host, unsigned long) override {
    return std::make_unique<FakeSender>(this, CQxString("link:") + host);
  }
  std::unique_ptr<CQxSenderBase> MakeAcceptedSender(const CQxString& peer, unsigned long, const void*) override {
    return std::make_unique<FakeSender>(this, CQxString("link:") + peer);
  }
  CQxString StartLinkListener(const CQxString&, QxReceiveCallback, void*) override { return "10.0.0.1"; }
  void WatchLink(CQxSenderBase*) override {}
  void StopLinkListener() override {}
  CQxString ResolveHost(const CQxString& host) override { return host; }
  unsigned long StartProcess(const CQxString& command_line, unsigned long) override {
    started.push_back(command_line);
    if (on_start) on_start();
    return start_result;
  }

  // What the broker sent on a channel, oldest first.
  std::map<std::string, std::vector<CQxMessage>> sent;
  std::set<std::string> failing;  // channels whose sends fail
  // Channels without a receiver: opening one waits out its time-out (set before the broker runs).
  std::set<std::string> absent;
  std::atomic<int> waited_opens{0};
  // Channels to the broker that their client never opens (set before the client registers).
  std::set<std::string> unopened;
  std::map<std::string, FakeReceiver*> receivers;
  std::vector<CQxString> started;
  unsigned long start_result = 4242;
  std::function<void()> on_start;  // runs inside every start, on the handler's thread
  // Runs at the start of every sender's open, on the handler's thread.
  std::function<void(const CQxString& channel)> on_open;
  // A client's receiver made anew: the senders made before it reach nothing (their sends fail).
  std::map<std::string, int> generation;
};

inline FakeSender::FakeSender(FakeBrokerChannels* owner, const CQxString& name)
    : CQxSenderBase(name), m_owner(owner), m_generation(owner->generation[name.str()]) {}

inline QXCOMMRETVAL FakeSender::OpenConnection(unsigned long timeout_ms) {
  if (m_owner->on_open) m_owner->on_open(m_name);
  if (!m_owner->absent.count(m_name.str())) return QXCOMM_OK;
  if (timeout_ms > 0) ++m_owner->waited_opens;
  Sleep(timeout_ms);
  return QXCOMM_PENDING;
}

inline QXCOMMRETVAL FakeSender::Send(const CQxMessage& message, unsigned long) {
  if (m_owner->failing.count(m_name.str()) || m_generation != m_owner->generation[m_name.str()]) return QXCOMM_CLOSED;
  m_owner->sent[m_name.str()].push_back(message);
  return QXCOMM_OK;
}

inline FakeReceiver::FakeReceiver(FakeBrokerChannels* owner, const CQxString& name, QxReceiveCallback callback,
                                  void* context, bool alive)
    : CQxReceiverBase(name), m_owner(owner), m_callback(callback), m_context(context), m_alive(alive) {}

inline bool FakeReceiver::IsConnected() const { return !m_closed && !m_owner->unopened.count(m_name.str()); }

inline FakeReceiver::~FakeReceiver() {
  auto it = m_owner->receivers.find(m_name.str());
  if (it != m_owner->receivers.end() && it->second == this) m_owner->receivers.erase(it);
}

#endif  // BROKER_TESTS_FAKE_BROKER_CHANNELS_H
