// The audio sender: connect retries and their limit, the time-stamp sequence, the bodies of the four
// messages, a failed send, a stream whose reader went, and the channel a name chooses.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/server/audio_sender.h"
#include "protocols/testing/protocol_printers.h"
#include "testing/registry_root.h"
#include "testing/message_pump.h"

namespace {

// A channel that answers OpenConnection from a script and keeps what is sent.
class ScriptedChannel : public CQxSenderBase {
 public:
  // The sent list is borrowed and must outlive the channel; the script is the channel's own copy.
  ScriptedChannel(std::deque<QXCOMMRETVAL> opens, std::vector<CQxMessage>* sent)
      : CQxSenderBase("scripted"), m_opens(std::move(opens)), m_sent(sent) {}
  // Takes one scripted answer per attempt and reports success once the script is used up, so nine
  // pending answers mean that the tenth attempt connects.
  QXCOMMRETVAL OpenConnection(unsigned long) override {
    const QXCOMMRETVAL result = m_opens.empty() ? QXCOMM_OK : m_opens.front();
    if (!m_opens.empty()) m_opens.pop_front();
    return result;
  }
  // A failing send keeps no message, so the list holds only what got through.
  QXCOMMRETVAL Send(const CQxMessage& message, unsigned long) override {
    if (m_fail) return QXCOMM_CLOSED;
    m_sent->push_back(message);
    return QXCOMM_OK;
  }
  void CloseConnection() override {}
  bool IsConnected() const override { return true; }
  unsigned long GetKind() const override { return QXCHANNEL_PIPE; }
  bool m_fail = false;

 private:
  std::deque<QXCOMMRETVAL> m_opens;
  std::vector<CQxMessage>* m_sent;
};

// The sender takes ownership of the channel. The raw pointer handed out through channel is fetched
// before the move and is valid only while the sender lives.
std::unique_ptr<CQxAudioSender> MakeSender(std::deque<QXCOMMRETVAL> opens, std::vector<CQxMessage>* sent,
                                           ScriptedChannel** channel = nullptr) {
  auto scripted = std::make_unique<ScriptedChannel>(std::move(opens), sent);
  if (channel) *channel = scripted.get();
  return std::make_unique<CQxAudioSender>("ch", 1, std::move(scripted), 10);
}

TEST(AudioSenderTest, ConnectRetriesUntilTheTenthAttempt) {
  std::vector<CQxMessage> sent;
  struct Case {
    std::deque<QXCOMMRETVAL> opens;
    unsigned long error;  // 0: connects
  } cases[] = {
      {{QXCOMM_OK}, 0},
      {std::deque<QXCOMMRETVAL>(9, QXCOMM_PENDING), 0},
      {std::deque<QXCOMMRETVAL>(10, QXCOMM_PENDING), kQxSenderNotConnected},
      {{QXCOMM_PENDING, QXCOMM_CLOSED}, kQxSenderRefused},
      {{QXCOMM_FAILED}, kQxSenderRefused},
  };
  for (const Case& c : cases) {
    unsigned long error = 0;
    const DWORD started = GetTickCount();
    try {
      // Connecting happens during construction, so a refusal arrives here as an exception. The new
      // sender is a temporary and is gone again at the end of the statement.
      MakeSender(c.opens, &sent);
    } catch (const CQxException& e) {
      error = e.GetErrorCode();
    }
    EXPECT_EQ(error, c.error) << c.opens.size();
    // Nine pending answers force nine waits before the tenth attempt. The bound of 850 ms asks for
    // about 94 ms per wait on average, which leaves room for the coarse steps of GetTickCount.
    if (c.opens.size() == 9) {
      EXPECT_GE(GetTickCount() - started, 850u);
    }
  }
}

TEST(AudioSenderTest, OneTimeStampAfterCreationAndAfterEachStop) {
  std::vector<CQxMessage> sent;
  auto sender = MakeSender({}, &sent);
  // A suppressed time stamp still returns 1: the caller cannot tell it from a sent one, and only
  // the message list shows the difference.
  for (unsigned long t : {1, 2, 3}) EXPECT_EQ(sender->PutTimestamp(t), 1u);
  EXPECT_EQ(sender->PutStop(7), 1u);
  for (unsigned long t : {4, 5}) EXPECT_EQ(sender->PutTimestamp(t), 1u);
  // Six calls leave three messages: stamp 1, the stop, and stamp 4. Stamps 2, 3 and 5 are dropped
  // because a stamp has already gone out since creation or the last stop.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(QXAUDIO_STREAM_MESSAGE(sent[0].GetFunctionID()), QXAUDIO_STREAM_TIMESTAMP);
  EXPECT_EQ(QXAUDIO_STREAM_MESSAGE(sent[1].GetFunctionID()), QXAUDIO_STREAM_STOP);
  EXPECT_EQ(QXAUDIO_STREAM_MESSAGE(sent[2].GetFunctionID()), QXAUDIO_STREAM_TIMESTAMP);
  CQxAudioTimestamp first, second;
  sent[0] >> first;
  sent[2] >> second;
  EXPECT_EQ(first.GetTime(), 1u);
  EXPECT_EQ(second.GetTime(), 4u);
}

TEST(AudioSenderTest, BodiesReadBackAndAFailedSendIsError17) {
  std::vector<CQxMessage> sent;
  ScriptedChannel* channel = nullptr;
  auto sender = MakeSender({}, &sent, &channel);
  CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
  data.SetData("abcdef", 6);
  EXPECT_EQ(sender->PutData(data), 1u);
  EXPECT_EQ(sender->PutEOS(99), 1u);
  ASSERT_EQ(sent.size(), 2u);
  CQxAudioData back;
  sent[0] >> back;
  EXPECT_EQ(std::string(back.GetData(), back.GetLength()), "abcdef");
  CQxAudioEOS eos;
  EXPECT_NO_THROW(sent[1] >> eos);
  // Nothing may be left over, or the writer and the reader of the end-of-stream body would
  // disagree about its layout.
  EXPECT_EQ(sent[1].Remaining(), 0u);
  channel->m_fail = true;
  EXPECT_EQ(sender->PutData(data), 0u);
  EXPECT_EQ(sender->GetErrorCode(), kQxSenderSendFailed);
  channel->m_fail = false;
  // The sender does not hold on to a failure by itself: as soon as the channel accepts messages
  // again, the next block goes through.
  EXPECT_EQ(sender->PutData(data), 1u);
}

// What a pipe receiver got, by function id; filled on its reader threads.
struct ReceivedIds {
  std::mutex lock;
  std::vector<unsigned long> ids;
  // Runs on the receiver's threads, hence the lock. The callback owns the message and must delete
  // it; context is the ReceivedIds given to the receiver.
  static unsigned long Take(void* context, CQxMessage* message) {
    auto* self = static_cast<ReceivedIds*>(context);
    std::lock_guard<std::mutex> hold(self->lock);
    self->ids.push_back(message->GetFunctionID());
    delete message;
    return 0;
  }
  // Returns a copy made under the lock, so the test can examine it while reader threads go on
  // appending.
  std::vector<unsigned long> Ids() {
    std::lock_guard<std::mutex> hold(lock);
    return ids;
  }
};

// A recognizer connects its channel anew for each listening cycle, while the recorder of the last cycle
// may still be sending: once the reader of a stream has gone, the rest of that stream goes nowhere, not
// to the channel's next reader.
TEST(AudioSenderTest, AStreamEndsWithItsReader) {
  // The process id keeps test processes that run at the same time off each other's pipe.
  const CQxString name(("audio.sender." + std::to_string(GetCurrentProcessId())).c_str());
  // Declared before the receivers, so the lists are destroyed after the receivers that write to
  // them.
  ReceivedIds first_ids, next_ids;
  auto first = std::make_unique<CQxNonBlockingReceiver>(name, &ReceivedIds::Take, &first_ids, 1, 100000);
  ASSERT_TRUE(first->IsAlive());
  CQxAudioSender sender(name, 1, std::make_unique<CQxBlockingSender>(name, kQxSenderPipeCapacity), 5000);
  CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
  data.SetData("abcdef", 6);
  ASSERT_EQ(sender.PutData(data), 1u);
  // The first block must have arrived before the reader goes; this proves that the stream was
  // working and that the later failures come from the loss of its reader.
  ASSERT_TRUE(QxPumpUntil([&] { return first_ids.Ids().size() == 1; }, 5000));
  first.reset();

  CQxNonBlockingReceiver next(name, &ReceivedIds::Take, &next_ids, 1, 100000);
  ASSERT_TRUE(next.IsAlive());
  // A reader is listening under the same name again, so a sender that reconnected on failure would
  // succeed here. The second attempt shows that the first failure did not prompt a reconnect
  // either.
  EXPECT_EQ(sender.PutData(data), 0u);
  EXPECT_EQ(sender.PutData(data), 0u);
  EXPECT_EQ(sender.PutEOS(0), 0u);
  EXPECT_EQ(sender.PutStop(0), 0u);
  EXPECT_EQ(sender.GetErrorCode(), kQxSenderSendFailed);
  // The next recorder's stream, after whatever the last one sent.
  CQxAudioSender again(name, 1, std::make_unique<CQxBlockingSender>(name, kQxSenderPipeCapacity), 5000);
  ASSERT_EQ(again.PutEOS(0), 1u);
  ASSERT_TRUE(QxPumpUntil([&] { return !next_ids.Ids().empty() && next_ids.Ids().back() == QXAUDIO_STREAM_EOS; },
                          5000));
  // Exactly one id is expected: a block, end of stream or stop that leaked from the old sender
  // would stand before it.
  EXPECT_EQ(next_ids.Ids(), std::vector<unsigned long>{QXAUDIO_STREAM_EOS});
}

TEST(AudioSenderTest, AMalformedDataBodyIsRefused) {
  CQxMessage message;
  message << 3ul << 1000ul;  // claims 1000 bytes, holds none
  CQxAudioData data;
  EXPECT_THROW(message >> data, CQxSeriousException);
}

class AudioSenderChannelTest : public QxRegistryRootTest {};

TEST_F(AudioSenderChannelTest, SocketOutputsOnlyToRecognizerHosts) {
  EXPECT_TRUE(QxIsRecognizerHost("127.0.0.1"));
  EXPECT_FALSE(QxIsRecognizerHost("10.1.2.3"));
  try {
    // The refusal must come from the constructor. Without the failure recorded after it, a sender
    // that was created normally would let the test pass unnoticed.
    CQxAudioSender sender("10.1.2.3", 1, 1);
    ADD_FAILURE() << "a socket output to a host that is not a recognizer";
  } catch (const CQxException& e) {
    EXPECT_EQ(e.GetErrorCode(), kQxSenderRefused);
  }
}

TEST_F(AudioSenderChannelTest, TheDirectChannelStaysOpenForTheNextSender) {
  std::vector<unsigned long> ids;
  // The lambda captures nothing so that it can serve as a plain callback; the list reaches it
  // through context. It deletes the message, as ReceivedIds::Take does.
  CQxDirectReceiver receiver("audio.direct", [](void* context, CQxMessage* m) -> unsigned long {
    static_cast<std::vector<unsigned long>*>(context)->push_back(m->GetFunctionID());
    delete m;
    return 0;
  }, &ids);
  // The direct sender is shared by the whole process while the receiver is local to this test, so
  // it must be detached again at the end, or later tests would reach a destroyed object.
  QxRecorderDirectSender().SetReceiver(&receiver);
  {
    // The block ends this sender's life before the next one is made; its destruction must leave
    // the shared channel usable.
    CQxAudioSender sender("audio.direct", 1, 0);
    EXPECT_EQ(sender.PutEOS(0), 1u);
  }
  CQxAudioSender again("audio.direct", 1, 0);
  EXPECT_EQ(again.PutStop(0), 1u);
  // Checked without waiting, since the direct channel runs the callback within the Put call.
  EXPECT_EQ(ids, (std::vector<unsigned long>{QXAUDIO_STREAM_EOS, QXAUDIO_STREAM_STOP}));
  QxRecorderDirectSender().SetReceiver(nullptr);
}

TEST(AudioSenderNameTest, AnEmptyNameIsTheDefaultChannel) {
  EXPECT_EQ(CQxAudioSender::MakeChannelName(""), QXCreateCommChannelName("AUDIOSERVER", "RECOGNIZER"));
  // Leading blanks are stripped from a given name, which otherwise stays as it is.
  EXPECT_EQ(CQxAudioSender::MakeChannelName("  rec"), CQxString("rec"));
}

}  // namespace
