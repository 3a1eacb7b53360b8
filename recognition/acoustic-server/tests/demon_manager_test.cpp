// The demon: steps in turn with a rest between them, pause and resume, failed steps that rest, park
// and end the demon, and the demon requests of "SRV_ACAD" with the adaptor processor over a store.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "recognition/acoustic-server/tests/ac_ad_fixture.h"
#include "recognition/store/stored_acoustics.h"

namespace {

using Reply = QxAcAdAnswer;
// Rest between two steps in milliseconds, used by both the direct demons and the server's. The
// tests sleep for multiples of it: 3 * 20 = 60 ms lets a step under way finish, and 5 * 20 = 100
// ms is room for several more steps if the demon were still going.
constexpr unsigned long kPauseMs = 20;

// Fails every step with code when code is nonzero.
class CountingProcessor : public CQxBlockProcessor {
 public:
  explicit CountingProcessor(unsigned long code) : m_code(code) {}
  unsigned long ProcessBlock() override {
    ++steps;
    // The code is set before 0 is returned, because the 0 only says that the step failed; the
    // reason travels through the last error to the owner's callback.
    if (m_code) SetLastError(m_code);
    return m_code ? 0 : 1;
  }
  unsigned long IsBlockPending() const override { return 0; }
  void StopImmediately() override { ++stops; }
  // Atomic, since the demon's thread counts while the test's thread polls.
  std::atomic<unsigned long> steps{0}, stops{0};

 private:
  unsigned long m_code;
};

// Ends the demon on code 1.
class Owner : public CQxDemonOwner {
 public:
  // Filled in after construction: the manager takes its owner in the constructor, so the owner can
  // learn of the manager only afterwards.
  CQxDemonManager* demon = nullptr;
  std::atomic<unsigned long> calls{0};
  std::atomic<unsigned long> parked_with{0};
  // A result of 1 lets the demon go on after a failed step. For code 1 the owner calls
  // ThreadStopped and returns 0, and the demon takes no further step.
  unsigned long DemonCallback(unsigned long code) override {
    ++calls;
    if (code != 1) return 1;
    demon->ThreadStopped();
    return 0;
  }
  // A parked_with still at its initial 0 means that the demon was not parked.
  void OnDemonParked(unsigned long code) override { parked_with = code; }
};

// Polls every 5 ms, so the default of 5000 allows up to 1000 sleeps. Only the nominal sleeps are
// counted, so the real wait can be longer on a busy machine.
template <class Condition>
bool WaitFor(Condition condition, int ms = 5000) {
  for (int waited = 0; !condition() && waited < ms; waited += 5)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Asked once more after the loop, so that a condition that came true during the last sleep still
  // counts.
  return condition();
}

struct Demon {
  explicit Demon(unsigned long code) {
    auto owned = std::make_unique<CountingProcessor>(code);
    // The plain pointer is taken before the move below empties owned; the tests read the counters
    // through it.
    processor = owned.get();
    demon = std::make_unique<CQxDemonManager>(&owner, kPauseMs);
    owner.demon = demon.get();
    demon->AddProcessor(std::move(owned));
  }
  // Declared before demon and therefore destroyed after it: the manager holds a pointer to the
  // owner and may call it until its thread has ended.
  Owner owner;
  CountingProcessor* processor;
  std::unique_ptr<CQxDemonManager> demon;
};

TEST(DemonManagerTest, StepsRestAndAPausedDemonWaits) {
  Demon d(0);
  d.demon->Start();
  ASSERT_TRUE(WaitFor([&] { return d.processor->steps >= 3; }));
  d.demon->PauseDemons();
  // A step begun before the pause may still be counted, so the count is read only after this rest.
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kPauseMs));
  const unsigned long paused_at = d.processor->steps;
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kPauseMs));
  EXPECT_EQ(d.processor->steps, paused_at) << "no step while paused";
  d.demon->ResumeDemons();
  EXPECT_TRUE(WaitFor([&] { return d.processor->steps > paused_at; }));
  d.demon->PauseDemons();
  d.demon.reset();  // wakes the paused thread, which sees the stop and ends
  EXPECT_EQ(d.processor->stops, 1u);
}

TEST(DemonManagerTest, ABlockThatKeepsFailingParksTheDemonAndTellsTheOwner) {
  Demon d(kQxAcSoundFileMissing);  // the block stays and fails again
  d.demon->Start();
  ASSERT_TRUE(WaitFor([&] { return d.demon->IsParked() != 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kPauseMs));
  EXPECT_EQ(d.processor->steps, CQxDemonManager::kMaxFailedSteps) << "parked: no more attempts";
  // The owner hears of every failed step, the last one before parking included.
  EXPECT_EQ(d.owner.calls, CQxDemonManager::kMaxFailedSteps);
  EXPECT_EQ(d.owner.parked_with, kQxAcSoundFileMissing);
  // A parked demon is woken by the same call as a paused one. The processor still fails, so the
  // test only asks for a step beyond the limit, not for success.
  d.demon->ResumeDemons();
  EXPECT_TRUE(WaitFor([&] { return d.processor->steps > CQxDemonManager::kMaxFailedSteps; }));
}

TEST(DemonManagerTest, DroppedBlocksNeverParkTheDemon) {
  Demon d(kQxAcBlockFailed);  // every failing block is dropped: the next one may do well
  d.demon->Start();
  // Three times the limit is out of reach for a demon that counts these failures towards parking,
  // as it would have stopped at kMaxFailedSteps.
  ASSERT_TRUE(WaitFor([&] { return d.processor->steps >= 3 * CQxDemonManager::kMaxFailedSteps; }));
  EXPECT_EQ(d.demon->IsParked(), 0u);
  EXPECT_EQ(d.owner.parked_with, 0u);
}

TEST(DemonManagerTest, AFailureTheOwnerTakesAsFatalEndsTheThread) {
  Demon d(1);
  d.demon->Start();
  // The owner counts the call before it calls ThreadStopped, so the callback may still be running
  // here. The sleep that follows gives a wrong second step time to show.
  ASSERT_TRUE(WaitFor([&] { return d.owner.calls == 1u; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kPauseMs));
  EXPECT_EQ(d.processor->steps, 1u);
  d.demon.reset();
}

class DemonRequestsTest : public AcAdServerTest {
 protected:
  void SetUp() override {
    AcAdServerTest::SetUp();
    m_server->Manager().SetDemonStepPause(kPauseMs);
  }
  // A block of Anna's waiting for adaptation.
  void AddAdaptationBlock() {
    CQxWrappedAcDataManager* wrapped = m_server->Manager().GetWrappedDataManager();
    // A failed ASSERT leaves only this helper, not the test, which is why a caller checks Blocks()
    // afterwards.
    ASSERT_NE(wrapped->Lock(), 0u);
    const CQxSymSequenceList symbols = QxWaveWriter::Symbols({1, 2});
    ASSERT_NE(wrapped->AcDataManager()->AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), "Anna",
                                                 CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic"),
                                                 &symbols, 1, 0),
              nullptr);
    wrapped->Unlock();
  }
  unsigned long Blocks() {
    CQxWrappedAcDataManager* wrapped = m_server->Manager().GetWrappedDataManager();
    // The value ~0ul cannot be taken for a real count, so a poll for 0 blocks simply goes on when
    // the lock was not granted.
    if (!wrapped->Lock()) return ~0ul;
    const unsigned long n = wrapped->AcDataManager()->GetBlockSet().GetNrOfBlocks();
    wrapped->Unlock();
    return n;
  }
};

TEST_F(DemonRequestsTest, StartPauseResumeStop) {
  EXPECT_EQ(IdAndCode(Ask(QXACAD_START_DEMON)), Reply(QXACAD_DEMON_NOT_STARTED, kQxAcDemonNotStarted));
  EXPECT_EQ(IdAndCode(Ask(QXACAD_STOP_DEMON)), Reply(QXACAD_DEMON_NOT_STOPPED, kQxAcDemonNotStopped));
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  // After the initialisation the requests are refused for another reason: there is a user now, but
  // no demon runs yet.
  EXPECT_EQ(IdAndCode(Ask(QXACAD_PAUSE_DEMON)), Reply(QXACAD_DEMON_NOT_PAUSED, kQxAcDemonNotPaused));
  EXPECT_EQ(IdAndCode(Ask(QXACAD_RESUME_DEMON)), Reply(QXACAD_DEMON_NOT_RESUMED, kQxAcDemonNotResumed));
  EXPECT_EQ(IdAndCode(Ask(QXACAD_START_DEMON)).id, QXACAD_DEMON_STARTED);
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_START_USER_SPECIFIC_DEMON)).id,
            QXACAD_DEMON_STARTED)
      << "a running demon is answered again";
  EXPECT_EQ(IdAndCode(Ask(QXACAD_PAUSE_DEMON)).id, QXACAD_DEMON_PAUSED);
  EXPECT_EQ(IdAndCode(Ask(QXACAD_RESUME_DEMON)).id, QXACAD_DEMON_RESUMED);
  EXPECT_EQ(IdAndCode(Ask(QXACAD_STOP_DEMON)).id, QXACAD_DEMON_STOPPED);
  EXPECT_EQ(m_server->Manager().IsDemonRunning(), 0u);
}

TEST_F(DemonRequestsTest, AnInvalidBlockIsDroppedAndTheDemonGoesOn) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  AddAdaptationBlock();  // Anna has no references: invalid for adaptation
  ASSERT_EQ(Blocks(), 1u);
  m_server->Clear();
  ASSERT_EQ(IdAndCode(AskUser(QXACAD_START_USER_SPECIFIC_DEMON)).id,
            QXACAD_DEMON_STARTED);
  EXPECT_TRUE(WaitFor([&] { return Blocks() == 0u; }));
  // Lets the demon take more steps with no block left, which must not end it either.
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kPauseMs));
  EXPECT_EQ(m_server->Manager().IsDemonRunning(), 1u);
  EXPECT_EQ(IdAndCode(Ask(QXACAD_STOP_DEMON)).id, QXACAD_DEMON_STOPPED);
}

TEST_F(DemonRequestsTest, AParkedDemonTellsTheClientItWaitsForResume) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  m_server->Clear();
  // Called directly with no demon running, so that exactly these two replies arrive, the code
  // first and the pause second.
  m_server->Manager().OnDemonParked(kQxAcSoundFileMissing);
  const std::vector<CQxMessage> replies = m_server->Replies();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(IdAndCode({replies[0]}), Reply(QXACAD_DEMON_CALLBACK, kQxAcSoundFileMissing));
  EXPECT_EQ(ReplyId(replies[1]), QXACAD_DEMON_PAUSED);
}

TEST_F(DemonRequestsTest, AMissingParameterSetEndsTheDemonAndKeepsTheBlock) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  // With references the block is valid for adaptation, unlike in the test of the invalid block, so
  // the step gets as far as the missing parameter set.
  ASSERT_NE(m_manager->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(1), "Anna", "English"), 0u);
  AddAdaptationBlock();
  m_server->Clear();
  m_server->Manager().StartDemon("Anna", "English");
  // Waits for at least three replies and then checks for exactly three, so a surplus reply already
  // recorded fails the test too.
  ASSERT_TRUE(WaitFor([&] { return m_server->Replies().size() >= 3; }));
  const std::vector<CQxMessage> replies = m_server->Replies();
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(ReplyId(replies[0]), QXACAD_DEMON_STARTED);
  EXPECT_EQ(IdAndCode({replies[1]}), Reply(QXACAD_DEMON_CALLBACK, kQxAcAdaptParametersNotLoaded));
  EXPECT_EQ(ReplyId(replies[2]), QXACAD_DEMON_STOPPED);
  // Read right after the stop reply was seen: the demon must no longer count as running by the
  // time it reports its end.
  EXPECT_EQ(m_server->Manager().IsDemonRunning(), 0u);
  EXPECT_EQ(Blocks(), 1u) << "the block stays registered";
  EXPECT_EQ(IdAndCode(Ask(QXACAD_START_DEMON)).id, QXACAD_DEMON_STARTED)
      << "a demon that ended itself can be started again";
}

}  // namespace
