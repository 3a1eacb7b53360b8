// The "SRV_ACAD" protocol against a store in a scratch folder: refusals per request with their codes,
// initialisation and its owner, registration of sound files, trainings (the undoing of failed starts,
// a run on its agent) and the recognizer excluder that keeps trainings and the demon from recognition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "recognition/acoustic-server/recognizer_excluder.h"
#include "recognition/acoustic-server/tests/ac_ad_fixture.h"
#include "recognition/acoustic-server/tests/trainable_user_fixture.h"
#include "recognition/features/feature_processor.h"
#include "recognition/store/stored_acoustics.h"

namespace {

using Reply = QxAcAdAnswer;

// No Init is sent here, so each request meets a server without a user. The codes differ by
// request: a start or resume reports the missing initialisation, while the others report their own
// failure.
TEST_F(AcAdServerTest, RequestsBeforeInitAreRefusedWithTheirCodes) {
  struct Case {
    unsigned long request;
    Reply reply;
  };
  const Case cases[] = {
      {QXACAD_START_TRAINING, {QXACAD_TRAINING_NOT_STARTED, kQxAcNotInitialised}},
      {QXACAD_INTERRUPT_TRAINING, {QXACAD_TRAINING_NOT_INTERRUPTED, kQxAcTrainingNotInterrupted}},
      {QXACAD_RESUME_TRAINING, {QXACAD_TRAINING_NOT_RESUMED, kQxAcNotInitialised}},
      {QXACAD_GET_INFO, {QXACAD_NO_INFO, kQxAcNoInfo}},
      {QXACAD_GET_TRAINING_TIME_INFO, {QXACAD_NO_TRAINING_TIME_INFO, kQxAcLockFailed}},
      {QXACAD_GET_PROGRESS, {QXACAD_NO_PROGRESS, kQxAcNoProgress}},
  };
  // IdAndCode yields an id of ~0 unless exactly one reply came, so a missing or doubled reply
  // fails this comparison too.
  for (const Case& c : cases) EXPECT_EQ(IdAndCode(AskUser(c.request)), c.reply) << QxAcAdRequestName(c.request);
  EXPECT_EQ(IdAndCode(Register(m_sound)), Reply(QXACAD_DATA_NOT_REGISTERED, kQxAcNotInitialised));
  EXPECT_TRUE(Ask(QXACAD_CANCEL_REGISTRATION + 1).empty()) << "an unknown id gets no reply";
}

// A body that cannot be read is answered with its request's failure reply, so that a client can tell a
// bad request from a slow one; from the owner and from another client alike.
TEST_F(AcAdServerTest, EveryRequestWithABadBodyGetsItsFailureReply) {
  // Thirteen requests, each with two bad bodies and from two clients, make 52 exchanges. Only the
  // reply id is compared, not the code it carries.
  const struct {
    unsigned long request;
    QXACAD_REPLY reply;
  } cases[] = {
      {QXACAD_INIT, QXACAD_INIT_FAILED},
      {QXACAD_REGISTER_DATA, QXACAD_DATA_NOT_REGISTERED},
      {QXACAD_REGISTER_DATA_WITH_WORDS, QXACAD_DATA_NOT_REGISTERED},
      {QXACAD_START_TRAINING, QXACAD_TRAINING_NOT_STARTED},
      {QXACAD_INTERRUPT_TRAINING, QXACAD_TRAINING_NOT_INTERRUPTED},
      {QXACAD_RESUME_TRAINING, QXACAD_TRAINING_NOT_RESUMED},
      {QXACAD_GET_INFO, QXACAD_NO_INFO},
      {QXACAD_GET_TRAINING_TIME_INFO, QXACAD_NO_TRAINING_TIME_INFO},
      {QXACAD_GET_PROGRESS, QXACAD_NO_PROGRESS},
      {QXACAD_START_USER_SPECIFIC_DEMON, QXACAD_DEMON_NOT_STARTED},
      {QXACAD_START_REGISTRATION, QXACAD_ON_REGISTRATION_FAILED},
      {QXACAD_GET_REGISTRATION_PROGRESS, QXACAD_ON_NO_REGISTRATION_PROGRESS},
      {QXACAD_CANCEL_REGISTRATION, QXACAD_ON_REGISTRATION_NOT_CANCELED},
  };
  // A body holding a single number and nothing after it, so that reading begins but cannot
  // complete. The plain Ask beside it sends no body at all.
  const auto truncated = [](CQxMessage& m) { m << 7ul; };
  for (const char* client : {"Client", "Other"}) {
    // The first round runs on a server nobody has initialised. Before the second round, Init goes
    // out under the default name "Client", so "Other" then sends its bad bodies to a server bound
    // to somebody else.
    if (std::string(client) == "Other") ASSERT_EQ(IdAndCode(Init("Anna")), Reply(QXACAD_INIT_SUCCESSFUL, 0));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(client) + " " + QxAcAdRequestName(c.request));
      for (const auto& replies : {Ask(c.request, client), Ask(c.request, truncated, client)}) {
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(ReplyId(replies[0]), c.reply);
      }
    }
  }
}

// The binding has two sides, the user and the client. A repeated Init with both unchanged
// succeeds, while a change of either one is refused and leaves the first binding in force.
TEST_F(AcAdServerTest, InitServesOneUserForTheClientThatMadeIt) {
  EXPECT_EQ(IdAndCode(Init("Anna")), Reply(QXACAD_INIT_SUCCESSFUL, 0));
  EXPECT_TRUE(CQxFileSystemDirectory(Path("acoustic\\")).IsOnDisk()) << "the data directory is made";
  EXPECT_EQ(IdAndCode(Init("Anna")), Reply(QXACAD_INIT_SUCCESSFUL, 0));
  EXPECT_EQ(IdAndCode(Init("Bert")), Reply(QXACAD_INIT_FAILED, kQxAcInitFailed));

  // Another client may neither take the server over nor reach Anna's data.
  EXPECT_EQ(IdAndCode(Init("Anna", "Other")), Reply(QXACAD_INIT_FAILED, kQxAcInitFailed));
  // Reset is answered with Init's replies, so a refused Reset arrives as QXACAD_INIT_FAILED.
  EXPECT_EQ(IdAndCode(Ask(QXACAD_RESET, "Other")), Reply(QXACAD_INIT_FAILED, kQxAcInitFailed));
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_GET_INFO, "Other")), Reply(QXACAD_NO_INFO, kQxAcNoInfo));
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_START_TRAINING, "Other")),
            Reply(QXACAD_TRAINING_NOT_STARTED, kQxAcNotInitialised));
  // The owner is asked last, to show that the refused attempts of "Other" took nothing away from
  // it.
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_GET_INFO)).id, QXACAD_ON_GET_INFO);
}

// Three events release the server: a Reset by its client, the shutdown notice, and the broker's
// notice that the bound client left. After each one, a client that could not have been served
// before is tried.
TEST_F(AcAdServerTest, TheBindingEndsWithTheClientsResetAndWithTheLastUser) {
  ASSERT_EQ(IdAndCode(Init("Anna")), Reply(QXACAD_INIT_SUCCESSFUL, 0));
  ASSERT_EQ(IdAndCode(Ask(QXACAD_RESET)), Reply(QXACAD_INIT_SUCCESSFUL, 0));
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_GET_INFO, "Other")).id, QXACAD_ON_GET_INFO)
      << "after its Reset the client holds the server no longer";
  // The reset data serves no named user: a refused Init binds nobody.
  EXPECT_EQ(IdAndCode(Init("Anna", "Other")), Reply(QXACAD_INIT_FAILED, kQxAcInitFailed));
  // "Third" would be refused if the failed Init of "Other" had bound the server to that client.
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_GET_INFO, "Third")).id, QXACAD_ON_GET_INFO);

  // A fresh server is needed because the one that was reset no longer accepts an Init for Anna.
  m_server = std::make_unique<RecordingAcAdServer>(0, m_manager.get(), Path("acoustic"), nullptr, nullptr);
  ASSERT_EQ(IdAndCode(Init("Anna")), Reply(QXACAD_INIT_SUCCESSFUL, 0));
  ASSERT_EQ(IdAndCode(Init("Anna", "Other")), Reply(QXACAD_INIT_FAILED, kQxAcInitFailed));
  m_server->OnShutdownServer();  // the broker: the server's last user is gone
  EXPECT_EQ(IdAndCode(Init("Anna", "Other")), Reply(QXACAD_INIT_SUCCESSFUL, 0));
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_GET_INFO)), Reply(QXACAD_NO_INFO, kQxAcNoInfo))
      << "the server now belongs to the client that initialised it";

  // The broker tells the server that a client left: only the bound client's leaving releases it.
  auto left = [&](const char* application_id) {
    CQxMessage notice;
    notice.SetFunctionID(kQxNoticeApplicationLeft);
    notice << CQxString(application_id) << CQxString("registration text");
    m_server->DispatchBrokerMessage(notice);
  };
  left("Client");
  EXPECT_EQ(IdAndCode(Init("Anna")), Reply(QXACAD_INIT_FAILED, kQxAcInitFailed)) << "another client left";
  left("Other");
  EXPECT_EQ(IdAndCode(Init("Anna")), Reply(QXACAD_INIT_SUCCESSFUL, 0)) << "the bound client left";
}

// Each refused case breaks one condition, and the last line registers a good file to show that the
// refusals do not come from the setup.
TEST_F(AcAdServerTest, RegistersOnlySoundFilesOfTheUsersFolder) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  const CQxString outside = Path("elsewhere.wav");
  // The outside file really exists, so its refusal is due to its place and not to a missing file.
  QxWaveWriter::WriteWave(outside, 500);
  CQxFileName folder;
  m_manager->GetUserSoundFileFolder("Anna", folder);
  struct Case {
    CQxString path;
    const char* user;
    Reply reply;
  };
  const Reply refused(QXACAD_DATA_NOT_REGISTERED, kQxAcSoundFileMissing);
  // The second path begins with the folder's own text and leaves it through "..", so comparing
  // prefixes alone would let it pass. The last case names an existing file of Anna's but gives
  // another user.
  const Case cases[] = {
      {outside, "Anna", refused},
      {folder.GetOSString() + CQxString("..\\..\\elsewhere.wav"), "Anna", refused},
      {folder.GetOSString() + CQxString("missing.wav"), "Anna", refused},
      {m_sound, "Bert", refused},
  };
  for (const Case& c : cases) EXPECT_EQ(IdAndCode(Register(c.path, c.user)), c.reply) << c.path.GetText();
  EXPECT_EQ(IdAndCode(Register(m_sound)).id, QXACAD_DATA_REGISTERED);
}

TEST_F(AcAdServerTest, ARefusedRegistrationLeavesNoSoundCopy) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  CQxFileName folder;
  m_manager->GetUserSoundFileFolder("Anna", folder);
  const CQxString silent = folder.GetOSString() + CQxString("silent.wav");
  // Written with 0 where the other tests pass 500. The file exists in the right folder, so the
  // request gets past the file check and fails later, with kQxAcBlockFailed instead of
  // kQxAcSoundFileMissing.
  QxWaveWriter::WriteWave(silent, 0);
  EXPECT_EQ(IdAndCode(Register(silent)), Reply(QXACAD_DATA_NOT_REGISTERED, kQxAcBlockFailed));
  std::vector<std::string> left;
  // Walks the whole data directory, since a leftover copy could lie in any subfolder. All regular
  // file names are collected, so that a failure message shows everything that was found.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Path("acoustic").GetText()))
    if (entry.is_regular_file()) left.push_back(entry.path().filename().string());
  EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const std::string& name) {
    // Compares the last four characters in the two usual spellings; the size check keeps substr
    // from starting before the beginning of a short name.
    return name.size() > 4 && (name.substr(name.size() - 4) == ".wav" || name.substr(name.size() - 4) == ".WAV");
  })) << "data folder holds " << ::testing::PrintToString(left);
  EXPECT_TRUE(CQxFileSystemFile(CQxFileName(silent)).IsOnDisk()) << "the client's own file stays";
}

TEST_F(AcAdServerTest, RegisteredIsAnsweredOnceTheBlockIsStored) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  CQxWrappedAcDataManager* wrapped = m_server->Manager().GetWrappedDataManager();
  ASSERT_NE(wrapped->Lock(), 0u);  // as a running training would hold it
  ASSERT_EQ(IdAndCode(Register(m_sound)).id, QXACAD_DATA_REGISTERED);
  // A second data manager is filled from the store, so it sees only what was saved. Looking at the
  // server's own manager would also count a block that exists just in memory.
  CQxAcDataManager stored;
  stored.Init(wrapped->GetDataDirectory());
  ASSERT_NE(m_manager->Acoustics().LoadAcousticalAdaptationData(stored, "Anna"), 0u);
  EXPECT_EQ(stored.GetBlockSet().GetNrOfBlocks(), 1u) << "the block is stored before the answer";
  // One Unlock answers the one Lock above. If the registration had left a lock of its own behind,
  // IsLocked would still report it on the next line.
  EXPECT_EQ(wrapped->Unlock(), 1u);
  EXPECT_EQ(wrapped->IsLocked(), 0u);
}

// Two kinds of failure are covered: first the start is refused because there is no data, then,
// with a block present, it fails at the missing parameters after the data was locked.
TEST_F(AcAdServerTest, AFailedTrainingStartGivesBackWhatItTook) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_START_TRAINING)), Reply(QXACAD_TRAINING_NOT_STARTED, kQxAcNoTrainingData));
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_RESUME_TRAINING)), Reply(QXACAD_TRAINING_NOT_RESUMED, kQxAcNothingToResume));
  // A block ready for training.
  CQxWrappedAcDataManager* wrapped = m_server->Manager().GetWrappedDataManager();
  // The block is added straight to the data manager under its lock, with symbol sequences, instead
  // of through a registration request.
  ASSERT_NE(wrapped->Lock(), 0u);
  const CQxSymSequenceList symbols = QxWaveWriter::Symbols({1, 2});
  wrapped->AcDataManager()->AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), "Anna",
                                     CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic"), &symbols,
                                     1, 0);
  wrapped->Unlock();
  // No training parameters are stored: the start fails after locking the data.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The second attempt is the real check: had the first left its training marked as running or
    // the data locked, the reply would carry another code than the missing parameters.
    EXPECT_EQ(IdAndCode(AskUser(QXACAD_START_TRAINING)),
              Reply(QXACAD_TRAINING_NOT_STARTED, kQxAcTrainParametersNotLoaded))
        << "attempt " << attempt << ": nothing is left marked as running";
    EXPECT_EQ(m_server->Manager().GetWrappedDataManager()->IsLocked(), 0u);
    EXPECT_EQ(m_server->Manager().GetNrOfTrainings(), 0u);
  }
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_GET_PROGRESS)), Reply(QXACAD_NO_PROGRESS, kQxAcNoProgress));
}

// Follows one training from the request to the stored result. The start is answered at once, and
// the end arrives later from the training's thread, which WaitForTrainingEnd collects.
TEST_F(TrainableUserTest, ATrainingReportsFromItsThreadAndGivesBackItsLocks) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  StoreTrainableUser();
  AddSpeakerBlocks();
  const double before = StoredValue(4);

  EXPECT_EQ(IdAndCode(AskUser(QXACAD_START_TRAINING)).id, QXACAD_TRAINING_STARTED);
  // Sent while the first training is under way: one already running for the user and language
  // refuses a second with a code of its own.
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_START_TRAINING)), Reply(QXACAD_TRAINING_NOT_STARTED, kQxAcTrainingRunning));
  m_server->Clear();
  EXPECT_EQ(WaitForTrainingEnd(), std::vector<QXACAD_REPLY>{QXACAD_TRAINING_FINISHED});
  EXPECT_EQ(m_server->Manager().GetNrOfTrainings(), 0u);
  EXPECT_EQ(m_server->Manager().GetWrappedDataManager()->IsLocked(), 0u);
  // The speaker's value is the fixture's value scaled and shifted. The training need not reach it
  // exactly, only more than halve the distance: a stored value 8 away before must end less than 4
  // away.
  const double want = kScale * kValue.at(4) + kShift;
  EXPECT_LT(std::fabs(StoredValue(4) - want), std::fabs(before - want) / 2)
      << "the stored references moved to the speaker (and are free: they load locked)";
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_RESUME_TRAINING)), Reply(QXACAD_TRAINING_NOT_RESUMED, kQxAcNothingToResume))
      << "a finished training leaves nothing to resume";
}

// Interrupt and resume form a pair: the interrupted run leaves the store untouched but keeps
// enough for a resume, which must then reach the same goal as an uninterrupted training.
TEST_F(TrainableUserTest, AnInterruptRightAfterTheStartIsAnsweredAndTheResumeFinishes) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  StoreTrainableUser();
  AddSpeakerBlocks();
  const double before = StoredValue(4);
  ASSERT_EQ(IdAndCode(AskUser(QXACAD_START_TRAINING)).id, QXACAD_TRAINING_STARTED);
  // The request itself yields no reply. The interruption is reported once the training's thread
  // has noticed it, so the test has to wait for it as for a normal end.
  EXPECT_TRUE(AskUser(QXACAD_INTERRUPT_TRAINING).empty()) << "answered when the trainer stops";
  EXPECT_EQ(WaitForTrainingEnd(), std::vector<QXACAD_REPLY>{QXACAD_TRAINING_INTERRUPTED});
  // Exact equality of doubles is right here, because the same stored number is read twice with no
  // arithmetic between.
  EXPECT_EQ(StoredValue(4), before) << "an interrupted training stores nothing";

  EXPECT_EQ(IdAndCode(AskUser(QXACAD_RESUME_TRAINING)).id, QXACAD_TRAINING_RESUMED);
  m_server->Clear();
  EXPECT_EQ(WaitForTrainingEnd(), std::vector<QXACAD_REPLY>{QXACAD_TRAINING_FINISHED});
  const double want = kScale * kValue.at(4) + kShift;
  EXPECT_LT(std::fabs(StoredValue(4) - want), std::fabs(before - want) / 2);
}

// A first training starts from the language's enrollment start for the sex the store gives the user
// (Anna is male) in place of references no training touched; references enrolled before, or a start
// for the other sex only, stay the user's. The start is the user's references but for its pruning
// threshold, which the enrollment keeps.
struct EnrollmentStartCase {
  // Becomes the suffix of the test's name, where googletest accepts only letters, digits and
  // underscores, and it must be unique in the suite.
  const char* name;
  // Level 0 stands for references no training touched. Sex 0 is the one that matches Anna, and 1
  // is the other.
  uint32_t training_level, start_sex;
  bool from_start;
};

class EnrollmentStartTest : public TrainableUserTest, public testing::WithParamInterface<EnrollmentStartCase> {};

// A marker value. The start is otherwise a copy of the user's references, so the threshold found
// after the training tells which of the two it began from.
constexpr uint32_t kStartThreshold = 4321;

TEST_P(EnrollmentStartTest, AFirstTrainingStartsFromTheStartOfTheUsersSex) {
  const EnrollmentStartCase& c = GetParam();
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  StoreTrainableUser(FrontEnd(), nullptr, [&c](CQxAcousticalReferences& references, CQxAcTrainParamSet& parameters) {
    // Copied before the training level is set below, so the case's level reaches only the user's
    // references and not the start.
    CQxAcousticalReferences start = references;
    start.GetAcModelParameter().PruningThreshold() = kStartThreshold;
    parameters.SetEnrollmentStart(c.start_sex, start);
    references.GetAcModelParameter().TrainingLevel() = c.training_level;
  });
  AddSpeakerBlocks();
  // Read before the training, which replaces the stored references. Loading also locks them, so
  // they are unlocked at once to leave them free for the training; the value is then taken from
  // the local copy.
  const uint32_t own_threshold = [&] {
    CQxAcousticalReferences references(0);
    m_manager->Acoustics().LoadLockAcousticalReferences(references, "Anna", "English");
    m_manager->Acoustics().UnLockAcousticalReferences("Anna", "English");
    return references.GetAcModelParameter().PruningThreshold();
  }();
  // With equal thresholds the check after the training would pass whichever references were used.
  ASSERT_NE(own_threshold, kStartThreshold);
  const double before = StoredValue(4);

  ASSERT_EQ(IdAndCode(AskUser(QXACAD_START_TRAINING)).id, QXACAD_TRAINING_STARTED);
  m_server->Clear();
  ASSERT_EQ(WaitForTrainingEnd(), std::vector<QXACAD_REPLY>{QXACAD_TRAINING_FINISHED});
  CQxAcousticalReferences trained(0);
  ASSERT_NE(m_manager->Acoustics().LoadLockAcousticalReferences(trained, "Anna", "English"), 0u);
  m_manager->Acoustics().UnLockAcousticalReferences("Anna", "English");
  // Traced for the first case: level 0 and start sex 0 give from_start, so 4321 must be stored. In
  // the other two cases the threshold read before the training must have survived.
  EXPECT_EQ(trained.GetAcModelParameter().PruningThreshold(), c.from_start ? kStartThreshold : own_threshold);
  EXPECT_GE(trained.GetAcModelParameter().TrainingLevel(), 1u) << "enrolled now";
  const double want = kScale * kValue.at(4) + kShift;
  EXPECT_LT(std::fabs(StoredValue(4) - want), std::fabs(before - want) / 2) << "moved to the speaker either way";
}

// The three cases change one condition at a time: both met, then the wrong sex, then a level of 1.
// Only the first may use the start.
INSTANTIATE_TEST_SUITE_P(Cases, EnrollmentStartTest,
                         testing::Values(EnrollmentStartCase{"NeverTrainedMaleStart", 0, 0, true},
                                         EnrollmentStartCase{"NeverTrainedFemaleStartOnly", 0, 1, false},
                                         EnrollmentStartCase{"EnrolledBeforeMaleStart", 1, 0, false}),
                         [](const testing::TestParamInfo<EnrollmentStartCase>& info) { return info.param.name; });

// Fields of a message are read in the order they were written, so a reply with swapped or missing
// fields would give wrong values here. One successful and one refused request are read to the end.
TEST_F(AcAdServerTest, RepliesCarryTheirBodiesInOrder) {
  ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
  std::vector<CQxMessage> replies = AskUser(QXACAD_GET_INFO);
  ASSERT_EQ(replies.size(), 1u);
  CQxString user, language;
  CQxAcAdInfo info;
  replies[0] >> user >> language >> info;
  EXPECT_EQ(user, CQxString("Anna"));
  EXPECT_EQ(language, CQxString("English"));
  EXPECT_EQ(info.IsTrainingRunning(), 0u);

  replies = Register(CQxString("C:\\nowhere\\x.wav"));
  ASSERT_EQ(replies.size(), 1u);
  unsigned long code = 0;
  CQxSoundFile file;
  CQxString context;
  // A refusal puts its code first and then returns the request's file, user and context, by which
  // a client can tell which registration failed. Of the context selection, its first name, "Sel",
  // comes back.
  replies[0] >> code >> file >> user >> context;
  EXPECT_EQ(code, kQxAcSoundFileMissing);
  EXPECT_EQ(file.GetPath(), CQxString("C:\\nowhere\\x.wav"));
  EXPECT_EQ(context, CQxString("Sel"));
}

}  // namespace

namespace {

// Counts claims; refuses with code 7777 while busy.
class CountingExcluder : public CQxRecognizerExcluder {
 public:
  // Only answers the question and records nothing; a claim counts from RecognitionStarted on.
  unsigned long CanStartRecognition() override { return busy ? 0 : 1; }
  void RecognitionStarted(unsigned long owner) override { owners.push_back(owner); }
  void FinishRecognition() override { ++finished; }
  // A number unlike the server's own codes in these tests, so finding it in a reply shows that the
  // excluder's cause was passed on unchanged.
  unsigned long CauseOfFailure() override { return 7777; }
  bool busy = false;
  std::vector<unsigned long> owners;
  unsigned long finished = 0;
};

class ExcluderTest : public AcAdServerTest {
 protected:
  void SetUp() override {
    AcAdServerTest::SetUp();
    // Replaces the server made by the base fixture, which has no excluder. Init has to follow,
    // because the new server is bound to nobody.
    m_server = std::make_unique<RecordingAcAdServer>(0, m_manager.get(), Path("acoustic"), nullptr, &m_excluder);
    m_server->Manager().SetDemonStepPause(20);
    ASSERT_EQ(IdAndCode(Init("Anna")).id, QXACAD_INIT_SUCCESSFUL);
    CQxWrappedAcDataManager* wrapped = m_server->Manager().GetWrappedDataManager();
    ASSERT_NE(wrapped->Lock(), 0u);
    const CQxSymSequenceList symbols = QxWaveWriter::Symbols({1, 2});
    // With a block ready, a training start gets past the check for data. What stops it is then
    // either the excluder or the missing training parameters.
    wrapped->AcDataManager()->AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), "Anna",
                                       CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic"), &symbols,
                                       1, 0);
    wrapped->Unlock();
  }
  void TearDown() override {
    // The server keeps a pointer to m_excluder, and members of this class are destroyed before
    // those of its base, so the server has to go while the excluder still exists.
    m_server.reset();
    AcAdServerTest::TearDown();
  }
  CountingExcluder m_excluder;
};

TEST_F(ExcluderTest, RecognitionKeepsTrainingsAndTheDemonOut) {
  m_excluder.busy = true;
  // No training parameters are stored either, so code 7777 also shows that the excluder is asked
  // before they are loaded.
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_START_TRAINING)), Reply(QXACAD_TRAINING_NOT_STARTED, 7777));
  EXPECT_EQ(IdAndCode(Ask(QXACAD_START_DEMON)), Reply(QXACAD_DEMON_NOT_STARTED, 7777));
  // A refused start must not claim anything, or the excluder would wait for a FinishRecognition
  // that never comes.
  EXPECT_TRUE(m_excluder.owners.empty());
  EXPECT_EQ(m_server->Manager().GetWrappedDataManager()->IsLocked(), 0u);
}

// Claims and their ends are counted across two users of the excluder: the failed training makes it
// one claim and one end, the demon's start and stop two of each.
TEST_F(ExcluderTest, ClaimsAreGivenBack) {
  // No training parameters: the start fails after its claim, which it gives back.
  EXPECT_EQ(IdAndCode(AskUser(QXACAD_START_TRAINING)),
            Reply(QXACAD_TRAINING_NOT_STARTED, kQxAcTrainParametersNotLoaded));
  EXPECT_EQ(m_excluder.owners, (std::vector<unsigned long>{kQxAcTrainingOwner}));
  EXPECT_EQ(m_excluder.finished, 1u);
  EXPECT_EQ(IdAndCode(Ask(QXACAD_START_DEMON)).id, QXACAD_DEMON_STARTED);
  EXPECT_EQ(IdAndCode(Ask(QXACAD_STOP_DEMON)).id, QXACAD_DEMON_STOPPED);
  // The order matters as well as the number: the training's claim first, then the demon's, each
  // under its own owner code.
  EXPECT_EQ(m_excluder.owners, (std::vector<unsigned long>{kQxAcTrainingOwner, kQxAcDemonOwner}));
  EXPECT_EQ(m_excluder.finished, 2u);
}

}  // namespace
