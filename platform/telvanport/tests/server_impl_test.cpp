// The server base against a fake broker on the system's server registration channel of the
// test's own system instance: registration, what the server sends, and which handler each broker
// message reaches on the thread that asks for it.
#include "platform/telvanport/server_impl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/telvancore/testing/collector.h"
#include "platform/telvanport/testing/fake_broker.h"

namespace {

// The process id keeps test processes that run at the same time apart, and the test's name keeps
// the tests of one process apart, so no two of them register the same server.
CQxString ServerName() {
  return CQxString("TESTSERVER.") + CQxString(std::to_string(GetCurrentProcessId())) + CQxString(".") +
         CQxString(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Records which handler each message reached, in order.
class RecordingServer : public CQxServerImpl {
 public:
  using CQxServerImpl::CQxServerImpl;
  // Holds one entry for each handler call, whereas senders and numbers grow only in OnReceived, so
  // an index into calls does not fit the other two.
  std::vector<std::string> calls;
  std::vector<CQxTelvanAddress> senders;
  std::vector<unsigned long> numbers;  // first body value of client messages

  void OnShutdownServer() override { calls.push_back("OnShutdownServer"); }
  void OnServerStarted() override { calls.push_back("OnServerStarted"); }
  void OnFocusChangeRequired(CQxMessage& message) override {
    calls.push_back("OnFocusChangeRequired");
    // The base handler must still run, because it sends the broker the answer that
    // BrokerMessagesReachTheirHandlers waits for.
    CQxServerImpl::OnFocusChangeRequired(message);
  }
  void OnSystemBrokerShutDown() override { calls.push_back("OnSystemBrokerShutDown"); }
  void OnInvalidApplication() override { calls.push_back("OnInvalidApplication"); }
  void OnBrokerError(CQxMessage& message) override { calls.push_back("OnBrokerError"); }
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override {
    calls.push_back("OnReceived");
    senders.push_back(sender);
    unsigned long number = 0;
    message >> number;
    numbers.push_back(number);
  }

  // Handles waiting messages until count handlers ran.
  bool HandleUntil(std::size_t count) {
    // The count is a total since the server was made, not a number of further calls. The inner
    // loop empties the inbox, so more handlers than count may have run on return. The time-out
    // applies to each wait anew, and a wait that ends without a message gives false.
    while (calls.size() < count) {
      if (!WaitForBrokerMessage(kFakeBrokerWaitMs)) return false;
      while (GetNextBrokerMessage()) {
      }
    }
    return true;
  }
};

CQxMessage BrokerMessage(unsigned long function_id) {
  CQxMessage m(0);
  m.SetFunctionID(function_id);
  // The sender is what marks a message as the broker's: the same function id from another
  // application goes to OnReceived.
  m.Sender().SetApplicationID(kQxBrokerId);
  return m;
}

TEST(ServerImplTest, RegistersUnderItsNameAndUnregistersWhenItGoes) {
  FakeBroker broker(kQxServerRegisterChannel);
  ASSERT_TRUE(broker.IsAlive()) << "another broker holds the registration channel";
  const CQxString name = ServerName();
  {
    // The inner scope destroys the server while the broker still lives, so that the unregistration
    // sent on the way out can be read below.
    RecordingServer server(name, 0);
    ASSERT_NE(server.RegisterServer(), 0u);
    EXPECT_TRUE(server.IsRegistered());
    // The second call reports success without sending anything, which is why the broker still
    // holds a single registration.
    EXPECT_NE(server.RegisterServer(), 0u) << "registering again is harmless";
    ASSERT_EQ(broker.Registrations().size(), 1u);
    EXPECT_EQ(broker.Registrations()[0].Sender(), CQxTelvanAddress(name, name, ""));
  }
  ASSERT_TRUE(broker.WaitForMessages(1));
  CQxMessage bye = broker.Messages()[0];
  EXPECT_EQ(bye.GetFunctionID(), kQxUnregisterServer);
  EXPECT_EQ(bye.Sender().GetApplicationID(), name);
  EXPECT_EQ(bye.Receiver().GetApplicationID(), kQxBrokerId);
}

TEST(ServerImplTest, SendsAsItselfToTheAddressesOfEachKind) {
  FakeBroker broker(kQxServerRegisterChannel);
  ASSERT_TRUE(broker.IsAlive());
  const CQxString name = ServerName();
  RecordingServer server(name, 0);
  ASSERT_NE(server.RegisterServer(), 0u);
  CQxMessage request = Numbered(40);
  // Only the object id is set here. It must survive the sending, while the server fills in its own
  // name as application and server id.
  request.Sender().SetObjectID("object 7");
  const CQxTelvanAddress client("APP1", name, "window");
  EXPECT_EQ(server.Send(client, request), 1u);
  EXPECT_EQ(server.SendToFocus(request), 1u);
  EXPECT_EQ(server.SendToAllObjects(request), 1u);
  EXPECT_EQ(server.SendToObjectsOfAllMsgList(request), 1u);
  EXPECT_EQ(request.Receiver(), CQxTelvanAddress()) << "the caller's message was changed";
  // In the order of the four sends above, as the loop compares by index. The last three leave the
  // application id empty and name the group of receivers in the object id.
  const CQxTelvanAddress kReceivers[] = {client, CQxTelvanAddress("", name, kQxServerFocus),
                                         CQxTelvanAddress("", name, kQxAllObjects),
                                         CQxTelvanAddress("", name, kQxCopyMessage)};
  ASSERT_TRUE(broker.WaitForMessages(4));
  std::vector<CQxMessage> sent = broker.Messages();
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i].Receiver(), kReceivers[i]);
    EXPECT_EQ(sent[i].Sender(), CQxTelvanAddress(name, name, "object 7"));
    EXPECT_EQ(sent[i].GetDirection(), static_cast<unsigned long>(QXDIR_SERVER_TO_APP));
    EXPECT_EQ(sent[i].GetFunctionID(), 40u);
    EXPECT_EQ(sent[i].Body(), request.Body());
  }
}

TEST(ServerImplTest, BrokerMessagesReachTheirHandlers) {
  FakeBroker broker(kQxServerRegisterChannel);
  ASSERT_TRUE(broker.IsAlive());
  const CQxString name = ServerName();
  RecordingServer server(name, 0);
  ASSERT_NE(server.RegisterServer(), 0u);
  const struct {
    unsigned long function_id;
    const char* handler;
  } kCases[] = {
      {kQxFocusChangeRequired, "OnFocusChangeRequired"}, {kQxFirstUser, "OnServerStarted"},
      {kQxLastUser, "OnShutdownServer"},                 {kQxReceiverUnknown, "OnInvalidApplication"},
      {kQxNoticeServerArrived, "OnBrokerError"},         {kQxPing, "OnBrokerError"},
  };
  // Everything is sent before the first handler may run, so the handlers must later follow the
  // order of this table.
  for (const auto& c : kCases) ASSERT_TRUE(broker.SendTo(name, BrokerMessage(c.function_id)));
  // The same ids from a client are requests.
  CQxMessage request = Numbered(kQxFirstUser);
  request.Sender() = CQxTelvanAddress("APP1", name, "window");
  ASSERT_TRUE(broker.SendTo(name, request));
  EXPECT_TRUE(server.calls.empty()) << "handlers ran before the server asked for its messages";

  // Six broker messages and the client's request make seven calls.
  ASSERT_TRUE(server.HandleUntil(std::size(kCases) + 1));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].function_id);
    EXPECT_EQ(server.calls[i], kCases[i].handler);
  }
  EXPECT_EQ(server.calls.back(), "OnReceived");
  ASSERT_EQ(server.senders.size(), 1u);
  EXPECT_EQ(server.senders[0], CQxTelvanAddress("APP1", name, "window"));
  // This is index 0 although the call was the seventh, since only the client's request came
  // through OnReceived.
  EXPECT_EQ(server.numbers[0], kQxFirstUser) << "the body is read from its start";
  // The default answer to a required focus change allows it.
  ASSERT_TRUE(broker.WaitForMessages(1));
  EXPECT_EQ(broker.Messages()[0].GetFunctionID(), kQxFocusChangeAllowed);
  EXPECT_EQ(broker.Messages()[0].Receiver().GetApplicationID(), kQxBrokerId);
}

TEST(ServerImplTest, BrokerEndingClosesTheChannelsForGood) {
  FakeBroker broker(kQxServerRegisterChannel);
  ASSERT_TRUE(broker.IsAlive());
  const CQxString name = ServerName();
  {
    // The server goes at the end of this scope, so the last check also covers what its destructor
    // might send.
    RecordingServer server(name, 0);
    ASSERT_NE(server.RegisterServer(), 0u);
    ASSERT_TRUE(broker.SendTo(name, BrokerMessage(kQxBrokerEnds)));
    ASSERT_TRUE(server.HandleUntil(1));
    EXPECT_EQ(server.calls, std::vector<std::string>{"OnSystemBrokerShutDown"});
    EXPECT_FALSE(server.IsRegistered());
    EXPECT_EQ(server.SendToFocus(Numbered(1)), 0u);
  }
  // Passes only when the whole 300 ms go by without a message.
  EXPECT_FALSE(broker.WaitForMessages(1, 300)) << "nothing, not even an unregistration, goes to a broker that ended";
}

TEST(ServerImplTest, TakenOverDirectReceiverDeliversToOnReceived) {
  const CQxString channel = UniqueChannel("direct");
  Collector unused;
  // Declared after the collector it points to and before the server that uses it, so that
  // destruction runs server, receiver, collector.
  CQxDirectReceiver receiver(channel, &Collector::Receive, &unused);
  // Taking over the receiver redirects its messages from the collector to this server, so the
  // collector's count must stay at 0.
  RecordingServer server(ServerName(), receiver, 0);
  CQxDirectSender sender(channel);
  ASSERT_EQ(sender.OpenConnection(0), QXCOMM_OK);
  CQxMessage m = Numbered(12);
  m.Sender() = CQxTelvanAddress("AUDIO", "", "");
  ASSERT_EQ(sender.Send(m, 0), QXCOMM_OK);
  ASSERT_TRUE(server.HandleUntil(1));
  EXPECT_EQ(server.calls, std::vector<std::string>{"OnReceived"});
  EXPECT_EQ(server.numbers[0], 12u);
  EXPECT_EQ(unused.Count(), 0u);
  EXPECT_FALSE(server.IsRegistered()) << "in-process delivery needs no broker";
}

}  // namespace
