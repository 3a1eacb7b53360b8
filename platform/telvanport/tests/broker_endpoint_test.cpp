// A client's end of its channel pair with the broker, against a fake broker over real pipes on a
// registration channel of the test's own, so these tests run in parallel with anything.
#include "platform/telvanport/broker_endpoint.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/telvancore/testing/collector.h"
#include "platform/telvanport/testing/fake_broker.h"

namespace {

// Names of this test only.
CQxString TestName(const char* what) {
  return UniqueChannel(what) + CQxString(".") +
         CQxString(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

CQxMessage Registration(const CQxString& id) {
  CQxMessage m(64);
  m.Sender().SetApplicationID(id);
  m.Receiver().SetApplicationID(kQxBrokerId);
  m << CQxString("registration text");
  return m;
}

std::vector<unsigned long> TakeAll(CQxBrokerEndpoint* endpoint) {
  std::vector<unsigned long> ids;
  while (std::unique_ptr<CQxMessage> m = endpoint->Take()) ids.push_back(m->GetFunctionID());
  return ids;
}

// Waits until the endpoint's inbox holds count messages (Take empties it).
bool WaitForInbox(CQxBrokerEndpoint* endpoint, std::vector<std::unique_ptr<CQxMessage>>* taken, std::size_t count) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFakeBrokerWaitMs);
  while (taken->size() < count && std::chrono::steady_clock::now() < deadline) {
    if (!endpoint->WaitForMessage(100)) continue;
    while (std::unique_ptr<CQxMessage> m = endpoint->Take()) taken->push_back(std::move(m));
  }
  return taken->size() >= count;
}

TEST(BrokerEndpointTest, CarriesMessagesBothWaysInOrder) {
  const CQxString channel = TestName("register"), id = TestName("client");
  FakeBroker broker(channel);
  ASSERT_TRUE(broker.IsAlive());
  CQxBrokerEndpoint endpoint;
  ASSERT_EQ(endpoint.Open(id, channel, Registration(id), kFakeBrokerWaitMs), 1u);
  EXPECT_TRUE(endpoint.IsOpen());
  ASSERT_EQ(broker.Registrations().size(), 1u);
  CQxMessage registration = broker.Registrations()[0];
  CQxString text;
  registration >> text;
  EXPECT_EQ(registration.Sender().GetApplicationID(), id);
  EXPECT_EQ(text, "registration text");

  for (unsigned long i = 1; i <= 3; ++i) EXPECT_EQ(endpoint.Send(Numbered(100 + i)), 1u);
  ASSERT_TRUE(broker.WaitForMessages(3));
  EXPECT_EQ(broker.FunctionIds(), (std::vector<unsigned long>{101, 102, 103}));

  EXPECT_EQ(endpoint.Take(), nullptr);
  for (unsigned long i = 1; i <= 3; ++i) ASSERT_TRUE(broker.SendTo(id, Numbered(200 + i)));
  std::vector<std::unique_ptr<CQxMessage>> taken;
  ASSERT_TRUE(WaitForInbox(&endpoint, &taken, 3));
  for (unsigned long i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i]->GetFunctionID(), 201 + i);
    EXPECT_EQ(taken[i]->Sender().GetApplicationID(), kQxBrokerId);
  }
}

TEST(BrokerEndpointTest, FilteredMessagesNeverReachTheInbox) {
  const CQxString channel = TestName("register"), id = TestName("client");
  FakeBroker broker(channel);
  std::atomic<int> filtered{0};
  CQxBrokerEndpoint endpoint([&](CQxMessage& m) {
    if (m.GetFunctionID() != kQxPing) return false;
    ++filtered;
    return true;
  });
  ASSERT_EQ(endpoint.Open(id, channel, Registration(id), kFakeBrokerWaitMs), 1u);
  for (unsigned long function_id : {kQxPing, 5ul, kQxPing, 6ul}) ASSERT_TRUE(broker.SendTo(id, Numbered(function_id)));
  std::vector<std::unique_ptr<CQxMessage>> taken;
  ASSERT_TRUE(WaitForInbox(&endpoint, &taken, 2));
  EXPECT_EQ(taken[0]->GetFunctionID(), 5u);
  EXPECT_EQ(taken[1]->GetFunctionID(), 6u);
  EXPECT_EQ(filtered, 2);
  EXPECT_FALSE(endpoint.WaitForMessage(100));
}

TEST(BrokerEndpointTest, FailedOpensLeaveTheIdFree) {
  const CQxString channel = TestName("register"), id = TestName("client");
  CQxBrokerEndpoint endpoint;
  {
    SCOPED_TRACE("no broker reads the registration channel");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(endpoint.Open(id, channel, Registration(id), kFakeBrokerWaitMs), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kFakeBrokerWaitMs))
        << "a missing broker must show before the caller's whole time-out";
    EXPECT_FALSE(endpoint.IsOpen());
    EXPECT_EQ(endpoint.Send(Numbered(1)), 0u);
  }
  FakeBroker broker(channel);
  {
    SCOPED_TRACE("the broker takes the registration but never opens the client's channel");
    broker.open_client_channels = false;
    EXPECT_EQ(endpoint.Open(id, channel, Registration(id), 300), 0u);
    EXPECT_FALSE(endpoint.IsOpen());
  }
  broker.open_client_channels = true;
  ASSERT_EQ(endpoint.Open(id, channel, Registration(id), kFakeBrokerWaitMs), 1u) << "the failed opens kept the id";
  ASSERT_EQ(endpoint.Send(Numbered(7)), 1u);
  ASSERT_TRUE(broker.WaitForMessages(1));
}

// A loaded broker takes the registration but opens the client's channel only after the client's wait.
TEST(BrokerEndpointTest, BrokerSideOpeningLateIsWaitedForByRegisteringAgain) {
  const CQxString channel = TestName("register"), id = TestName("client");
  FakeBroker broker(channel);
  broker.channel_open_delay_ms = 600;
  CQxBrokerEndpoint endpoint;
  ASSERT_EQ(endpoint.Open(id, channel, Registration(id), 300), 1u);
  ASSERT_EQ(broker.Registrations(2).size(), 2u) << "registered once more after the first wait";
  ASSERT_EQ(endpoint.Send(Numbered(7)), 1u);
  ASSERT_TRUE(broker.WaitForMessages(1));
  ASSERT_TRUE(broker.SendTo(id, Numbered(8)));
  std::vector<std::unique_ptr<CQxMessage>> taken;
  ASSERT_TRUE(WaitForInbox(&endpoint, &taken, 1));
  EXPECT_EQ(taken[0]->GetFunctionID(), 8u);
  // The broker's older connection to the client closes when the newer takes its place: not its end.
  EXPECT_FALSE(endpoint.WaitForMessage(300)) << "then got " << endpoint.Take()->GetFunctionID();
}

TEST(BrokerEndpointTest, SecondEndpointOfAnIdIsRefusedAndTheFirstKeepsWorking) {
  const CQxString channel = TestName("register"), id = TestName("client");
  FakeBroker broker(channel);
  CQxBrokerEndpoint first, second;
  ASSERT_EQ(first.Open(id, channel, Registration(id), kFakeBrokerWaitMs), 1u);
  EXPECT_EQ(second.Open(id, channel, Registration(id), kFakeBrokerWaitMs), 0u);
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(broker.Registrations().size(), 1u) << "the refused endpoint must not register";
  ASSERT_TRUE(broker.SendTo(id, Numbered(3)));
  std::vector<std::unique_ptr<CQxMessage>> taken;
  EXPECT_TRUE(WaitForInbox(&first, &taken, 1));
  EXPECT_EQ(second.Take(), nullptr);
}

TEST(BrokerEndpointTest, CloseStopsSendingAndKeepsTheInbox) {
  const CQxString channel = TestName("register"), id = TestName("client");
  FakeBroker broker(channel);
  CQxBrokerEndpoint endpoint;
  ASSERT_EQ(endpoint.Open(id, channel, Registration(id), kFakeBrokerWaitMs), 1u);
  ASSERT_TRUE(broker.SendTo(id, Numbered(1)));
  ASSERT_TRUE(endpoint.WaitForMessage(kFakeBrokerWaitMs));
  endpoint.Close();
  EXPECT_FALSE(endpoint.IsOpen());
  EXPECT_EQ(endpoint.Send(Numbered(4)), 0u);
  EXPECT_EQ(TakeAll(&endpoint), std::vector<unsigned long>{1});
}

// The client closes while its receiving thread still answers a ping: the answer waits behind a long
// message of the client that the broker has not read yet. On that message the broker (on the thread
// that reads the client's channel, as for a client that leaves) closes its channel to the client, which
// waits until the client has read what was sent to it. The client's close must not leave the last close
// of its own channel to the receiving thread: waiting there for the broker to read the answer, it would
// never read what the broker waits for.
// Sends of two threads have no order, and the answer must also take the channel before the close drops
// it: what the broker got shows whether the answer waited behind the long message, and an attempt where
// it did not is made again (five attempts at most: on a loaded machine about every second one fails so).
TEST(BrokerEndpointTest, CloseWhileTheReceivingThreadAnswersLeavesNoWaitOnTheBroker) {
  constexpr unsigned long kHold = 50, kLong = 51, kAnswer = 52, kUnread = 53;
  constexpr unsigned long kBrokerPatienceMs = 5000;
  // One attempt; what the broker got, in order.
  auto attempt = [&](int number) -> std::vector<unsigned long> {
    const CQxString suffix(("." + std::to_string(number)).c_str());
    const CQxString channel = TestName("register") + suffix, id = TestName("client") + suffix;
    FakeBroker broker(channel);
    HANDLE broker_reads_on = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE long_sending = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Set once the broker's close of its channel to the client has ended; the close runs apart, so that
    // a broker that gave up reads on and the test ends either way.
    HANDLE broker_closed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_TRUE(broker_reads_on != nullptr && long_sending != nullptr && broker_closed != nullptr);
    std::atomic<bool> broker_gave_up{false};
    broker.on_message = [&](const CQxString& client, const CQxMessage& m) {
      if (m.GetFunctionID() == kHold) WaitForSingleObject(broker_reads_on, kFakeBrokerWaitMs);
      if (m.GetFunctionID() != kLong) return;
      broker.SendTo(client, Numbered(kUnread));
      std::thread([&broker, client, broker_closed] {
        broker.CloseChannelTo(client);
        SetEvent(broker_closed);
      }).detach();
      if (WaitForSingleObject(broker_closed, kBrokerPatienceMs) != WAIT_OBJECT_0) broker_gave_up = true;
    };
    std::atomic<bool> answering{false};
    unsigned long answer_sent = 0;  // read after the close, which waits for the receiving thread
    CQxBrokerEndpoint* self = nullptr;
    CQxBrokerEndpoint endpoint([&](CQxMessage& m) {
      if (m.GetFunctionID() != kQxPing) return false;
      answering = true;
      answer_sent = self->Send(Numbered(kAnswer));
      return true;
    });
    self = &endpoint;
    if (endpoint.Open(id, channel, Registration(id), kFakeBrokerWaitMs) != 1u ||
        endpoint.Send(Numbered(kHold)) != 1u) {
      ADD_FAILURE() << "no channel to the broker";
      SetEvent(broker_reads_on);
      return {};
    }
    // More than the channel holds: its send keeps the channel until the broker reads on.
    std::thread long_send([&] {
      CQxMessage long_message = Numbered(kLong);
      const std::string filler(kQxBrokerChannelCapacity * 4, 'x');
      long_message.write(filler.data(), static_cast<unsigned long>(filler.size()));
      SetEvent(long_sending);
      endpoint.Send(long_message);
    });
    WaitForSingleObject(long_sending, kFakeBrokerWaitMs);
    // Checked at the end: the threads above must be joined whatever happens.
    const bool pinged = broker.SendTo(id, Numbered(kQxPing));
    for (ULONGLONG end = GetTickCount64() + kFakeBrokerWaitMs; !answering && GetTickCount64() < end;) Sleep(10);
    Sleep(100);  // room for the answer's send to take the channel and wait behind the long one
    std::thread go_on([&] {
      Sleep(300);
      SetEvent(broker_reads_on);
    });
    endpoint.Close();
    go_on.join();
    long_send.join();
    EXPECT_TRUE(pinged);
    EXPECT_TRUE(answering) << "the receiving thread never answered the ping";
    EXPECT_FALSE(broker_gave_up) << "the broker's close of its channel to the client waited "
                                 << kBrokerPatienceMs << " ms for a client that no longer read";
    EXPECT_EQ(WaitForSingleObject(broker_closed, kFakeBrokerWaitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(broker.WaitForMessages(2 + answer_sent));
    const std::vector<unsigned long> ids = broker.FunctionIds();
    CloseHandle(broker_closed);
    CloseHandle(long_sending);
    CloseHandle(broker_reads_on);
    return ids;
  };
  const std::vector<unsigned long> arranged{kHold, kLong, kAnswer};
  std::vector<unsigned long> got;
  for (int number = 0; number < 5 && got != arranged && !HasFailure(); ++number) {
    SCOPED_TRACE(number);
    got = attempt(number);
  }
  EXPECT_EQ(got, arranged) << "the answer never waited behind the long message";
}

TEST(BrokerEndpointTest, TargetWindowHearsOfEveryWaitingMessage) {
  HWND window = CreateWindowExA(0, "STATIC", "target", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  auto Notices = [&] {
    int count = 0;
    MSG m;
    while (PeekMessageA(&m, window, WM_QXBROKERMESSAGE, WM_QXBROKERMESSAGE, PM_REMOVE)) ++count;
    return count;
  };
  CQxBrokerEndpoint endpoint;
  endpoint.Deliver(new CQxMessage(Numbered(1)));
  endpoint.Deliver(new CQxMessage(Numbered(2)));
  endpoint.SetTargetWindow(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
  EXPECT_EQ(Notices(), 2) << "one notice for each message that waited";
  endpoint.Deliver(new CQxMessage(Numbered(3)));
  EXPECT_EQ(Notices(), 1);
  endpoint.SetTargetWindow(0);
  endpoint.Deliver(new CQxMessage(Numbered(4)));
  EXPECT_EQ(Notices(), 0);
  EXPECT_EQ(TakeAll(&endpoint), (std::vector<unsigned long>{1, 2, 3, 4}));
  DestroyWindow(window);
}

}  // namespace
