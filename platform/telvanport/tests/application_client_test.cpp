// The application client base against a fake broker on the system's application registration
// channel of the test's own system instance: registration, pings answered off the user-interface
// thread, connecting to a server the broker may have to start, and where messages are handed.
#include "platform/telvanport/application_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <string>
#include <vector>

#include "platform/telvancore/testing/collector.h"
#include "platform/telvanport/testing/fake_broker.h"
#include "testing/message_pump.h"

namespace {

CQxString ApplicationId() {
  return CQxString("TESTAPP.") + CQxString(std::to_string(GetCurrentProcessId())) + CQxString(".") +
         CQxString(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

class RecordingClient : public CQxApplicationClient {
 public:
  using CQxApplicationClient::CQxApplicationClient;
  std::vector<std::string> calls;
  std::vector<unsigned long> function_ids;

  void OnReceived(CQxMessage& message) override {
    calls.push_back("OnReceived");
    function_ids.push_back(message.GetFunctionID());
  }
  void OnBrokerNotice(CQxMessage& message) override {
    calls.push_back("OnBrokerNotice");
    function_ids.push_back(message.GetFunctionID());
  }
};

CQxMessage FromBroker(unsigned long function_id, const CQxString& server = CQxString()) {
  CQxMessage m(0);
  m.SetFunctionID(function_id);
  m.Sender().SetApplicationID(kQxBrokerId);
  m.Receiver().SetServerID(server);
  return m;
}

TEST(ApplicationClientTest, RegistersWithItsTextAndUnregistersWhenItGoes) {
  const CQxString id = ApplicationId();
  {
    RecordingClient client(id, "dictation window");
    EXPECT_EQ(client.Register(300), 0u) << "registered without a broker";
    EXPECT_FALSE(client.IsRegistered());
  }
  FakeBroker broker(kQxAppRegisterChannel);
  ASSERT_TRUE(broker.IsAlive()) << "another broker holds the registration channel";
  {
    RecordingClient client(id, "dictation window");
    ASSERT_NE(client.Register(), 0u);
    ASSERT_EQ(broker.Registrations().size(), 1u);
    CQxMessage registration = broker.Registrations()[0];
    CQxString text;
    registration >> text;
    EXPECT_EQ(registration.Sender().GetApplicationID(), id);
    EXPECT_EQ(text, "dictation window");
  }
  ASSERT_TRUE(broker.WaitForMessages(1));
  EXPECT_EQ(broker.Messages()[0].GetFunctionID(), kQxUnregisterApplication);
  EXPECT_EQ(broker.Messages()[0].Sender().GetApplicationID(), id);
}

TEST(ApplicationClientTest, PingIsAnsweredWithoutTheUserInterfaceThread) {
  FakeBroker broker(kQxAppRegisterChannel);
  ASSERT_TRUE(broker.IsAlive());
  const CQxString id = ApplicationId();
  RecordingClient client(id, "text");
  ASSERT_NE(client.Register(), 0u);
  ASSERT_TRUE(broker.SendTo(id, FromBroker(kQxPing)));
  ASSERT_TRUE(broker.WaitForMessages(1)) << "no answer while GetNextMessage was never called";
  CQxMessage answer = broker.Messages()[0];
  EXPECT_EQ(answer.GetFunctionID(), kQxPingAnswer);
  EXPECT_EQ(answer.Sender().GetApplicationID(), id);
  EXPECT_EQ(answer.Receiver().GetApplicationID(), kQxBrokerId);
  EXPECT_FALSE(client.WaitForMessage(100)) << "the ping reached the inbox";
}

TEST(ApplicationClientTest, MessagesGoToTheHandlerOfTheirSender) {
  FakeBroker broker(kQxAppRegisterChannel);
  ASSERT_TRUE(broker.IsAlive());
  const CQxString id = ApplicationId();
  RecordingClient client(id, "text");
  ASSERT_NE(client.Register(), 0u);
  CQxMessage reply = Numbered(kQxNoticeServerLeft);  // a server's reply may use any id
  reply.Sender() = CQxTelvanAddress("SRV", "SRV", "");
  ASSERT_TRUE(broker.SendTo(id, FromBroker(kQxNoticeServerLeft)));
  ASSERT_TRUE(broker.SendTo(id, reply));
  while (client.calls.size() < 2 && client.WaitForMessage(kFakeBrokerWaitMs))
    while (client.GetNextMessage()) {
    }
  EXPECT_EQ(client.calls, (std::vector<std::string>{"OnBrokerNotice", "OnReceived"}));
  EXPECT_EQ(client.function_ids, (std::vector<unsigned long>{kQxNoticeServerLeft, kQxNoticeServerLeft}));
}

TEST(ApplicationClientTest, RequestsCarryTheClientAndTheServer) {
  FakeBroker broker(kQxAppRegisterChannel);
  ASSERT_TRUE(broker.IsAlive());
  const CQxString id = ApplicationId();
  RecordingClient client(id, "text");
  ASSERT_NE(client.Register(), 0u);
  ASSERT_EQ(client.SendRequest("SRV", Numbered(300), "editor"), 1u);
  ASSERT_EQ(client.RequestFocus("SRV", "editor"), 1u);
  ASSERT_TRUE(broker.WaitForMessages(2));
  const std::vector<CQxMessage> sent = broker.Messages();
  EXPECT_EQ(sent[0].GetFunctionID(), 300u);
  EXPECT_EQ(sent[0].Sender(), CQxTelvanAddress(id, "SRV", "editor"));
  EXPECT_EQ(sent[0].Receiver(), CQxTelvanAddress("", "SRV", ""));
  EXPECT_EQ(sent[1].GetFunctionID(), kQxRequestFocus);
  EXPECT_EQ(sent[1].Sender(), CQxTelvanAddress(id, "SRV", "editor"));
  EXPECT_EQ(sent[1].Receiver().GetApplicationID(), kQxBrokerId);
  for (const CQxMessage& m : sent) EXPECT_EQ(m.GetDirection(), static_cast<unsigned long>(QXDIR_APP_TO_SERVER));
}

// Two busy threads per core while it lives, so that other threads are preempted as on a loaded machine.
class BusyCores {
 public:
  BusyCores() {
    for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
      m_threads.emplace_back([this] {
        while (m_busy) {
        }
      });
  }
  ~BusyCores() {
    m_busy = false;
    for (std::thread& thread : m_threads) thread.join();
  }

 private:
  std::atomic<bool> m_busy{true};
  std::vector<std::thread> m_threads;
};

// What the broker answers to each connect request, in order.
using Answers = std::vector<std::vector<CQxMessage>>;

TEST(ApplicationClientTest, ConnectServerFollowsTheBrokersAnswers) {
  const CQxString kServer = "SRV_DICT";
  const struct {
    const char* name;
    Answers answers;
    unsigned long want;
    std::size_t requests;
  } kCases[] = {
      {"running server", {{FromBroker(kQxServerConnected, kServer)}}, kQxServerConnected, 1},
      {"start failed", {{FromBroker(kQxServerStartFailed, kServer)}}, kQxServerStartFailed, 1},
      // Late answers to earlier requests: about a server that is not registered, about another server.
      {"server unknown", {{FromBroker(kQxServerUnknown, kServer)}}, 0, 1},
      {"started on demand",
       {{FromBroker(kQxServerStarted, kServer), FromBroker(kQxNoticeServerArrived, kServer)},
        {FromBroker(kQxServerConnected, kServer)}},
       kQxServerConnected, 2},
      {"started twice",
       {{FromBroker(kQxServerStarted, kServer), FromBroker(kQxNoticeServerArrived, kServer)},
        {FromBroker(kQxServerStarted, kServer), FromBroker(kQxNoticeServerArrived, kServer)},
        {FromBroker(kQxServerConnected, kServer)}},
       kQxServerConnected, 3},
      // A copy that arrived while the broker was starting one, and left again: the client waits for the
      // next arrival before it connects again.
      {"arrived and left before the start's answer",
       {{FromBroker(kQxNoticeServerArrived, kServer), FromBroker(kQxNoticeServerLeft, kServer),
         FromBroker(kQxServerStarted, kServer)}},
       0, 1},
      {"arrived, left, started and arrived again",
       {{FromBroker(kQxNoticeServerArrived, kServer), FromBroker(kQxNoticeServerLeft, kServer),
         FromBroker(kQxServerStarted, kServer), FromBroker(kQxNoticeServerArrived, kServer)},
        {FromBroker(kQxServerConnected, kServer)}},
       kQxServerConnected, 2},
      // A started copy that left again, or never came (it gave way to a closing one): connect again.
      {"started, arrived and left again",
       {{FromBroker(kQxServerStarted, kServer), FromBroker(kQxNoticeServerArrived, kServer),
         FromBroker(kQxNoticeServerLeft, kServer)},
        {FromBroker(kQxServerConnected, kServer)}},
       kQxServerConnected, 2},
      {"started copy never came",
       {{FromBroker(kQxServerStarted, kServer)}, {FromBroker(kQxServerConnected, kServer)}},
       kQxServerConnected, 2},
      {"another server arrived",
       {{FromBroker(kQxServerStarted, kServer), FromBroker(kQxNoticeServerArrived, "SRV_OTHER")}}, 0, 1},
      {"answer about another server",
       {{FromBroker(kQxServerUnknown, "SRV_OTHER"), FromBroker(kQxServerConnected, kServer)}}, kQxServerConnected, 1},
      {"no answer", {{}}, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Declared before the broker: its threads use them until it goes.
    std::mutex mutex;
    std::deque<std::vector<CQxMessage>> answers(c.answers.begin(), c.answers.end());
    std::vector<CQxString> asked_for;
    FakeBroker broker(kQxAppRegisterChannel);
    ASSERT_TRUE(broker.IsAlive());
    broker.on_message = [&](const CQxString& id, const CQxMessage& m) {
      if (m.GetFunctionID() != kQxConnectServer) return;
      std::vector<CQxMessage> answer;
      {
        std::lock_guard<std::mutex> lock(mutex);
        asked_for.push_back(m.Sender().GetServerID());
        if (answers.empty()) return;
        answer = answers.front();
        answers.pop_front();
      }
      for (const CQxMessage& a : answer) broker.SendTo(id, a);
    };
    const CQxString id = ApplicationId();
    RecordingClient client(id, "text");
    ASSERT_NE(client.Register(), 0u);
    EXPECT_EQ(client.ConnectServer(kServer, c.want ? kFakeBrokerWaitMs : 500, 1000), c.want);
    // The broker's thread notes a request when it reads it, which may come after a short connect gave up.
    QxPumpUntil([&] {
      std::lock_guard<std::mutex> lock(mutex);
      return asked_for.size() >= c.requests;
    }, kFakeBrokerWaitMs);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(asked_for, std::vector<CQxString>(c.requests, kServer));
  }
}

// When ConnectServer returns, its answer already waits in the inbox, behind every notice before it: a
// caller that handles what waits then sees the connect's outcome in order (a "left" before the answer
// was an earlier copy's). Repeated on busy cores, as the receiver's thread may still be on its way.
TEST(ApplicationClientTest, ConnectAnswerWaitsInTheInboxWhenConnectServerReturns) {
  const CQxString kServer = "SRV_DICT";
  FakeBroker broker(kQxAppRegisterChannel);
  ASSERT_TRUE(broker.IsAlive());
  broker.on_message = [&](const CQxString& id, const CQxMessage& m) {
    if (m.GetFunctionID() != kQxConnectServer) return;
    broker.SendTo(id, FromBroker(kQxNoticeServerLeft, kServer));
    broker.SendTo(id, FromBroker(kQxServerConnected, kServer));
  };
  RecordingClient client(ApplicationId(), "text");
  ASSERT_NE(client.Register(), 0u);
  const BusyCores busy;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(client.ConnectServer(kServer, kFakeBrokerWaitMs), kQxServerConnected);
    client.function_ids.clear();
    while (client.GetNextMessage()) {
    }
    ASSERT_EQ(client.function_ids, (std::vector<unsigned long>{kQxNoticeServerLeft, kQxServerConnected}));
  }
}

}  // namespace
