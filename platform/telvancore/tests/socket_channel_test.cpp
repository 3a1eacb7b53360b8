/*
 * Runs real TCP connections over loopback between a CQxRemoteSender and a CQxSocketHandler, whose
 * threads hand frames and connection events to a callback. Because accepting, delivery and closing
 * happen on other threads, the tests wait for a number of messages before comparing ids, and sleep
 * first where nothing more may arrive. winsock2.h comes first because windows.h may otherwise
 * bring in the older winsock.h, whose declarations clash with it.
 */
#include <winsock2.h>

#include "platform/telvancore/socket_channel.h"

#include <gtest/gtest.h>

#include "platform/telvancore/testing/collector.h"

namespace {

// A handler of its own on a port the system picks, so tests never collide.
// The collector is declared first so that it outlives the handler's threads, which may still deliver
// a "closed" event while the handler stops.
struct HandlerFixture : ::testing::Test {
  Collector got;
  CQxSocketHandler handler;
  void SetUp() override {
    handler.SetParams(0, 1, 1);
    ASSERT_EQ(handler.StartReceiving(&got, &Collector::Receive), 1u);
  }
  // Holds the collector's mutex while copying the ids, because the handler's threads may still be
  // appending messages.
  std::vector<unsigned long> Ids() {
    std::lock_guard<std::mutex> lock(got.mutex);
    std::vector<unsigned long> ids;
    for (auto& m : got.messages) ids.push_back(m->GetFunctionID());
    return ids;
  }
};

TEST_F(HandlerFixture, ReportsConnectionsAndDeliversFrames) {
  EXPECT_EQ(handler.GetIPAddress(), kQxLoopbackInterface);
  auto sender = std::make_unique<CQxRemoteSender>(kQxLoopbackInterface, handler.GetPort());
  EXPECT_EQ(sender->GetKind(), static_cast<unsigned long>(QXCHANNEL_SOCKET));
  ASSERT_EQ(sender->OpenConnection(5000), QXCOMM_OK);
  ASSERT_EQ(sender->Send(Numbered(1), 5000), QXCOMM_OK);
  ASSERT_EQ(sender->Send(Numbered(2), 5000), QXCOMM_OK);
  ASSERT_TRUE(got.WaitFor(3));
  EXPECT_EQ(Ids(), (std::vector<unsigned long>{kQxSocketAccepted, 1, 2}));
  {
    CQxMessage& accepted = *got.messages[0];
    unsigned long socket = 0;
    char address[16];
    CQxString peer;
    // The fields must be read in the order they were written: socket number, 16 raw bytes, peer
    // string. Without the raw read, the string read would take address bytes for its length.
    accepted >> socket;
    accepted.read(address, sizeof(address));
    accepted >> peer;
    EXPECT_EQ(peer, kQxLoopbackInterface);
    EXPECT_EQ(accepted.Receiver().GetApplicationID(), kQxSocketEventSender);
  }
  EXPECT_EQ(handler.GetConnectionCount(), 1u);
  // Destroying the sender closes its connection, which the handler reports as the fourth message.
  sender.reset();
  ASSERT_TRUE(got.WaitFor(4));
  EXPECT_EQ(got.messages[3]->GetFunctionID(), kQxSocketClosed);
  EXPECT_EQ(got.messages[3]->Sender().GetNetType(), static_cast<unsigned long>(QXNETTYPE_TCPIP));
}

TEST_F(HandlerFixture, EventsFromTheWireAreDropped) {
  CQxRemoteSender sender(kQxLoopbackInterface, handler.GetPort());
  ASSERT_EQ(sender.OpenConnection(5000), QXCOMM_OK);
  for (unsigned long id : {kQxSocketAccepted, kQxSocketClosed}) {
    CQxMessage forged = Numbered(id);
    forged.Receiver().SetApplicationID(kQxSocketEventSender);
    ASSERT_EQ(sender.Send(forged, 5000), QXCOMM_OK);
  }
  // Sent on the same connection after the two forged events, so once 7 is delivered they have
  // already been dealt with and the comparison needs no pause.
  ASSERT_EQ(sender.Send(Numbered(7), 5000), QXCOMM_OK);
  ASSERT_TRUE(got.WaitFor(2));
  EXPECT_EQ(Ids(), (std::vector<unsigned long>{kQxSocketAccepted, 7}));
}

TEST_F(HandlerFixture, MalformedFrameClosesTheConnection) {
  CQxRemoteSender bad(kQxLoopbackInterface, handler.GetPort());
  ASSERT_EQ(bad.OpenConnection(5000), QXCOMM_OK);
  unsigned long s = bad.GetSocket();
  const char garbage[] = "garbage garbage";
  ::send(static_cast<SOCKET>(s), garbage, sizeof(garbage), 0);
  ASSERT_TRUE(got.WaitFor(2));
  EXPECT_EQ(Ids(), (std::vector<unsigned long>{kQxSocketAccepted, kQxSocketClosed}));
}

// Keeps what arrives like a Collector, but refuses every connection.
unsigned long RefuseConnections(void* context, CQxMessage* message) {
  // The id is read before the message goes to the collector, which keeps it. Returning 0 for the
  // accepted event refuses the connection; other messages get 1.
  bool accepted = message->GetFunctionID() == kQxSocketAccepted;
  Collector::Receive(context, message);
  return accepted ? 0 : 1;
}

TEST(SocketHandlerTest, RefusedConnectionIsClosedUnread) {
  Collector got;
  CQxSocketHandler handler;
  handler.SetParams(0, 1, 1);
  ASSERT_EQ(handler.StartReceiving(&got, &RefuseConnections), 1u);
  CQxRemoteSender sender(kQxLoopbackInterface, handler.GetPort());
  ASSERT_EQ(sender.OpenConnection(5000), QXCOMM_OK);
  sender.Send(Numbered(7), 5000);  // may already fail: the handler closes at once
  // The handler's end closes: a read sees the end of the stream (or a reset) within the wait.
  auto s = static_cast<SOCKET>(sender.GetSocket());
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  timeval wait{5, 0};
  // A result of 0 would mean that the five seconds ran out with the connection still open. Windows
  // ignores the first argument.
  ASSERT_EQ(select(0, &readable, nullptr, nullptr, &wait), 1) << "connection left open";
  char byte;
  EXPECT_LE(recv(s, &byte, 1, 0), 0);
  Sleep(200);  // a frame that were read would be delivered by now
  std::lock_guard<std::mutex> lock(got.mutex);
  ASSERT_EQ(got.messages.size(), 1u);
  EXPECT_EQ(got.messages[0]->GetFunctionID(), kQxSocketAccepted);
  EXPECT_EQ(handler.GetConnectionCount(), 0u);
}

TEST(RemoteSenderTest, RefusedOrUnknownHostFails) {
  CQxSocketHandler handler;
  handler.SetParams(0, 0, 1);
  ASSERT_EQ(handler.StartReceiving(nullptr, nullptr), 1u);
  unsigned long port = handler.GetPort();
  // The handler ran only to obtain a port number; once it stops, nothing listens there and the
  // connect below is refused.
  handler.StopReceiving();
  CQxRemoteSender refused(kQxLoopbackInterface, port);
  EXPECT_EQ(refused.OpenConnection(5000), QXCOMM_CLOSED);
  EXPECT_EQ(refused.Send(Numbered(1), 100), QXCOMM_CLOSED);
}

}  // namespace

namespace {

TEST(AcceptedPeerTest, OtherPeersAreClosedAtOnce) {
  const struct {
    const char* accepted;
    bool delivered;
  } kCases[] = {{"127.0.0.2", false}, {kQxLoopbackInterface, true}, {"", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.accepted);
    Collector got;
    CQxSocketHandler handler;
    handler.SetParams(0, 0, 1);
    handler.SetAcceptedPeer(c.accepted);
    ASSERT_EQ(handler.StartReceiving(&got, &Collector::Receive), 1u);
    CQxRemoteSender sender(kQxLoopbackInterface, handler.GetPort());
    ASSERT_EQ(sender.OpenConnection(5000), QXCOMM_OK);  // the listener's backlog takes it first
    sender.Send(Numbered(7), 5000);
    if (c.delivered) {
      EXPECT_TRUE(got.WaitFor(1));
    } else {
      // There is no event to wait for when nothing should come, so a fixed pause gives the handler
      // time to accept and close the connection.
      Sleep(300);
      EXPECT_EQ(got.Count(), 0u);
      EXPECT_EQ(handler.GetConnectionCount(), 0u);
    }
  }
}

}  // namespace
