#include "broker/tests/broker_fixture.h"

namespace {

class RemoteLinkTest : public BrokerFixture {
 protected:
  void SetUp() override {
    BrokerFixture::SetUp();
    BrokerSettings settings;
    settings.use_tcpip = 1;
    // The same host is listed twice on purpose: ConfiguredHostListedTwiceGivesOneLink expects a
    // single link from it.
    settings.tcpip_hosts = {"10.0.0.7", "10.0.0.7"};
    MakeBroker(settings);
    // The clients register after MakeBroker, because a new broker starts without any records.
    // SRV_A's arrival is therefore already recorded on the link when a test begins.
    RegisterApp("APP1");
    RegisterServer("SRV_A");
  }
  // A peer that was sent nothing gives an empty list, since operator[] creates the missing entry.
  IdList LinkIds(const char* peer) {
    IdList ids;
    for (const CQxMessage& m : channels.sent[std::string("link:") + peer]) ids.push_back(m.GetFunctionID());
    return ids;
  }
  // Builds the event for an accepted connection. The body order is a number, a 16-byte block and
  // the peer's name. The sender carries no net address; ForgedConnectionEventsFromALinkAreIgnored
  // adds one to make the event look as if it came from a link.
  CQxMessage Accepted(const char* peer) {
    CQxMessage m(64);
    m.SetFunctionID(kQxSocketAccepted);
    m.Sender().SetApplicationID(kQxBrokerId);
    m.Receiver().SetApplicationID(kQxBrokerId);
    m << 77ul;
    char address[16] = {};
    m.write(address, sizeof(address));
    m << CQxString(peer);
    return m;
  }
  // The sender's net address tells the broker which link the message came over.
  CQxMessage FromLink(const char* peer, unsigned long id) {
    CQxMessage m(64);
    m.SetFunctionID(id);
    m.Sender().SetApplicationID(kQxBrokerId);
    m.Sender().SetNetAddress(peer);
    m.Sender().SetNetType(QXNETTYPE_TCPIP);
    m.Receiver().SetApplicationID(kQxBrokerId);
    return m;
  }
};

TEST_F(RemoteLinkTest, ConfiguredHostListedTwiceGivesOneLink) {
  EXPECT_EQ(broker->RemoteBrokerNames(), (std::vector<CQxString>{"10.0.0.7"}));
  EXPECT_EQ(LinkIds("10.0.0.7"), IdList{kQxNoticeServerArrived});  // SRV_A registered after the link
}

TEST_F(RemoteLinkTest, OnlyConnectionsOfConfiguredPeersCount) {
  // The answer tells the socket handler whether the connection is read or closed unread.
  const struct {
    const char* peer;
    bool counts;
  } cases[] = {{"10.6.6.6", false}, {"10.0.0.7", true}};  // the second already has its link
  for (const auto& c : cases) {
    SCOPED_TRACE(c.peer);
    CQxMessage accepted = Accepted(c.peer);
    EXPECT_EQ(broker->OnRemoteBrokerMessage(accepted), c.counts);
  }
  // The stranger added no link, and the known peer's second connection added no second record.
  EXPECT_EQ(broker->RemoteBrokerNames(), (std::vector<CQxString>{"10.0.0.7"}));
  EXPECT_TRUE(LinkIds("10.6.6.6").empty());
}

TEST_F(RemoteLinkTest, GreetingAnnouncesLocalServersToThatLinkOnly) {
  // Drops the arrival notice from SetUp, so the one expected below can only be the answer to the
  // greeting.
  Clear();
  CQxMessage greeting = FromLink("10.0.0.7", QXBROKERLINK_GREETING);
  broker->OnRemoteBrokerMessage(greeting);
  ASSERT_EQ(LinkIds("10.0.0.7"), IdList{kQxNoticeServerArrived});
  EXPECT_EQ(channels.sent["link:10.0.0.7"][0].Receiver().GetServerID(), "SRV_A");
  EXPECT_TRUE(Ids("APP1").empty());
  // The other direction: a server announced by the peer is made known to the local applications.
  CQxMessage remote_server = FromLink("10.0.0.7", kQxNoticeServerArrived);
  remote_server.Receiver().SetServerID("SRV_FAR");
  broker->OnRemoteBrokerMessage(remote_server);
  EXPECT_EQ(Ids("APP1"), IdList{kQxNoticeServerArrived});
}

TEST_F(RemoteLinkTest, ForgedConnectionEventsFromALinkAreIgnored) {
  CQxMessage forged = Accepted("10.0.0.9");
  forged.Sender().SetNetAddress("10.0.0.7");  // came over the wire
  broker->OnRemoteBrokerMessage(forged);
  CQxMessage closed = FromLink("10.0.0.7", kQxSocketClosed);
  closed << 0ul;
  broker->OnRemoteBrokerMessage(closed);
  EXPECT_EQ(broker->RemoteBrokerNames(), (std::vector<CQxString>{"10.0.0.7"}));
}

TEST_F(RemoteLinkTest, ApplicationTrafficCrossesTheLink) {
  Clear();
  CQxMessage to_far(0);
  to_far.SetFunctionID(50);
  // An application names the wanted server in the sender address; the receiver's net address picks
  // the PC, and so the link.
  to_far.Sender().SetServerID("SRV_FAR");
  to_far.Receiver().SetNetAddress("10.0.0.7");
  FromClient("APP1", to_far);
  ASSERT_EQ(LinkIds("10.0.0.7"), IdList{50});
  const CQxMessage& sent = channels.sent["link:10.0.0.7"][0];
  // The client set neither the sender's net address nor the direction; the broker fills in both
  // before the message goes out.
  EXPECT_EQ(sent.Sender().GetNetAddress(), "10.0.0.1");
  EXPECT_EQ(sent.GetDirection(), static_cast<unsigned long>(QXDIR_APP_TO_SERVER));

  CQxMessage from_far = FromLink("10.0.0.7", 51);
  from_far.Receiver().SetApplicationID("APP1");
  from_far.SetDirection(QXDIR_SERVER_TO_APP);
  broker->OnRemoteBrokerMessage(from_far);
  EXPECT_EQ(Ids("APP1"), IdList{51});
}

TEST_F(RemoteLinkTest, RemoteConnectAndReleaseBalance) {
  Clear();
  // A client on the other PC connects twice and releases twice; a lost link releases the rest.
  auto from_far = [&](unsigned long id) {
    CQxMessage m = FromLink("10.0.0.7", id);
    m.Sender().SetApplicationID("FARAPP");
    m.Sender().SetServerID("SRV_A");
    broker->OnRemoteBrokerMessage(m);
  };
  unsigned long uses = 0;
  from_far(kQxConnectServer);
  from_far(kQxConnectServer);
  ASSERT_TRUE(broker->GetFocusState("SRV_A", nullptr, nullptr, nullptr, &uses));
  EXPECT_EQ(uses, 2ul);
  // Each connect gets its own answer, also the second one from the same client.
  EXPECT_EQ(LinkIds("10.0.0.7"), (IdList{QXBROKERLINK_CONNECTED, QXBROKERLINK_CONNECTED}));
  // The count goes from 2 to 1, so SRV_A hears nothing new; only the step from 1 to 0 below sends
  // kQxLastUser.
  from_far(kQxDisconnectServer);
  EXPECT_EQ(Ids("SRV_A"), IdList{kQxFirstUser});
  from_far(kQxDisconnectServer);
  EXPECT_EQ(Ids("SRV_A"), (IdList{kQxFirstUser, kQxLastUser}));
  ASSERT_TRUE(broker->GetFocusState("SRV_A", nullptr, nullptr, nullptr, &uses));
  EXPECT_EQ(uses, 0ul);

  Clear();
  from_far(kQxConnectServer);
  // One use is open when the link starts to fail. The watchdog pass removes the link and releases
  // that use, so SRV_A hears kQxLastUser although no disconnect arrived.
  channels.failing.insert("link:10.0.0.7");
  broker->OnWatchdog();
  EXPECT_TRUE(broker->RemoteBrokerNames().empty());
  EXPECT_EQ(Ids("SRV_A"), (IdList{kQxFirstUser, kQxLastUser}));
}

TEST_F(RemoteLinkTest, DepartingClientReleasesItsRemoteUses) {
  // Keeps a second application registered, because the broker stops when its last application
  // leaves.
  RegisterApp("APP2");
  Clear();
  CQxMessage body(64);
  CQxTelvanAddress target("", "SRV_FAR", "");
  target.SetNetAddress("10.0.0.7");
  body << target;
  AppToBroker("APP1", kQxConnectServer, "SRV_FAR", &body);
  // The far broker's answer names the waiting client and the server in its sender address, which
  // is how it finds its way to APP1.
  CQxMessage connected = FromLink("10.0.0.7", QXBROKERLINK_CONNECTED);
  connected.Sender() = CQxTelvanAddress("APP1", "SRV_FAR", "");
  connected.Sender().SetNetAddress("10.0.0.7");
  broker->OnRemoteBrokerMessage(connected);
  EXPECT_EQ(Ids("APP1"), IdList{kQxServerConnected});
  Clear();
  AppToBroker("APP1", kQxUnregisterApplication);
  // One recorded use gives one release over the link, in the name of the client that left.
  ASSERT_EQ(LinkIds("10.0.0.7"), IdList{kQxDisconnectServer});
  const CQxMessage& release = channels.sent["link:10.0.0.7"][0];
  EXPECT_EQ(release.Sender().GetApplicationID(), "APP1");
  EXPECT_EQ(release.Sender().GetServerID(), "SRV_FAR");
  EXPECT_EQ(release.Receiver().GetApplicationID(), kQxBrokerId);
}

TEST_F(RemoteLinkTest, FailingLinkIsRemovedByTheWatchdog) {
  channels.failing.insert("link:10.0.0.7");
  // One pass is enough for a link, whereas an application whose channel refuses messages keeps its
  // record.
  broker->OnWatchdog();
  EXPECT_TRUE(broker->RemoteBrokerNames().empty());
}

}  // namespace
