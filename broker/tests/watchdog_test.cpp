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
    EXPECT_FALSE(broker->IsPingPending("APP1"));
  }
  EXPECT_EQ(broker->ApplicationIds(), (std::vector<CQxString>{"WATCH", "APP1"}));
  EXPECT_EQ(Ids("WATCH"), (IdList{kQxPing, kQxPing, kQxPing}));
  channels.failing.clear();
  broker->OnWatchdog();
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
  EXPECT_EQ(Ids("WATCH"), (IdList{kQxNoticeServerArrived, 60})) << "no departure notice";
}

TEST_F(WatchdogTest, ClosedChannelRemovesClients) {
  RegisterServer("SRV_A");
  channels.receivers[QXCreateCommChannelName("APP1", kQxBrokerId).str()]->SetClosed();
  channels.receivers[QXCreateCommChannelName("SRV_A", kQxBrokerId).str()]->SetClosed();
  broker->OnWatchdog();
  EXPECT_EQ(broker->ApplicationIds(), (std::vector<CQxString>{"WATCH"}));
  EXPECT_TRUE(broker->ServerNames().empty());
}

TEST_F(WatchdogTest, RemovingTheLastApplicationStopsTheBroker) {
  broker->OnWatchdog();
  broker->OnWatchdog();
  EXPECT_TRUE(broker->ApplicationIds().empty());
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(broker->IsRunning());
}

}  // namespace
