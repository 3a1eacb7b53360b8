#include "platform/telvancore/pipe_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/telvancore/pipe_path.h"
#include "platform/telvancore/testing/collector.h"

namespace {

TEST(PipeChannelTest, DeliversInOrderPerSender) {
  Collector got;
  CQxString name = UniqueChannel("order");
  CQxNonBlockingReceiver receiver(name, &Collector::Receive, &got, 1, 20000);
  ASSERT_TRUE(receiver.IsAlive());
  CQxBlockingSender a(name, 20000), b(name, 20000);
  ASSERT_EQ(a.OpenConnection(2000), QXCOMM_OK);
  ASSERT_EQ(b.OpenConnection(2000), QXCOMM_OK);
  constexpr unsigned long kEach = 200;
  std::thread second([&] {
    for (unsigned long i = 0; i < kEach; ++i) EXPECT_EQ(b.Send(Numbered(1000 + i), 10000), QXCOMM_OK);
  });
  for (unsigned long i = 0; i < kEach; ++i) EXPECT_EQ(a.Send(Numbered(i), 10000), QXCOMM_OK);
  second.join();
  ASSERT_TRUE(got.WaitFor(2 * kEach));
  unsigned long next_a = 0, next_b = 1000;
  for (auto& m : got.messages) {
    unsigned long& next = m->GetFunctionID() < 1000 ? next_a : next_b;
    EXPECT_EQ(m->GetFunctionID(), next);
    ++next;
  }
  EXPECT_EQ(next_a, kEach);
  EXPECT_EQ(next_b, 1000 + kEach);
}

TEST(PipeChannelTest, LargeBodiesArriveWhole) {
  Collector got;
  CQxString name = UniqueChannel("large");
  CQxNonBlockingReceiver receiver(name, &Collector::Receive, &got, 1, 20000);
  CQxBlockingSender sender(name, 20000);
  ASSERT_EQ(sender.OpenConnection(2000), QXCOMM_OK);
  CQxMessage big(4000);
  std::string bytes(300000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  big.write(bytes.data(), static_cast<unsigned long>(bytes.size()));
  ASSERT_EQ(sender.Send(big, 10000), QXCOMM_OK);
  ASSERT_TRUE(got.WaitFor(1));
  EXPECT_EQ(got.messages[0]->Body(), bytes);
}

TEST(PipeChannelTest, SecondReceiverOfANameIsNotAlive) {
  Collector got;
  CQxString name = UniqueChannel("twice");
  CQxNonBlockingReceiver first(name, &Collector::Receive, &got, 1, 20000);
  CQxNonBlockingReceiver second(name, &Collector::Receive, &got, 1, 20000);
  EXPECT_TRUE(first.IsAlive());
  EXPECT_FALSE(second.IsAlive());
  EXPECT_EQ(second.Start(), 0u);
}

TEST(PipeChannelTest, OpeningWithoutReceiverTimesOutAndSendingFails) {
  CQxBlockingSender sender(UniqueChannel("nobody"), 20000);
  EXPECT_EQ(sender.OpenConnection(30), QXCOMM_PENDING);
  EXPECT_EQ(sender.Send(Numbered(1), 100), QXCOMM_CLOSED);
}

// A send that must connect first while the receiver's one free connection is taken (a burst of
// senders, a client's new receiver taken by the broker's new sender) waits for it to come free rather
// than taking the receiver for gone.
TEST(PipeChannelTest, SendingToABusyReceiverWaitsForAFreeConnection) {
  const CQxString name = UniqueChannel("busy");
  const std::string path = QxPipePath(name);
  const HANDLE instance = CreateNamedPipeA(path.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 20000, 0, nullptr);
  ASSERT_NE(instance, INVALID_HANDLE_VALUE);
  const HANDLE other = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  CQxBlockingSender sender(name, 20000);
  std::atomic<int> result{-1};
  std::thread sending([&] { result = sender.Send(Numbered(7), 10000); });
  Sleep(200);  // the send meets the taken connection
  CloseHandle(other);
  DisconnectNamedPipe(instance);
  OVERLAPPED connected{};
  connected.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!ConnectNamedPipe(instance, &connected) && GetLastError() == ERROR_IO_PENDING)
    WaitForSingleObject(connected.hEvent, 10000);
  sending.join();
  CloseHandle(connected.hEvent);
  EXPECT_EQ(result.load(), QXCOMM_OK);
  CloseHandle(instance);
}

TEST(PipeChannelTest, SenderSeesTheReceiverGoAndTheReceiverSeesTheSenderGo) {
  Collector got;
  CQxString name = UniqueChannel("gone");
  auto receiver = std::make_unique<CQxNonBlockingReceiver>(name, &Collector::Receive, &got, 1, 20000);
  auto sender = std::make_unique<CQxBlockingSender>(name, 20000);
  ASSERT_EQ(sender->OpenConnection(2000), QXCOMM_OK);
  ASSERT_EQ(sender->Send(Numbered(1), 2000), QXCOMM_OK);
  ASSERT_TRUE(got.WaitFor(1));
  EXPECT_TRUE(receiver->IsConnected());
  EXPECT_FALSE(receiver->WasClosed());
  sender.reset();
  for (int i = 0; i < 500 && !receiver->WasClosed(); ++i) Sleep(10);
  EXPECT_TRUE(receiver->WasClosed());

  CQxBlockingSender late(name, 20000);
  ASSERT_EQ(late.OpenConnection(2000), QXCOMM_OK);
  receiver.reset();
  QXCOMMRETVAL result = QXCOMM_OK;
  for (int i = 0; i < 3 && result == QXCOMM_OK; ++i) result = late.Send(Numbered(2), 2000);
  EXPECT_EQ(result, QXCOMM_CLOSED);
}

// A malformed frame closes the connection it came on; other connections go on.
TEST(PipeChannelTest, MalformedFrameClosesOnlyItsConnection) {
  Collector got;
  CQxString name = UniqueChannel("malformed");
  CQxNonBlockingReceiver receiver(name, &Collector::Receive, &got, 1, 20000);
  CQxBlockingSender good(name, 20000);
  ASSERT_EQ(good.OpenConnection(2000), QXCOMM_OK);

  std::string path = QxPipePath(name);
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 500 && raw == INVALID_HANDLE_VALUE; ++i) {
    raw = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (raw == INVALID_HANDLE_VALUE) WaitNamedPipeA(path.c_str(), 20);  // the next instance is on its way
  }
  ASSERT_NE(raw, INVALID_HANDLE_VALUE);
  const char garbage[] = "not a frame at all";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(raw, garbage, sizeof(garbage), &written, nullptr));
  // The receiver drops the connection: further writes fail.
  BOOL ok = TRUE;
  for (int i = 0; i < 500 && ok; ++i) {
    ok = WriteFile(raw, garbage, sizeof(garbage), &written, nullptr);
    if (ok) Sleep(10);
  }
  EXPECT_FALSE(ok);
  CloseHandle(raw);

  EXPECT_EQ(good.Send(Numbered(5), 2000), QXCOMM_OK);
  ASSERT_TRUE(got.WaitFor(1));
  EXPECT_EQ(got.messages[0]->GetFunctionID(), 5u);
  EXPECT_EQ(got.Count(), 1u);
}

struct SelfDeleting {
  CQxNonBlockingReceiver* receiver = nullptr;
  Collector done;
  static unsigned long Receive(void* context, CQxMessage* message) {
    auto* self = static_cast<SelfDeleting*>(context);
    delete self->receiver;  // must not wait for its own thread
    self->receiver = nullptr;
    return Collector::Receive(&self->done, message);
  }
};

TEST(PipeChannelTest, ReceiverCanBeDeletedFromItsOwnCallback) {
  SelfDeleting test;
  CQxString name = UniqueChannel("self");
  test.receiver = new CQxNonBlockingReceiver(name, &SelfDeleting::Receive, &test, 1, 20000);
  CQxBlockingSender sender(name, 20000);
  ASSERT_EQ(sender.OpenConnection(2000), QXCOMM_OK);
  ASSERT_EQ(sender.Send(Numbered(1), 2000), QXCOMM_OK);
  ASSERT_TRUE(test.done.WaitFor(1));
  EXPECT_EQ(test.receiver, nullptr);
}

TEST(PipeChannelTest, ReceiverStartedLaterDeliversWhatWaited) {
  Collector got;
  CQxString name = UniqueChannel("later");
  CQxNonBlockingReceiver receiver(name, &Collector::Receive, &got, 0, 20000);
  CQxBlockingSender sender(name, 20000);
  ASSERT_EQ(sender.OpenConnection(2000), QXCOMM_OK);
  ASSERT_EQ(sender.Send(Numbered(3), 2000), QXCOMM_OK);
  EXPECT_EQ(got.Count(), 0u);
  ASSERT_EQ(receiver.Start(), 1u);
  ASSERT_TRUE(got.WaitFor(1));
  EXPECT_EQ(got.messages[0]->GetFunctionID(), 3u);
}

TEST(PipeChannelTest, MessageSentJustBeforeClosingArrives) {
  Collector got;
  CQxString name = UniqueChannel("closing");
  CQxNonBlockingReceiver receiver(name, &Collector::Receive, &got, 1, 20000);
  for (unsigned long i = 0; i < 5; ++i) {
    CQxBlockingSender sender(name, 20000);
    ASSERT_EQ(sender.OpenConnection(2000), QXCOMM_OK);
    ASSERT_EQ(sender.Send(Numbered(i), 2000), QXCOMM_OK);
  }
  ASSERT_TRUE(got.WaitFor(5));
}

// Opens a raw connection to the channel's pipe, waiting for a free instance; INVALID_HANDLE_VALUE when none came.
HANDLE ConnectRaw(const CQxString& name) {
  const std::string path = QxPipePath(name);
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 500 && raw == INVALID_HANDLE_VALUE; ++i) {
    raw = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (raw == INVALID_HANDLE_VALUE) WaitNamedPipeA(path.c_str(), 20);
  }
  return raw;
}

// Whether the receiver has dropped a raw connection: even an empty write fails once it has (a
// write of data would count as activity and soon as a malformed frame).
bool IsDropped(HANDLE raw) {
  const char byte = 0;
  DWORD written = 0;
  return !WriteFile(raw, &byte, 0, &written, nullptr);
}

// Connections beyond the bound close the oldest; idle ones close after the idle time; a sender that
// sends at once is read all the same.
TEST(PipeChannelTest, BoundedReceiverClosesTheOldestAndIdleConnections) {
  Collector got;
  const CQxString name = UniqueChannel("bounded");
  CQxReceiverOptions options;
  options.max_connections = 3;
  options.idle_ms = 1000;
  CQxNonBlockingReceiver receiver(name, &Collector::Receive, &got, 1, 20000, options);
  std::vector<HANDLE> raw;
  for (int i = 0; i < 5; ++i) {
    raw.push_back(ConnectRaw(name));
    ASSERT_NE(raw.back(), INVALID_HANDLE_VALUE) << i;
  }
  // The first two made room for the last two; the newest three are read.
  bool first_dropped = false;
  for (int i = 0; i < 500 && !first_dropped; ++i, Sleep(10)) first_dropped = IsDropped(raw[0]) && IsDropped(raw[1]);
  EXPECT_TRUE(first_dropped);
  EXPECT_FALSE(IsDropped(raw[4]));
  CQxBlockingSender sender(name, 20000);
  ASSERT_EQ(sender.OpenConnection(2000), QXCOMM_OK);
  ASSERT_EQ(sender.Send(Numbered(7), 2000), QXCOMM_OK);
  ASSERT_TRUE(got.WaitFor(1));
  EXPECT_EQ(got.messages[0]->GetFunctionID(), 7u);
  // Idle ones go after the idle time.
  bool all_dropped = false;
  for (int i = 0; i < 500 && !all_dropped; ++i, Sleep(10)) all_dropped = IsDropped(raw[3]) && IsDropped(raw[4]);
  EXPECT_TRUE(all_dropped);
  for (HANDLE h : raw) CloseHandle(h);
}

struct CloseReports {
  Collector messages;
  std::atomic<int> closes{0};
  static unsigned long Receive(void* context, CQxMessage* message) {
    auto* self = static_cast<CloseReports*>(context);
    if (message) return Collector::Receive(&self->messages, message);
    ++self->closes;
    return 1;
  }
};

// A receiver told to report closing calls its callback with a null message once no sender is
// connected any more, after what they sent.
TEST(PipeChannelTest, ReceiverReportsThatItsLastSenderWent) {
  CloseReports got;
  const CQxString name = UniqueChannel("report");
  CQxReceiverOptions options;
  options.report_close = true;
  CQxNonBlockingReceiver receiver(name, &CloseReports::Receive, &got, 1, 20000, options);
  auto first = std::make_unique<CQxBlockingSender>(name, 20000);
  CQxBlockingSender second(name, 20000);
  ASSERT_EQ(first->OpenConnection(2000), QXCOMM_OK);
  ASSERT_EQ(second.OpenConnection(2000), QXCOMM_OK);
  ASSERT_EQ(first->Send(Numbered(1), 2000), QXCOMM_OK);
  // Both are read, so both connections were accepted before the first goes.
  ASSERT_EQ(second.Send(Numbered(2), 2000), QXCOMM_OK);
  ASSERT_TRUE(got.messages.WaitFor(2));
  first.reset();
  Sleep(200);  // a report would come now, while the second sender is still there
  EXPECT_EQ(got.closes, 0);
  second.CloseConnection();
  for (int i = 0; i < 500 && got.closes == 0; ++i) Sleep(10);
  EXPECT_EQ(got.closes, 1);
  EXPECT_TRUE(receiver.WasClosed());
}

// A sender that connects and goes before the receiver took its connection (a loaded receiver, a
// program killed at once) is reported gone as well.
TEST(PipeChannelTest, ReceiverReportsASenderThatWentBeforeItsConnectionWasTaken) {
  CloseReports got;
  const CQxString name = UniqueChannel("early");
  CQxReceiverOptions options;
  options.report_close = true;
  CQxNonBlockingReceiver receiver(name, &CloseReports::Receive, &got, 0, 20000, options);
  // A sender's process that ended: its end of the pipe closed without a flush.
  const HANDLE sender = CreateFileA(QxPipePath(name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(sender, INVALID_HANDLE_VALUE);
  CloseHandle(sender);
  ASSERT_EQ(receiver.Start(), 1u);
  for (int i = 0; i < 500 && got.closes == 0; ++i) Sleep(10);
  EXPECT_EQ(got.closes, 1);
  EXPECT_TRUE(receiver.WasClosed());
}

}  // namespace
