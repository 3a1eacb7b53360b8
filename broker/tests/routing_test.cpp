/*
 * Checks which clients receive a message, and how the broker counts a server's users and starts a
 * server that is not registered. A test sends through FromClient or AppToBroker and then reads
 * what each client was sent with Ids and Sent. Those lists grow until Clear, so a later
 * expectation repeats the ids of the earlier steps. The connect tests build on the same three
 * clients as the routing tests.
 */
#include <thread>

#include "broker/tests/broker_fixture.h"

namespace {

// APP2 subscribes to copies and APP1 does not, which lets the tests tell delivery to all from
// delivery to subscribers. The final Clear drops the notices caused by the registrations.
class RoutingTest : public BrokerFixture {
 protected:
  void SetUp() override {
    BrokerFixture::SetUp();
    RegisterApp("APP1");
    RegisterApp("APP2");
    AppToBroker("APP2", kQxSubscribeCopies);
    RegisterServer("SRV_A");
    Clear();
  }
};

// Who receives what when a client sends one message.
TEST_F(RoutingTest, RoutesByReceiverFields) {
  struct Case {
    const char* name;
    const char* from;  // sending client
    bool from_server;
    CQxTelvanAddress sender, receiver;
    // Lists only the clients that must receive something; one that is absent must receive nothing.
    std::map<std::string, IdList> want;  // client -> ids received
  };
  // Addresses are written as application, server, object. An application's target server is taken
  // from its sender address: with NOSUCH there and an empty receiver, APP1 is answered
  // kQxServerUnknown. Messages from a server go by the receiver, where the object can stand for
  // all applications, the copy subscribers or the focus holder.
  const Case kCases[] = {
      {"app to its server", "APP1", false, {"APP1", "SRV_A", ""}, {"", "SRV_A", ""}, {{"SRV_A", {50}}}},
      {"app to unknown server", "APP1", false, {"APP1", "NOSUCH", ""}, {}, {{"APP1", {kQxServerUnknown}}}},
      {"server to one app", "SRV_A", true, {}, {"APP1", "", ""}, {{"APP1", {50}}}},
      {"server to unknown app", "SRV_A", true, {"SRV_A", "SRV_A", "OBJ"}, {"NOBODY", "", ""},
       {{"SRV_A", {kQxReceiverUnknown}}}},
      {"server to all", "SRV_A", true, {}, {"", "SRV_A", kQxAllObjects}, {{"APP1", {50}}, {"APP2", {50}}}},
      {"server to copies", "SRV_A", true, {}, {"", "SRV_A", kQxCopyMessage}, {{"APP2", {50}}}},
      {"server to focus, no holder", "SRV_A", true, {}, {"", "SRV_A", kQxServerFocus},
       {{"SRV_A", {kQxReceiverUnknown}}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Clear();
    CQxMessage m(0);
    m.SetFunctionID(50);
    m.SetSender(c.sender);
    m.SetReceiver(c.receiver);
    FromClient(c.from, m);
    // All three clients are checked in every case, so a stray delivery fails the test just as a
    // missing one does.
    for (const char* client : {"APP1", "APP2", "SRV_A"}) {
      SCOPED_TRACE(client);
      auto it = c.want.find(client);
      EXPECT_EQ(Ids(client), it == c.want.end() ? IdList{} : it->second);
    }
  }
}

TEST_F(RoutingTest, MessagesForPCsWithoutLinkAreAnsweredOrDropped) {
  CQxMessage to_app(0);
  to_app.SetFunctionID(50);
  to_app.Receiver() = CQxTelvanAddress("APP9", "", "");
  to_app.Receiver().SetNetAddress("10.9.9.9");
  FromClient("SRV_A", to_app);
  EXPECT_EQ(Ids("SRV_A"), IdList{kQxReceiverUnknown});
  // SRV_A is also registered here, but the net address points to a PC without a link. The
  // application gets no answer, where the server above was told kQxReceiverUnknown.
  CQxMessage to_server(0);
  to_server.SetFunctionID(50);
  to_server.Sender().SetServerID("SRV_A");
  to_server.Receiver().SetNetAddress("10.9.9.9");
  FromClient("APP1", to_server);
  EXPECT_TRUE(Ids("APP1").empty());
}

TEST_F(RoutingTest, AllAndCopiesCarryEachReceiversId) {
  CQxMessage m(0);
  m.SetFunctionID(50);
  m.Receiver().SetObjectID(kQxAllObjects);
  FromClient("SRV_A", m);
  // The one message was sent without an application id in either address. Each delivered copy
  // carries its own receiver's id, and the sender's id is filled in from the connection it came
  // through.
  EXPECT_EQ(Sent("APP1").at(0).Receiver().GetApplicationID(), "APP1");
  EXPECT_EQ(Sent("APP2").at(0).Receiver().GetApplicationID(), "APP2");
  EXPECT_EQ(Sent("APP1").at(0).Sender().GetApplicationID(), "SRV_A");
}

TEST_F(RoutingTest, ReceiverUnknownNamesTheSendersObject) {
  CQxMessage m(0);
  m.SetFunctionID(50);
  m.Sender().SetObjectID("DEVICE7");
  m.Receiver().SetObjectID(kQxServerFocus);
  FromClient("SRV_A", m);
  ASSERT_EQ(Ids("SRV_A"), IdList{kQxReceiverUnknown});
  // The sending object's id comes back as the receiver's object, so a server with several objects
  // can tell which one's message failed.
  EXPECT_EQ(Sent("SRV_A")[0].Receiver().GetObjectID(), "DEVICE7");
}

TEST_F(RoutingTest, RelaysAndIgnoredCommands) {
  const struct {
    unsigned long id;
    IdList app1, app2;
  } kCases[] = {
      {kQxRelayToCopies2, {}, {kQxRelayToCopies2}},
      {kQxRelayToCopies3, {}, {kQxRelayToCopies3}},
      {kQxRelayToAll, {kQxRelayToAll}, {kQxRelayToAll}},
      {kQxServerAcknowledge, {}, {}},
      {99, {}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    Clear();
    AppToBroker("APP1", c.id);
    EXPECT_EQ(Ids("APP1"), c.app1);
    EXPECT_EQ(Ids("APP2"), c.app2);
    EXPECT_TRUE(Ids("SRV_A").empty());
    // Relayed messages carry the broker's id as sender, not APP1's. For rows where APP2 gets
    // nothing the loop does not run.
    for (const CQxMessage& m : Sent("APP2")) EXPECT_EQ(m.Sender().GetApplicationID(), kQxBrokerId);
  }
}

class StartOnDemandTest : public RoutingTest {
 protected:
  // The body must hold an address, or the broker drops the request, as MalformedConnectIsDropped
  // shows. An empty one stands for a server on this PC.
  void Connect(const char* app, const char* server) {
    CQxMessage body(64);
    body << CQxTelvanAddress();
    AppToBroker(app, kQxConnectServer, server, &body);
  }
  void SetCommandLine(const char* server, const char* command_line) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, 0), b, servers;
    // The order matters, as the servers key is opened through b. A failed ASSERT_TRUE leaves only
    // this helper; the calling test goes on.
    ASSERT_TRUE(root.OpenSubKey(kQxBrokerKey, b, 1) && b.OpenSubKey(kQxBrokerServersKey, servers, 1));
    servers.SetValue(server, command_line);
  }
};

TEST_F(StartOnDemandTest, UseCountIsPerConnectedClient) {
  Connect("APP1", "SRV_A");
  EXPECT_EQ(Ids("SRV_A"), IdList{kQxFirstUser});
  EXPECT_EQ(Ids("APP1"), IdList{kQxServerConnected});
  Connect("APP2", "SRV_A");
  EXPECT_EQ(Ids("SRV_A"), IdList{kQxFirstUser});
  EXPECT_EQ(Ids("APP2"), IdList{kQxServerConnected});
  AppToBroker("APP1", kQxDisconnectServer, "SRV_A");
  EXPECT_EQ(Ids("SRV_A"), IdList{kQxFirstUser});
  AppToBroker("APP1", kQxDisconnectServer, "SRV_A");  // APP1 has no connection left
  // Two connects less APP1's one valid disconnect leave a count of 1. Were the repeated disconnect
  // counted too, SRV_A would hear kQxLastUser while APP2 is still using it.
  EXPECT_EQ(Ids("SRV_A"), IdList{kQxFirstUser});
  AppToBroker("APP2", kQxDisconnectServer, "SRV_A");
  EXPECT_EQ(Ids("SRV_A"), (IdList{kQxFirstUser, kQxLastUser}));
}

TEST_F(StartOnDemandTest, ClientThatNeverConnectedCannotEndTheUse) {
  AppToBroker("APP1", kQxDisconnectServer, "SRV_A");
  EXPECT_TRUE(Ids("SRV_A").empty());
  // A disconnect without a connection is ignored for a known server, but a server name the broker
  // does not know is answered.
  AppToBroker("APP1", kQxDisconnectServer, "NOSUCH");
  EXPECT_EQ(Ids("APP1"), IdList{kQxServerUnknown});
}

TEST_F(StartOnDemandTest, LeavingClientReleasesItsConnections) {
  Connect("APP1", "SRV_A");
  Connect("APP1", "SRV_A");
  AppToBroker("APP1", kQxUnregisterApplication);
  // Both connections go at once, 2 to 0, with a single kQxLastUser. Connecting was enough for
  // SRV_A to be told of the departure; APP1 sent it no other request.
  EXPECT_EQ(Ids("SRV_A"), (IdList{kQxFirstUser, kQxNoticeApplicationLeft, kQxLastUser}))
      << "the server hears who left before it hears that its last user went";
}

// A server keeps things for the clients that sent it requests (devices, jobs): those servers, and
// only those, are told when such a client leaves, with its id and registration text.
TEST_F(RoutingTest, ServersAClientSpokeToHearThatItLeft) {
  RegisterServer("SRV_B");
  CQxMessage request(0);
  request.SetFunctionID(50);
  request.Sender() = CQxTelvanAddress("APP1", "SRV_A", "");
  FromClient("APP1", request);
  // The second request checks that a server spoken to twice still gets one notice.
  FromClient("APP1", request);
  Clear();
  AppToBroker("APP1", kQxUnregisterApplication);
  ASSERT_EQ(Ids("SRV_A"), IdList{kQxNoticeApplicationLeft});
  CQxMessage notice = Sent("SRV_A")[0];
  notice.Reset();
  CQxString id, text;
  notice >> id >> text;
  EXPECT_EQ(id, "APP1");
  // This is the text RegisterApp passes when the test gives none.
  EXPECT_EQ(text, "text");
  EXPECT_EQ(notice.Sender().GetApplicationID(), kQxBrokerId);
  EXPECT_TRUE(Ids("SRV_B").empty()) << "a server the client never spoke to";
  // APP2 is the last application, so the broker stops here, yet SRV_A's list must not change.
  AppToBroker("APP2", kQxUnregisterApplication);
  EXPECT_EQ(Ids("SRV_A"), IdList{kQxNoticeApplicationLeft}) << "APP2 never spoke to it";
}

TEST_F(StartOnDemandTest, UnregisteredServerIsStartedFromItsCommandLine) {
  SetCommandLine("SRV_NEW", "C:\\programs\\srv.exe /x");
  Connect("APP1", "SRV_NEW");
  // The server has not registered yet, so the answer is kQxServerStarted and not
  // kQxServerConnected.
  EXPECT_EQ(Ids("APP1"), IdList{kQxServerStarted});
  ASSERT_EQ(channels.started.size(), 1u);
  EXPECT_EQ(channels.started[0], "C:\\programs\\srv.exe /x");
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), b, processes;
  ASSERT_TRUE(root.OpenSubKey(kQxBrokerKey, b, 0) && b.OpenSubKey(kQxBrokerProcessesKey, processes, 0));
  CQxString value;
  ASSERT_TRUE(processes.GetValue("SRV_NEW", value));
  // The entry is the command line, a semicolon and a number.
  EXPECT_EQ(value, "C:\\programs\\srv.exe /x;4242");
}

TEST_F(StartOnDemandTest, StartFailsWithoutCommandLineOrProcess) {
  Connect("APP1", "SRV_NONE");
  EXPECT_EQ(Ids("APP1"), IdList{kQxServerStartFailed});
  SetCommandLine("SRV_BAD", "C:\\nowhere.exe");
  // The command line exists this time, but the start itself yields 0; the client gets the same
  // answer as for a missing entry.
  channels.start_result = 0;
  Clear();
  Connect("APP1", "SRV_BAD");
  EXPECT_EQ(Ids("APP1"), IdList{kQxServerStartFailed});
}

// The connect's handler waits for the server's start with the lock free; the broker that ends
// meanwhile must not go before the handler has left it.
TEST_F(StartOnDemandTest, BrokerEndWaitsForAConnectWhoseServerIsStarting) {
  SetCommandLine("SRV_NEW", "C:\\programs\\srv.exe");
  HANDLE starting = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE go_on = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Runs inside the connect's handler. Once starting is set, the handler is known to be in the
  // broker, and it stays there until go_on is set.
  channels.on_start = [&] {
    SetEvent(starting);
    WaitForSingleObject(go_on, INFINITE);
  };
  std::thread connect([&] { Connect("APP1", "SRV_NEW"); });
  ASSERT_EQ(WaitForSingleObject(starting, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  std::thread end([&] {
    broker.reset();
    SetEvent(ended);
  });
  // The time-out is the wanted result: after 500 ms the reset must still be waiting for the
  // handler.
  EXPECT_EQ(WaitForSingleObject(ended, 500), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the broker ended while a handler was still inside it";
  SetEvent(go_on);
  // Both threads are joined before the recorded messages are read, so nothing is still adding to
  // them.
  connect.join();
  end.join();
  EXPECT_EQ(Ids("APP1"), IdList{kQxBrokerEnds}) << "the connect is not answered by a broker that ended";
  for (HANDLE h : {starting, go_on, ended}) CloseHandle(h);
}

TEST_F(StartOnDemandTest, MalformedConnectIsDropped) {
  AppToBroker("APP1", kQxConnectServer, "SRV_A");  // no address in the body
  EXPECT_TRUE(Ids("APP1").empty());
  EXPECT_TRUE(Ids("SRV_A").empty());
}

}  // namespace
