/*
 * Calls OnWatchdog by hand, so each call is one pass and no test waits for a timer. A pass pings
 * the applications, and a later pass removes those whose ping is still unanswered; clients with a
 * closed channel go as well. WATCH subscribes to copies and so records the departure notices that
 * the tests look for.
 */
#include "broker/tests/broker_fixture.h"

namespace {

class WatchdogTest : public BrokerFixture {
 protected:
  void SetUp() override {
    BrokerFixture::SetUp();
    RegisterApp("WATCH");
    AppToBroker("WATCH", kQxSubscribeCopies);
    RegisterApp("APP1");
    Clear();
  }
};

TEST_F(WatchdogTest, AnsweringApplicationsStaySilentOnesGo) {
  // The first pass pings both applications and only WATCH answers. The second finds APP1's ping
  // open and removes it, so APP1 has seen one ping; the third has only WATCH left to ping.
  for (int pass = 0; pass < 3; ++pass) {
    broker->OnWatchdog();
    AppToBroker("WATCH", kQxPingAnswer);
  }
  EXPECT_EQ(broker->ApplicationIds(), (std::vector<CQxString>{"WATCH"}));
  ASSERT_EQ(Ids("APP1"), IdList{kQxPing});
  EXPECT_EQ(Sent("APP1")[0].Receiver().GetObjectID(), kQxLocalBrokerMessage);
  IdList watch = Ids("WATCH");
  EXPECT_EQ(std::count(watch.begin(), watch.end(), kQxNoticeApplicationLeft), 1);
}

TEST_F(WatchdogTest, RefusedPingIsNotCountedAgainstTheApplication) {
  Fail("APP1");
  for (int pass = 0; pass < 3; ++pass) {
    broker->OnWatchdog();
    AppToBroker("WATCH", kQxPingAnswer);
    // A ping that could not be delivered is not left pending, or the next pass would take APP1 for
    // silent and remove it.
    EXPECT_FALSE(broker->IsPingPending("APP1"));
  }
  EXPECT_EQ(broker->ApplicationIds(), (std::vector<CQxString>{"WATCH", "APP1"}));
  EXPECT_EQ(Ids("WATCH"), (IdList{kQxPing, kQxPing, kQxPing}));
  channels.failing.clear();
  broker->OnWatchdog();
  // The list holds one ping: the three refused ones were not recorded.
  EXPECT_EQ(Ids("APP1"), IdList{kQxPing}) << "pinged again once its channel takes messages";
}

TEST_F(WatchdogTest, FailedSendLeavesTheRecord) {
  RegisterServer("SRV_A");
  Fail("APP1");
  CQxMessage to_all(0);
  to_all.SetFunctionID(60);
  to_all.Sender() = CQxTelvanAddress("SRV_A", "SRV_A", "");
  to_all.Receiver().SetObjectID(kQxAllObjects);
  FromClient("SRV_A", to_all);
  EXPECT_EQ(broker->ApplicationIds(), (std::vector<CQxString>{"WATCH", "APP1"}));
  // APP1's failed delivery did not keep message 60 from WATCH.
  EXPECT_EQ(Ids("WATCH"), (IdList{kQxNoticeServerArrived, 60})) << "no departure notice";
}

TEST_F(WatchdogTest, ClosedChannelRemovesClients) {
  RegisterServer("SRV_A");
  // The channel name gives the sending side first, so this is the one on which the broker receives
  // from APP1.
  channels.receivers[QXCreateCommChannelName("APP1", kQxBrokerId).str()]->SetClosed();
  channels.receivers[QXCreateCommChannelName("SRV_A", kQxBrokerId).str()]->SetClosed();
  broker->OnWatchdog();
  EXPECT_EQ(broker->ApplicationIds(), (std::vector<CQxString>{"WATCH"}));
  EXPECT_TRUE(broker->ServerNames().empty());
}

// A channel that reports its closing has its client removed without waiting for the watchdog; a report
// that comes when the client has connected again changes nothing.
TEST_F(WatchdogTest, ReportedClosingRemovesTheClientAtOnce) {
  constexpr struct {
    const char* client;
    bool still_closed;
    const char* apps_after;  // the applications left, blank-separated
    // True means that SRV_A is still registered afterwards.
    bool server_left;
    unsigned long notice;  // to the copy subscriber; 0: none
  } kCases[] = {
      {"APP1", true, "WATCH", true, kQxNoticeApplicationLeft},
      {"SRV_A", true, "WATCH APP1", false, kQxNoticeServerLeft},
      {"APP1", false, "WATCH APP1", true, 0},
      {"SRV_A", false, "WATCH APP1", true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.client) + (c.still_closed ? " closed" : " open again"));
    // A new broker for each row, because the row before may have removed a client.
    MakeBroker(BrokerSettings());
    RegisterApp("WATCH");
    AppToBroker("WATCH", kQxSubscribeCopies);
    RegisterApp("APP1");
    RegisterServer("SRV_A");
    Clear();
    FakeReceiver* channel = channels.receivers[QXCreateCommChannelName(c.client, kQxBrokerId).str()];
    // Without this the channel reports a closing but is open, as when the client has connected
    // again; the broker must then keep the client.
    if (c.still_closed) channel->SetClosed();
    channel->ReportClose();
    std::string apps;
    for (const CQxString& id : broker->ApplicationIds()) apps += (apps.empty() ? "" : " ") + id.str();
    EXPECT_EQ(apps, c.apps_after);
    EXPECT_EQ(broker->ServerNames().size(), c.server_left ? 1u : 0u);
    const IdList notices = Ids("WATCH");
    // Only the presence of the notice is checked, so other messages to WATCH do no harm.
    if (c.notice == 0) EXPECT_TRUE(notices.empty());
    else EXPECT_NE(std::find(notices.begin(), notices.end(), BrokerId(c.notice)), notices.end());
  }
}

TEST_F(WatchdogTest, RemovingTheLastApplicationStopsTheBroker) {
  broker->OnWatchdog();
  broker->OnWatchdog();
  EXPECT_TRUE(broker->ApplicationIds().empty());
  // Nobody answers, so the second pass removes both applications, but the stop is reported once.
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(broker->IsRunning());
}

}  // namespace
