// The server base and the client base against a real SystemBroker over named pipes, in one process.
// The registration channels are those of the test's own system instance.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "broker/system_broker.h"
#include "platform/telvanport.h"
#include "testing/registry_root.h"

namespace {

// Bounds each single wait, not a whole pump: a message that never comes makes the pump return
// false instead of hanging the test.
constexpr unsigned long kWaitMs = 10000;

class RecordingServer : public CQxServerImpl {
 public:
  using CQxServerImpl::CQxServerImpl;
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override {
    CQxMessage reply(4000);
    // The reply's id is the request's plus one, so request 40 comes back as 41 and can't be
    // mistaken for an echo.
    reply.SetFunctionID(message.GetFunctionID() + 1);
    Send(sender, reply);
  }
  void OnFocusChangeRequired(CQxMessage& message) override {
    ++focus_changes;
    // Permission is given inside the callback, so the pump step that handles the focus question
    // also answers it.
    AllowFocusChange();
  }
  void OnServerStarted() override { ++first_users; }
  void OnShutdownServer() override { ++last_users; }
  // Handles what arrives until handled reaches count.
  bool Pump(int count) {
    // count is a running total over the server's life, not a number per call: Pump(1) followed by
    // Pump(2) waits for one more message. The inner loop drains the queue, so handled may pass
    // count, and a later call may then return at once.
    while (handled < count) {
      if (!WaitForBrokerMessage(kWaitMs)) return false;
      while (GetNextBrokerMessage()) ++handled;
    }
    return true;
  }
  int handled = 0, focus_changes = 0, first_users = 0, last_users = 0;
};

class RecordingClient : public CQxApplicationClient {
 public:
  using CQxApplicationClient::CQxApplicationClient;
  void OnReceived(CQxMessage& message) override { ids.push_back(message.GetFunctionID()); }
  // Notices are kept apart from ids, so tests can compare ids exactly whatever the broker
  // announces meanwhile.
  void OnBrokerNotice(CQxMessage& message) override { notices.push_back(message.GetFunctionID()); }
  // Handles messages until pred holds.
  template <typename Pred>
  bool PumpUntil(Pred pred) {
    // The condition is tested before the first wait, so something already handled counts, and then
    // only after the queue is drained.
    while (!pred()) {
      if (!WaitForMessage(kWaitMs)) return false;
      // The body is empty because the call itself does the work; the overrides above fill the
      // vectors pred looks at.
      while (GetNextMessage()) {
      }
    }
    return true;
  }
  // Searches all notices since construction; nothing clears them, so an earlier one also matches.
  bool HasNotice(unsigned long id) const { return std::find(notices.begin(), notices.end(), id) != notices.end(); }
  std::vector<unsigned long> ids, notices;
};

class BrokerLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_registry.emplace("link");
    SystemBrokerOptions options;
    // The process id keeps test runs going on at the same time from sharing semaphores.
    options.table_semaphore = CQxString("LumetraBrevoTest.link.") + CQxString(std::to_string(GetCurrentProcessId()));
    options.stop_semaphore = options.table_semaphore + CQxString(".stop");
    BrokerSettings settings;
    broker = std::make_unique<SystemBroker>(settings, &channels, options);
  }
  void TearDown() override {
    // The broker goes first, while the registry root it was made under still exists.
    broker.reset();
    m_registry.reset();
  }
  CQxString Unique(const char* what) {
    return CQxString(what) + CQxString(std::to_string(GetCurrentProcessId()));
  }

  // Declared before broker, which holds its address, and so destroyed after it.
  BrokerSystemChannels channels;
  std::unique_ptr<SystemBroker> broker;
  std::optional<QxPrivateRegistryRoot> m_registry;
};

TEST_F(BrokerLinkTest, RequestReplyConnectAndFocusThroughTheBroker) {
  CQxString name = Unique("LINKSRV");
  RecordingServer server(name, 0);
  ASSERT_EQ(server.RegisterServer(), 1u);
  RecordingServer twin(name, 0);
  EXPECT_EQ(twin.RegisterServer(), 0u);  // the name is taken

  RecordingClient client(Unique("LINKAPP"), "registration text");
  ASSERT_EQ(client.Register(), 1u);
  EXPECT_EQ(broker->ServerNames(), (std::vector<CQxString>{name}));

  // Connecting: the server learns of its first user, the client is connected.
  ASSERT_EQ(client.ConnectServer(name, kWaitMs), kQxServerConnected);
  ASSERT_TRUE(server.Pump(1));
  EXPECT_EQ(server.first_users, 1);

  CQxMessage request(4000);
  request.SetFunctionID(40);
  ASSERT_EQ(client.SendRequest(name, request), 1u);
  ASSERT_TRUE(server.Pump(2));
  ASSERT_TRUE(client.PumpUntil([&] { return !client.ids.empty(); }));
  EXPECT_EQ(client.ids, (std::vector<unsigned long>{41}));

  // Focus: the server is asked, allows it, the client is granted; replies to the focus reach it.
  ASSERT_EQ(client.RequestFocus(name), 1u);
  ASSERT_TRUE(server.Pump(3));
  EXPECT_EQ(server.focus_changes, 1);
  ASSERT_TRUE(client.PumpUntil([&] { return client.HasNotice(kQxFocusGranted); }));
  CQxMessage to_focus(4000);
  to_focus.SetFunctionID(77);
  // No recipient is named here; the message reaches the client through the focus granted above.
  ASSERT_EQ(server.SendToFocus(to_focus), 1u);
  ASSERT_TRUE(client.PumpUntil([&] { return client.ids.size() == 2; }));
  EXPECT_EQ(client.ids.back(), 77u);

  ASSERT_EQ(client.DisconnectServer(name), 1u);
  ASSERT_TRUE(server.Pump(4));
  EXPECT_EQ(server.last_users, 1);
}

TEST_F(BrokerLinkTest, PingsAreAnsweredWithoutTheApplicationsThread) {
  RecordingClient client(Unique("PINGAPP"), "");
  ASSERT_EQ(client.Register(), 1u);
  for (int pass = 0; pass < 3; ++pass) {
    // The client never pumps in this test, so an answer can't depend on its message loop.
    broker->OnWatchdog();
    // The answer travels on the client's receiver thread; wait until the broker has it.
    for (int i = 0; i < 1000 && broker->IsPingPending(client.GetApplicationID()); ++i) Sleep(10);
    EXPECT_FALSE(broker->IsPingPending(client.GetApplicationID()));
  }
  EXPECT_EQ(broker->ApplicationIds().size(), 1u);
}

TEST_F(BrokerLinkTest, ServerLeavingIsAnnounced) {
  RecordingClient client(Unique("WATCHAPP"), "");
  ASSERT_EQ(client.Register(), 1u);
  {
    // The inner scope is what makes the server leave: its destructor runs at the closing brace.
    RecordingServer server(Unique("GOINGSRV"), 0);
    ASSERT_EQ(server.RegisterServer(), 1u);
    // Waiting here makes sure the arrival was announced before the server goes.
    ASSERT_TRUE(client.PumpUntil([&] { return client.HasNotice(kQxNoticeServerArrived); }));
  }
  // The broker may notice the departure later, so this polls for about three seconds (300 times 10
  // ms).
  for (int i = 0; i < 300 && !broker->ServerNames().empty(); ++i) Sleep(10);
  EXPECT_TRUE(broker->ServerNames().empty());
  ASSERT_TRUE(client.PumpUntil([&] { return client.HasNotice(kQxNoticeServerLeft); }));
}

}  // namespace
