// Audio through the pipe channel and the in-process direct channel into the queue and, on the
// recognizer thread, out to the running manager; connection status values; a receiver that cannot
// start; and how fast the engine lets its thread go.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "recognition/engine/tests/engine_fixture.h"

namespace {

using AudioReceivers = EngineTest;

// Pipe names are shared across the machine, so the process id keeps simultaneous test runs apart.
CQxString ChannelName(const char* what) {
  return CQxString(std::string("rcgtest.") + what + "." + std::to_string(GetCurrentProcessId()));
}

// Sends count audio data messages (id 1, body the sequence number) and an end of stream (2).
void SendStream(CQxSenderBase& sender, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) {
    CQxMessage data(16);
    data.SetFunctionID(QXAUDIO_STREAM_DATA);
    data << i;
    // A failed ASSERT leaves only this helper; the calling test still goes on to its next step.
    ASSERT_EQ(sender.Send(data, 5000), QXCOMM_OK);
  }
  CQxMessage end(0);
  end.SetFunctionID(QXAUDIO_STREAM_EOS);
  ASSERT_EQ(sender.Send(end, 5000), QXCOMM_OK);
}

// The manager got count data messages in order, then the end of stream, all as audio entries.
void ExpectStream(RecordingManager& manager, unsigned long count) {
  // The end of stream is an entry too: 50 data messages make 51 entries.
  ASSERT_TRUE(manager.WaitForEntries(count + 1));
  std::vector<RecordingManager::Entry> entries = manager.Entries();
  // Catches surplus entries and keeps the indexing below within bounds.
  ASSERT_EQ(entries.size(), count + 1);
  for (unsigned long i = 0; i <= count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].kind, static_cast<unsigned long>(QX_RCG_AUDIO));
    EXPECT_EQ(entries[i].id, i < count ? 1u : 2u);
    if (i < count) {
      CQxMessage m;
      m.SetBody(entries[i].body);
      // No sequence number sent here equals this start value, so a read that stored nothing fails
      // the check instead of passing as 0.
      unsigned long sequence = 0xdeadbeef;
      m >> sequence;
      EXPECT_EQ(sequence, i);
    }
  }
}

TEST_F(AudioReceivers, PipeChannelReachesTheRunningManager) {
  // Queued entries go to the manager that is running, so the flag is set before the thread starts.
  dictation_manager->m_running = true;
  StartThread();
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_NO_RECEIVER));
  const CQxString name = ChannelName("pipe");
  ASSERT_EQ(Engine().ConnectAudioSource(name, 0), 1u);
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_CHANNEL_WAITING));
  CQxBlockingSender sender(name, kQxAudioChannelCapacity);
  ASSERT_EQ(sender.OpenConnection(5000), QXCOMM_OK);
  SendStream(sender, 50);
  ExpectStream(*dictation_manager, 50);
  // Checked only after the stream has arrived, which proves that the receiver has served the
  // connection.
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_CHANNEL_CONNECTED));
  EXPECT_TRUE(m_outbox.WaitForId(QXRCG_IDLE)) << "the queue ran empty";
  EXPECT_GE(dictation_manager->m_idle_marks.load(), 1u);
}

TEST_F(AudioReceivers, DirectChannelReachesTheRunningCommandManager) {
  // The setting is written before MakeEngine, so that the engine made there finds direct mode on;
  // the non-null direct sender confirms it.
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), broker;
  ASSERT_TRUE(root.OpenSubKey(kQxBrokerKey, broker, 1));
  broker.SetValue(kQxUseDirectTelvanValue, 1ul);
  MakeEngine();
  ASSERT_NE(m_dictation->GetDirectAudioSender(), nullptr);
  // Only the command manager runs, so the empty dictation list at the end shows that audio follows
  // the running manager.
  command_manager->m_running = true;
  StartThread();
  ASSERT_EQ(Engine().ConnectAudioSource(ChannelName("direct"), 0), 1u);
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_DIRECT));
  SendStream(*m_dictation->GetDirectAudioSender(), 30);
  ExpectStream(*command_manager, 30);
  EXPECT_TRUE(dictation_manager->Entries().empty());
}

TEST_F(AudioReceivers, ReceiverThatCannotStartIsReportedAndLeavesNone) {
  const CQxString name = ChannelName("taken");
  // Holds the channel name first, so that the engine's receiver of the same name cannot start.
  CQxNonBlockingReceiver owner(name, [](void*, CQxMessage* m) -> unsigned long { delete m; return 1; }, nullptr, 1,
                               1000);
  ASSERT_TRUE(owner.IsAlive());
  // Queues one entry without a receiver. The length of 0 below shows that the flush happens even
  // when connecting fails.
  CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, 0));
  EXPECT_EQ(Engine().ConnectAudioSource(name, 0), 0u);
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_NO_RECEIVER));
  EXPECT_EQ(Engine().GetSyncFifoLength(), 0u) << "connecting flushes the queue";
  // The ending .invalid is reserved and never resolves, so the result does not depend on the
  // network.
  EXPECT_EQ(Engine().ConnectAudioSource("no-such-host.invalid", 1), 0u) << "a peer that does not resolve";
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_NO_RECEIVER));
}

TEST_F(AudioReceivers, TeardownEndsAWaitingThreadWithinAPollAndAWait) {
  StartThread();
  ASSERT_TRUE(Engine().GetThread()->IsAlive());
  // Gives the thread time to enter its wait, the state in which the teardown should find it.
  Sleep(50);
  const DWORD start = GetTickCount();
  // The command server goes first, because the dictation server deletes the engine it borrows.
  m_command.reset();
  m_dictation.reset();
  // One wait of 500 ms and one poll step of 100 ms make 600 ms, so the bound leaves twice that.
  // The unsigned subtraction stays right when the tick count wraps.
  EXPECT_LT(GetTickCount() - start, 1200u);
}

TEST_F(AudioReceivers, ThreadGoesOnAfterAManagerEndsIt) {
  // A manager that asks the thread to end: the engine's teardown must still free everything.
  class EndingManager : public RecordingManager {
    // A result of 0 ends the recognizer thread, so the engine is later torn down with its thread
    // already finished.
    unsigned long OnFifoEntry(unsigned long kind, CQxMessage* message) override {
      RecordingManager::OnFifoEntry(kind, message);
      return 0;
    }
  };
  // The engine takes ownership below; this plain pointer is only for looking at the manager while
  // the engine holds it.
  auto* manager = new EndingManager;
  manager->m_running = true;
  Engine().InstallManagers(std::unique_ptr<CQxEngineManagerSeam>(manager), nullptr);
  StartThread();
  CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, 0));
  ASSERT_TRUE(manager->WaitForEntries(1));
  // The entry is recorded before the handler returns, so the thread may still be alive here; it
  // gets up to 100 times 20 ms, about 2 seconds, to end.
  for (int i = 0; i < 100 && Engine().GetThread()->IsAlive(); ++i) Sleep(20);
  EXPECT_FALSE(Engine().GetThread()->IsAlive());
}

}  // namespace

namespace {

// A message that counts its deletions.
class CountedMessage : public CQxMessage {
 public:
  explicit CountedMessage(std::atomic<int>* deleted) : CQxMessage(16), m_deleted(deleted) {
    SetFunctionID(QXAUDIO_STREAM_DATA);
  }
  // The base destructor is virtual, so a delete through a CQxMessage pointer is counted too. The
  // counter is atomic because the recognizer thread may do the deleting while the test reads it.
  ~CountedMessage() override { ++*m_deleted; }
  std::atomic<int>* m_deleted;
};

// A running manager whose entry handler throws a kernel exception.
class ThrowingEntryManager : public RecordingManager {
 public:
  // Records the entry before throwing, so WaitForEntries can return while the message is not yet
  // freed or the error not yet reported.
  unsigned long OnFifoEntry(unsigned long kind, CQxMessage* message) override {
    RecordingManager::OnFifoEntry(kind, message);
    throw CQxSeriousException(77, "OnFifoEntry", "ThrowingEntryManager", "", "");
  }
};

TEST_F(AudioReceivers, AThrowingHandlerIsReportedAndItsMessageFreed) {
  std::atomic<int> boxes{0}, deleted{0};
  // Stands in for the real message box, which would block the recognizer thread until somebody
  // closed it.
  QxSetMessageBoxHook([&](const char*, const char*, unsigned int) {
    ++boxes;
    return IDOK;
  });
  auto* manager = new ThrowingEntryManager;
  manager->m_running = true;
  Engine().InstallManagers(std::unique_ptr<CQxEngineManagerSeam>(manager), nullptr);
  StartThread();
  CQxRecognizerEngine::OnAudioMessage(&Engine(), new CountedMessage(&deleted));
  CQxRecognizerEngine::OnAudioMessage(&Engine(), new CountedMessage(&deleted));
  ASSERT_TRUE(manager->WaitForEntries(2)) << "the thread goes on after the first";
  // Waits at most 500 times 10 ms, about 5 seconds, and stops early once both counters reach 2.
  for (int i = 0; i < 500 && (deleted < 2 || boxes < 2); ++i) Sleep(10);  // reported and freed after the handler
  EXPECT_EQ(deleted.load(), 2);
  EXPECT_EQ(boxes.load(), 2);
  m_command.reset();
  m_dictation.reset();
  // The hook refers to the local counter boxes, so it is removed before that goes out of scope,
  // and after the engine that could still call it is gone.
  QxSetMessageBoxHook({});
}

}  // namespace
