#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "broker/tests/broker_fixture.h"
#include "protocols/player_protocol.h"

namespace {

using RegistrationTest = BrokerFixture;

TEST_F(RegistrationTest, RepeatedRegistrationKeepsOneRecordAndOneNotice) {
  RegisterApp("WATCHER");
  AppToBroker("WATCHER", kQxSubscribeCopies);
  RegisterApp("APP1", "first");
  RegisterApp("APP1", "second");
  EXPECT_EQ(broker->ApplicationIds(), (std::vector<CQxString>{"WATCHER", "APP1"}));
  ASSERT_EQ(Ids("WATCHER"), IdList{kQxNoticeApplicationArrived});
  CQxMessage& notice = Sent("WATCHER")[0];
  CQxString id, text;
  notice >> id >> text;
  EXPECT_EQ(id, "APP1");
  EXPECT_EQ(text, "first");
  EXPECT_EQ(notice.Sender().GetApplicationID(), kQxBrokerId);
  EXPECT_EQ(notice.Receiver().GetObjectID(), kQxCopyMessage);
  EXPECT_TRUE(Ids("APP1").empty());  // the newcomer hears nothing of the others
}

// A client whose registration was answered late registers again with a new receiver; the handler of
// its first registration finishes last. The broker must reach the client through the newer sender.
TEST_F(RegistrationTest, LaterRegistrationsSenderIsKeptWhateverOrderTheHandlersFinishIn) {
  const struct {
    const char* kind;
    std::function<void(const char*)> register_client;
  } kKinds[] = {
      {"application", [this](const char* id) { RegisterApp(id); }},
      {"server", [this](const char* id) { RegisterServer(id); }},
  };
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.kind);
    MakeBroker(BrokerSettings());
    Clear();
    RegisterApp("HOLDER");
    const std::string to_client = QXCreateCommChannelName(kQxBrokerId, "LATE").str();
    HANDLE first_may_go_on = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE first_opening = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> opens{0};
    channels.on_open = [&](const CQxString& channel) {
      if (channel.str() != to_client || ++opens != 1) return;
      SetEvent(first_opening);
      WaitForSingleObject(first_may_go_on, kBrokerChannelWaitMs);
    };
    std::thread first([&] { kind.register_client("LATE"); });
    ASSERT_EQ(WaitForSingleObject(first_opening, kBrokerChannelWaitMs), WAIT_OBJECT_0);
    ++channels.generation[to_client];  // the client gave up on the first and made a new receiver
    kind.register_client("LATE");
    SetEvent(first_may_go_on);
    first.join();
    channels.on_open = nullptr;
    CloseHandle(first_may_go_on);
    CloseHandle(first_opening);

    Clear();
    // Every client hears that the broker ends: the late one too, through the sender that reaches it.
    broker.reset();
    EXPECT_EQ(Ids("LATE"), IdList{kQxBrokerEnds});
  }
}

TEST_F(RegistrationTest, ClientsWithoutReceiverHoldUpNoOtherClient) {
  // Registrations for ids that have no receiver, as from several connections at once.
  const char* kGhosts[] = {"GHOST1", "GHOST2", "GHOST3", "GHOST4", "GHOST5", "GHOST6"};
  for (const char* id : kGhosts) channels.absent.insert(QXCreateCommChannelName(kQxBrokerId, id).str());
  std::vector<std::thread> ghosts;
  for (const char* id : kGhosts) ghosts.emplace_back([this, id] { RegisterApp(id); });
  Sleep(200);  // the ghosts' opens are waiting now
  ULONGLONG start = GetTickCount64();
  RegisterApp("APP1");
  RegisterServer("SRV_A");
  ULONGLONG took_ms = GetTickCount64() - start;
  for (std::thread& t : ghosts) t.join();
  EXPECT_LT(took_ms, 1000u) << "registrations waited for the ghosts' opens";
  EXPECT_LE(channels.waited_opens.load(), static_cast<int>(kBrokerWaitingOpensMax));
  EXPECT_EQ(broker->ApplicationIds().size(), 7u);  // the ghosts are registered all the same
  EXPECT_EQ(broker->ServerNames(), (std::vector<CQxString>{"SRV_A"}));
}

// Registrations whose client never opens its channel, as any local program can send without end, or
// a server program that gave up waiting for the broker: each holds a receiver (a thread and a pipe in
// the broker) until it times out, and only so many at once. A server left registered would have its
// clients wait for answers that never come.
TEST_F(RegistrationTest, UnopenedRegistrationsAreBoundedTimedOutAndGiveTheirChannelsBack) {
  channel_wait_ms = 300;
  const struct {
    const char* kind;
    std::function<void(const char*)> register_client;
    std::vector<CQxString> (SystemBroker::*registered)();
  } kKinds[] = {
      {"applications", [this](const char* id) { RegisterApp(id); }, &SystemBroker::ApplicationIds},
      {"servers", [this](const char* id) { RegisterServer(id); }, &SystemBroker::ServerNames},
  };
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.kind);
    MakeBroker(BrokerSettings());
    channels.unopened.clear();
    Clear();
    RegisterApp("A");
    auto registered = [&] { return ((*broker).*kind.registered)(); };
    auto ghost_receivers = [this] {
      std::size_t n = 0;
      for (const auto& [name, receiver] : channels.receivers) n += name.rfind("GHOST", 0) == 0;
      return n;
    };
    const std::size_t others = registered().size();  // "A" among the applications
    for (int i = 0; i < 40; ++i) {
      std::string id = "GHOST" + std::to_string(i);
      channels.unopened.insert(QXCreateCommChannelName(id.c_str(), kQxBrokerId).str());
      kind.register_client(id.c_str());
    }
    EXPECT_EQ(ghost_receivers(), kBrokerUnopenedRegistrationsMax);
    EXPECT_EQ(registered().size(), others + kBrokerUnopenedRegistrationsMax);
    EXPECT_EQ(registered().back(), "GHOST39") << "the oldest give way";
    kind.register_client("B");  // a client that opens its channel registers while the ghosts are held
    EXPECT_EQ(registered().back(), "B");
    EXPECT_EQ(ghost_receivers(), kBrokerUnopenedRegistrationsMax);

    Sleep(channel_wait_ms + 100);  // the time-out itself
    broker->OnWatchdog();
    std::vector<CQxString> want{"B"};
    if (others) want.insert(want.begin(), "A");
    EXPECT_EQ(registered(), want);
    EXPECT_EQ(ghost_receivers(), 0u) << "every ghost's channel is given back";
    EXPECT_EQ(stops, 0);
    if (kind.registered == &SystemBroker::ServerNames) {
      const IdList ids = Ids("A");
      EXPECT_EQ(std::count(ids.begin(), ids.end(), BrokerId(kQxNoticeServerLeft)), 40)
          << "every ghost server's clients hear that it left";
    }
  }
}

TEST_F(RegistrationTest, ReservedEmptyAndTakenIdsAreRefused) {
  RegisterServer("SRV_A");
  const char* kRefused[] = {"", "*1ROZADODER", "*X", "SRV_A"};  // SRV_A: the channel is the server's
  for (const char* id : kRefused) {
    SCOPED_TRACE(id);
    RegisterApp(id);
  }
  EXPECT_TRUE(broker->ApplicationIds().empty());
}

TEST_F(RegistrationTest, SubscriberIndicesFollowRemovals) {
  RegisterApp("APP0");
  RegisterApp("APP1");
  RegisterApp("APP2");
  AppToBroker("APP1", kQxSubscribeCopies);
  AppToBroker("APP2", kQxSubscribeCopies);
  AppToBroker("APP2", kQxSubscribeCopies);  // once only
  Clear();
  AppToBroker("APP0", kQxUnregisterApplication);
  EXPECT_EQ(broker->CopySubscriberIds(), (std::vector<CQxString>{"APP1", "APP2"}));
  EXPECT_EQ(Ids("APP1"), IdList{kQxNoticeApplicationLeft});
  EXPECT_EQ(Ids("APP2"), IdList{kQxNoticeApplicationLeft});
  AppToBroker("APP1", kQxCancelCopies);
  EXPECT_EQ(broker->CopySubscriberIds(), (std::vector<CQxString>{"APP2"}));
}

TEST_F(RegistrationTest, ServersArriveAndLeaveWithNoticesToEveryApplication) {
  RegisterApp("APP1");
  RegisterApp("APP2");
  RegisterServer(kQxPlayerServerName);
  RegisterServer(kQxPlayerServerName);
  EXPECT_EQ(broker->ServerNames(), (std::vector<CQxString>{kQxPlayerServerName}));
  ServerToBroker(kQxPlayerServerName, kQxUnregisterServer);
  EXPECT_TRUE(broker->ServerNames().empty());
  for (const char* app : {"APP1", "APP2"}) {
    SCOPED_TRACE(app);
    ASSERT_EQ(Ids(app), (IdList{kQxNoticeServerArrived, kQxNoticeServerLeft}));
    for (const CQxMessage& m : Sent(app)) {
      EXPECT_EQ(m.Receiver().GetServerID(), kQxPlayerServerName);
      EXPECT_EQ(m.Receiver().GetObjectID(), kQxAllObjects);
      EXPECT_EQ(m.Receiver().GetApplicationID(), app);
    }
  }
}

TEST_F(RegistrationTest, ClientsActOnlyAsThemselves) {
  RegisterApp("APP1");
  RegisterApp("APP2");
  RegisterServer("SRV_A");
  RegisterServer("SRV_B");
  // APP1 claims to be APP2 and unregisters: APP1 goes, APP2 stays.
  CQxMessage forged(0);
  forged.SetFunctionID(kQxUnregisterApplication);
  forged.Sender().SetApplicationID("APP2");
  forged.Receiver().SetApplicationID(kQxBrokerId);
  FromClient("APP1", forged);
  EXPECT_EQ(broker->ApplicationIds(), (std::vector<CQxString>{"APP2"}));
  // SRV_A claims to be SRV_B and unregisters: SRV_A goes.
  CQxMessage forged_server(0);
  forged_server.SetFunctionID(kQxUnregisterServer);
  forged_server.Sender() = CQxTelvanAddress("SRV_B", "SRV_B", "");
  forged_server.Receiver().SetApplicationID(kQxBrokerId);
  FromClient("SRV_A", forged_server);
  EXPECT_EQ(broker->ServerNames(), (std::vector<CQxString>{"SRV_B"}));
}

TEST_F(RegistrationTest, LastApplicationLeavingStopsTheBroker) {
  RegisterApp("APP1");
  RegisterApp("APP2");
  AppToBroker("APP1", kQxUnregisterApplication);
  EXPECT_EQ(stops, 0);
  AppToBroker("APP2", kQxUnregisterApplication);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(broker->IsRunning());
  RegisterApp("APP3");  // a stopped broker takes nothing
  EXPECT_TRUE(broker->ApplicationIds().empty());
}

TEST_F(RegistrationTest, EndingBrokerTellsEveryClient) {
  RegisterApp("APP1");
  RegisterServer("SRV_A");
  Clear();
  broker.reset();
  EXPECT_EQ(Ids("APP1"), IdList{kQxBrokerEnds});
  EXPECT_EQ(Ids("SRV_A"), IdList{kQxBrokerEnds});
}

}  // namespace
