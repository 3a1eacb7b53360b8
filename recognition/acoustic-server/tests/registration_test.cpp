// End-of-dictation registration through "SRV_ACAD": refusals, the prepare-only path for a dictation
// of several recognitions, an empty best path, one registration at a time, and cancelling.
#include <gtest/gtest.h>

#include <future>

#include "recognition/acoustic-server/tests/trainable_user_fixture.h"
#include "recognition/language/alternatives_server_manager.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/features/feature_processor.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_lexica.h"

namespace {

// Opens a handle once the gate opens; every best path is empty.
class StandInAlternatives : public CQxAlternativesServerManager {
 public:
  explicit StandInAlternatives(CQxPersistentDataManager* store) : CQxAlternativesServerManager(store) {}
  unsigned long Open(uint32_t* handle, const CQxRecognitionDictation&, const CQxString&) override {
    // Holds the registration's thread here until the test opens the gate. Waiting on a shared
    // future can be repeated, so later calls pass at once when it is open.
    gate.wait();
    *handle = 1;
    ++opened;
    return 1;
  }
  // The best path: the word `word` when it is nonzero, else nothing.
  unsigned long GetBestRescoredPath(CQxResultWordPath& path, CQxRecognitionResult&, uint32_t,
                                    const CQxString&) override {
    // With word at 0 the call still succeeds but leaves the path empty, which is how a dictation
    // without a usable best path is played.
    if (word) path.Append(CQxResultWord(word));
    return 1;
  }
  unsigned long Close(uint32_t, const CQxString&) override {
    ++closed;
    return 1;
  }
  // Must be given a valid future before a registration reaches Open, since waiting on an empty one
  // is undefined; SetUp does so.
  std::shared_future<void> gate;
  // Atomic, as a registration runs on its own thread while the test reads the counts.
  std::atomic<unsigned long> opened{0}, closed{0};
  // Not atomic: it is set before the registration that reads it is started.
  uint16_t word = 0;
};

class RegistrationTest : public TrainableUserTest {
 protected:
  void SetUp() override {
    TrainableUserTest::SetUp();
    // The promise is fulfilled before its future is taken, so the gate is open from the start.
    // Only the test of two registrations puts a closed one in its place.
    m_open.set_value();
    m_alternatives = std::make_unique<StandInAlternatives>(m_manager.get());
    m_alternatives->gate = m_open.get_future().share();
    // Takes the place of the base fixture's server, because the alternatives manager is handed
    // over in the constructor.
    m_server = std::make_unique<RecordingAcAdServer>(0, m_manager.get(), Path("acoustic"), m_alternatives.get(),
                                                     nullptr);
  }
  void TearDown() override {
    // The server goes first, as it holds a plain pointer to the alternatives manager.
    m_server.reset();
    m_alternatives.reset();
    TrainableUserTest::TearDown();
  }
  static CQxRecognitionDictation Dictation() {
    return CQxRecognitionDictation("Letter", CQxUser("Anna", 0),
                                   CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic"));
  }
  // Asks for the registration of path with results recognitions; the immediate replies.
  std::vector<CQxMessage> Register(const CQxString& path, unsigned long results) {
    // An empty answer means that the registration was accepted; its progress and end are reported
    // later from its own thread. A refusal comes back at once as one reply.
    return Ask(QXACAD_START_REGISTRATION, [&](CQxMessage& m) {
      CQxResult result;
      for (unsigned long i = 0; i < results; ++i) {
        // Each recognition holds a word: only the alternatives' best path counts.
        CQxRecognitionResult recognition;
        CQxResultWordPath words;
        words.Append(CQxResultWord(1));
        recognition.AppendPart(words);
        result.Append(recognition);
      }
      // The order is part of the request: sound file, result, dictation.
      m << CQxSoundFile(path) << result << Dictation();
    });
  }
  // Waits for the registration's end; its replies: ids, progress percents and the final code.
  struct Outcome {
    std::vector<unsigned long> percents;
    // A value that matches no reply, so that a registration without an end reply fails the
    // comparison in the test.
    QXACAD_REPLY end = static_cast<QXACAD_REPLY>(~0ul);
    unsigned long code = 0;
  };
  Outcome WaitForEnd() {
    Outcome outcome;
    // Gives the registration up to 30 seconds. The replies are read only afterwards, so they are
    // complete and in the order of sending.
    EXPECT_NE(m_server->Manager().WaitForRegistration(30000), 0u);
    for (CQxMessage reply : m_server->Replies()) {
      CQxProgress progress;
      CQxRecognitionDictation dictation;
      switch (reply.GetFunctionID()) {
        case QXACAD_ON_REGISTRATION_PROGRESS_CALLBACK:
          // A progress reply carries the progress before the dictation, while the end replies
          // begin with the dictation.
          reply >> progress >> dictation;
          outcome.percents.push_back(progress.GetPercent());
          break;
        default:
          reply >> dictation;
          // Only a failure has a code behind the dictation; for the other ends, code stays 0.
          if (reply.GetFunctionID() == QXACAD_ON_REGISTRATION_FAILED) reply >> outcome.code;
          outcome.end = ReplyId(reply);
          EXPECT_EQ(dictation.GetName(), CQxString("Letter"));
      }
    }
    return outcome;
  }
  unsigned long Blocks() {
    CQxWrappedAcDataManager* wrapped = m_server->Manager().GetWrappedDataManager();
    // The data manager may be missing as long as no user is initialised, so it is checked before
    // the lock.
    if (!wrapped || !wrapped->Lock()) return ~0ul;
    const unsigned long n = wrapped->AcDataManager()->GetBlockSet().GetNrOfBlocks();
    wrapped->Unlock();
    return n;
  }

  std::promise<void> m_open;
  std::unique_ptr<StandInAlternatives> m_alternatives;
};

TEST_F(RegistrationTest, RefusalsWithoutARunningRegistration) {
  std::vector<CQxMessage> replies = Ask(QXACAD_GET_REGISTRATION_PROGRESS, [](CQxMessage& m) { m << Dictation(); });
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(ReplyId(replies[0]), QXACAD_ON_NO_REGISTRATION_PROGRESS);
  CQxRecognitionDictation dictation;
  // The dictation has to be taken out first, as the code follows it in the body.
  replies[0] >> dictation;
  std::string text;
  replies[0].BodyIn() >> text;
  EXPECT_EQ(text, std::to_string(kQxAcNoRegistration)) << "the code as decimal text";

  replies = Ask(QXACAD_CANCEL_REGISTRATION, [](CQxMessage& m) { m << Dictation(); });
  EXPECT_EQ(IdAndCode(replies).id, QXACAD_ON_REGISTRATION_NOT_CANCELED);
  unsigned long code = 0;
  // Here the code is a number in the message, unlike the decimal text of the progress refusal
  // above.
  replies[0] >> dictation >> code;
  EXPECT_EQ(code, kQxAcNoRegistration);

  // Not initialised: fails on the registration's thread, nothing locked.
  EXPECT_TRUE(Register(m_sound, 1).empty());
  const Outcome outcome = WaitForEnd();
  EXPECT_EQ(outcome.end, QXACAD_ON_REGISTRATION_FAILED);
  EXPECT_EQ(outcome.code, kQxAcNotInitialised);

  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  // This refusal comes at once and on the request itself, whereas the missing initialisation above
  // was reported only from the registration's thread.
  replies = Register(Path("elsewhere.wav"), 1);
  ASSERT_EQ(replies.size(), 1u);
  replies[0] >> dictation >> code;
  EXPECT_EQ(code, kQxAcSoundFileMissing) << "only files of the user's sound-file folder";
}

TEST_F(RegistrationTest, SeveralRecognitionsOnlyPrepareTheBlock) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  CQxAcousticalReferences references(1);
  // The test itself stores only these references, with no lexicon and no adaptation parameters, so
  // finishing shows that preparing alone does not ask for them.
  references.GetFrontEndDescriptor() = QxDefaultFrontEndDescriptor();
  ASSERT_NE(m_manager->Acoustics().CreateAcousticalReferences(references, "Anna", "English"), 0u);
  m_server->Clear();
  Register(m_sound, 2);
  const Outcome outcome = WaitForEnd();
  EXPECT_EQ(outcome.end, QXACAD_ON_REGISTRATION_FINISHED) << outcome.code;
  EXPECT_EQ(outcome.percents, (std::vector<unsigned long>{5, 20, 80, 100}));
  EXPECT_EQ(Blocks(), 1u);
  EXPECT_EQ(m_alternatives->opened, 0u) << "no best path is asked for";
}

TEST_F(RegistrationTest, AnEmptyBestPathFailsAndRemovesTheBlock) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  Register(m_sound, 1);
  const Outcome outcome = WaitForEnd();
  EXPECT_EQ(outcome.end, QXACAD_ON_REGISTRATION_FAILED);
  EXPECT_EQ(outcome.code, kQxAcBlockFailed);
  // The handle is given back on the failing path too.
  EXPECT_EQ(m_alternatives->closed, 1u);
  EXPECT_EQ(Blocks(), 0u);
}

TEST_F(RegistrationTest, ARecognisedDictationAdaptsTheReferences) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  // Prototypes a little off the sound's mean features: the alignment finds its way, the adaptation moves them.
  CQxFileName folder;
  // The wave is written to the user's own sound-file folder, because a registration refuses files
  // from elsewhere.
  m_manager->GetUserSoundFileFolder("Anna", folder);
  const CQxString spoken = folder.GetOSString() + CQxString("spoken.wav");
  QxWaveWriter::WriteWave(spoken, 3000);
  uint8_t mean[32] = {};
  {
    CQxSoundFileInfo info;
    info.SetType(1);
    CQxAcBlock sound(CQxFileName(Path("probe")), CQxFileName(spoken), info, "Anna",
                     Dictation().GetContextSelection(), nullptr, 0);
    // The features are computed with the same descriptor that the stored references get below;
    // otherwise the mean would not fit the features the adaptation sees.
    sound.GetFeatureSource(QxDefaultFrontEndDescriptor());
    sound.RewindFeatures();
    double sums[32] = {};
    unsigned long frames = 0;
    CQxPackedFeature feature;
    for (; sound.GetNextFeature(&feature); ++frames)
      for (unsigned k = 0; k < 32; ++k) sums[k] += feature[k];
    ASSERT_GT(frames, 0u) << "features " << sound.GetFeatureCount();
    // The average is shifted by 6 and limited to a byte before the cast, since casting a double
    // out of range is undefined: 100.4 gives 106, and 252 gives 258 and so 255. The check above
    // keeps frames from being 0 here.
    for (unsigned k = 0; k < 32; ++k) mean[k] = static_cast<uint8_t>(std::clamp(sums[k] / frames + 6, 0.0, 255.0));
    sound.DeleteAllFiles();
  }
  StoreTrainableUser(QxDefaultFrontEndDescriptor(), mean);
  // Without this set the adaptation would fail with kQxAcAdaptParametersNotLoaded.
  ASSERT_NE(m_manager->Acoustics().CreateAcousticalAdaptParameterSet(CQxAcAdaptParamSet(), "English"), 0u);
  // The best path is the word "ab": silence codes 1, "a" 2, "b" 3.
  CQxUserLexicon lexicon;
  const signed char kAb[] = {2, 3};
  CQxPhonemeSequenceList variants;
  variants.AppendCopy(CQxPhonemeSequence(kAb, 2));
  ASSERT_EQ(lexicon.AddEntry(m_alternatives->word, CQxGrapheme("ab"), variants, 0), 0);
  ASSERT_NE(m_manager->Lexica().CreateUserLexicon(lexicon, Dictation().GetContextSelection()), 0u);
  CQxAcousticalReferences before(0);
  ASSERT_NE(m_manager->Acoustics().LoadLockAcousticalReferences(before, "Anna", "English"), 0u);
  // Released at once, so that the registration can lock the references itself; the copy in before
  // stays for the comparison.
  m_manager->Acoustics().UnLockAcousticalReferences("Anna", "English");

  m_server->Clear();
  EXPECT_TRUE(Register(spoken, 1).empty());
  const Outcome outcome = WaitForEnd();
  EXPECT_EQ(outcome.end, QXACAD_ON_REGISTRATION_FINISHED) << "code " << outcome.code;
  EXPECT_EQ(outcome.percents.back(), 100u);
  EXPECT_EQ(Blocks(), 1u);
  CQxAcousticalReferences after(0);
  ASSERT_NE(m_manager->Acoustics().LoadLockAcousticalReferences(after, "Anna", "English"), 0u) << "and given back";
  m_manager->Acoustics().UnLockAcousticalReferences("Anna", "English");
  bool moved = false;
  for (unsigned long s = 0; s < after.GetNumOfSegments() && !moved; ++s) {
    const CQxRcgSegment* a = after.GetSegmentPtr(s);
    const CQxRcgSegment* b = before.GetSegmentPtr(s);
    // Each prototype has 32 values. The loop stays within the smaller of the two counts, as the
    // adaptation may change their number: with 2 before and 3 after, 64 values are compared.
    for (unsigned long k = 0; k < 32 * a->GetNumberProtos() && k < 32 * b->GetNumberProtos(); ++k)
      moved = moved || a->GetFpProtos()[k] != b->GetFpProtos()[k];
  }
  EXPECT_TRUE(moved) << "the dictation adapted the stored references";
}

TEST_F(RegistrationTest, OneRegistrationAtATimeAndCancel) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  // If an ASSERT ends the test early, destroying the promise also makes its future ready, so the
  // waiting thread is let go before TearDown.
  std::promise<void> gate;
  // Closed before the first request, which keeps that registration inside Open and thus surely
  // running when the second one arrives.
  m_alternatives->gate = gate.get_future().share();
  EXPECT_TRUE(Register(m_sound, 1).empty());
  std::vector<CQxMessage> replies = Register(m_sound, 1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(ReplyId(replies[0]), QXACAD_ON_REGISTRATION_FAILED);
  CQxRecognitionDictation dictation;
  unsigned long code = 0;
  replies[0] >> dictation >> code;
  EXPECT_EQ(code, kQxAcRegistrationRunning);
  replies = Ask(QXACAD_GET_REGISTRATION_PROGRESS, [](CQxMessage& m) { m << Dictation(); });
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(ReplyId(replies[0]), QXACAD_ON_REGISTRATION_PROGRESS);
  // An accepted cancellation has no reply of its own; the registration reports it when it ends.
  EXPECT_TRUE(Ask(QXACAD_CANCEL_REGISTRATION, [](CQxMessage& m) { m << Dictation(); }).empty());
  m_server->Clear();
  // Opened only after the cancellation was asked for, so the registration cannot finish before it.
  gate.set_value();
  const Outcome outcome = WaitForEnd();
  EXPECT_EQ(outcome.end, QXACAD_ON_REGISTRATION_CANCELED);
  // A cancelled registration takes its block away again, as a failed one does.
  EXPECT_EQ(Blocks(), 0u);
}

}  // namespace
