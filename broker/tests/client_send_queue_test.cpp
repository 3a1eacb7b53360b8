// The broker's sender to a client over real pipes: a client that never reads costs the broker no
// waiting, what it leaves unread stays within the bound, a client that reads gets every message in
// order, and a client that listens again on a new receiver gets the next one there.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "broker/broker_channels.h"
#include "broker/client_send_queue.h"

namespace {

constexpr unsigned long kWriteTimeoutMs = 10000;

// A client's receiving end; its first callback waits until released, so nothing more is read meanwhile.
struct Client {
  explicit Client(const std::string& name, bool stall)
      : release(CreateEventA(nullptr, TRUE, stall ? FALSE : TRUE, nullptr)),
        receiver(CQxString(name), &OnMessage, this, 1, 20000) {}
  ~Client() { CloseHandle(release); }
  static unsigned long OnMessage(void* context, CQxMessage* message) {
    auto* client = static_cast<Client*>(context);
    WaitForSingleObject(client->release, INFINITE);
    unsigned long sequence = 0;
    *message >> sequence;
    delete message;
    std::lock_guard<std::mutex> lock(client->mutex);
    client->got.push_back(sequence);
    return 1;
  }
  std::vector<unsigned long> Got() {
    std::lock_guard<std::mutex> lock(mutex);
    return got;
  }
  bool WaitFor(std::size_t count) {
    for (int i = 0; i < 1000 && Got().size() < count; ++i) Sleep(10);
    return Got().size() >= count;
  }
  HANDLE release;
  std::mutex mutex;
  std::vector<unsigned long> got;
  CQxNonBlockingReceiver receiver;
};

std::string ChannelName(const char* what) {
  return std::string("sendqueue.") + what + "." + std::to_string(GetCurrentProcessId());
}

CQxMessage Numbered(unsigned long sequence) {
  CQxMessage m(4000);
  m.SetFunctionID(21);
  m << sequence;
  m << CQxString(std::string(1000, 'x'));
  return m;
}

TEST(ClientSendQueueTest, ClientThatNeverReadsHoldsUpNothing) {
  const std::string name = ChannelName("stalled");
  Client client(name, true);
  BrokerSystemChannels channels;
  std::unique_ptr<CQxSenderBase> sender = channels.MakeSender(CQxString(name));
  ASSERT_EQ(sender->OpenConnection(2000), QXCOMM_OK);
  std::vector<unsigned long> accepted;
  ULONGLONG start = GetTickCount64();
  constexpr unsigned long kMessages = 2000;  // about 2.5 MB: past the pipe and past the bound
  for (unsigned long i = 0; i < kMessages; ++i)
    if (sender->Send(Numbered(i), kWriteTimeoutMs) == QXCOMM_OK) accepted.push_back(i);
  ULONGLONG took_ms = GetTickCount64() - start;
  EXPECT_LT(took_ms, 2000u) << "sends waited for a client that does not read";
  EXPECT_LT(accepted.size(), kMessages) << "nothing was dropped: the queue has no bound";
  EXPECT_GT(accepted.size(), 100u);
  auto* queue = dynamic_cast<ClientSendQueue*>(sender.get());
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->GetDroppedCount(), kMessages - accepted.size());

  SetEvent(client.release);  // the client reads again: what was accepted arrives, in order
  EXPECT_TRUE(client.WaitFor(accepted.size()));
  EXPECT_EQ(client.Got(), accepted);
}

TEST(ClientSendQueueTest, ReadingClientGetsEverythingInOrderAndAbsentOneFailsAtOnce) {
  const std::string name = ChannelName("reading");
  Client client(name, false);
  BrokerSystemChannels channels;
  std::unique_ptr<CQxSenderBase> sender = channels.MakeSender(CQxString(name));
  std::vector<unsigned long> sent;
  for (unsigned long i = 0; i < 300; ++i) {
    ASSERT_EQ(sender->Send(Numbered(i), kWriteTimeoutMs), QXCOMM_OK) << i;
    sent.push_back(i);
  }
  EXPECT_TRUE(client.WaitFor(sent.size()));
  EXPECT_EQ(client.Got(), sent);

  std::unique_ptr<CQxSenderBase> nobody = channels.MakeSender(CQxString(ChannelName("absent")));
  ULONGLONG start = GetTickCount64();
  EXPECT_EQ(nobody->Send(Numbered(0), kWriteTimeoutMs), QXCOMM_CLOSED);
  EXPECT_LT(GetTickCount64() - start, 1000u);
}

// A client that registered again drops its receiver and listens on a new one of the same name: the
// message that finds the first one gone reaches the new one. Once nobody listens, the queue closes.
TEST(ClientSendQueueTest, ClientThatListensAgainGetsTheNextMessageOnItsNewReceiver) {
  const std::string name = ChannelName("again");
  BrokerSystemChannels channels;
  std::unique_ptr<CQxSenderBase> sender = channels.MakeSender(CQxString(name));
  auto first = std::make_unique<Client>(name, false);
  ASSERT_EQ(sender->Send(Numbered(0), kWriteTimeoutMs), QXCOMM_OK);
  ASSERT_TRUE(first->WaitFor(1));
  first.reset();
  auto second = std::make_unique<Client>(name, false);
  ASSERT_EQ(sender->Send(Numbered(1), kWriteTimeoutMs), QXCOMM_OK);
  EXPECT_TRUE(second->WaitFor(1)) << "the message was lost with the first receiver";
  EXPECT_EQ(second->Got(), std::vector<unsigned long>{1});

  second.reset();
  EXPECT_EQ(sender->Send(Numbered(2), kWriteTimeoutMs), QXCOMM_OK);  // queued; its write finds nobody
  for (int i = 0; i < 1000 && sender->IsConnected(); ++i) Sleep(10);
  EXPECT_FALSE(sender->IsConnected());
  EXPECT_EQ(sender->Send(Numbered(3), kWriteTimeoutMs), QXCOMM_CLOSED);
}

}  // namespace
