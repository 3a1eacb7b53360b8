// The acoustic data manager: handing blocks out and back, train sets created, resumed, rolled back
// and destroyed with their files, train-set names, the status record, and the stored form with the
// names it refuses.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "recognition/acoustic/ac_data_manager.h"
#include "recognition/acoustic/testing/acoustic_fixture.h"

namespace {

// Follows a block through the manager: it waits in the block set, is handed out to the in-use list
// or gathered into a train set, and then comes back or is deleted with its files. Blocks with
// symbols wait for training, those without for recognition, so the flag given to Add decides which
// calls can see a block. Each test gets a fresh manager on the folder of the base fixture. The
// stored form is checked by writing one manager to bytes and reading them into another.
class AcDataManagerTest : public AcousticFolderTest {
 protected:
  void SetUp() override {
    AcousticFolderTest::SetUp();
    m_manager = std::make_unique<CQxAcDataManager>();
    m_manager->Init(CQxFileName(m_folder));
  }
  // A hand_out of 1 puts the new block straight into the in-use list, as if a processor had
  // already fetched it.
  CQxAcBlock* Add(const char* user, const char* language, bool with_symbols, unsigned long hand_out = 0) {
    const CQxSymSequenceList symbols = Symbols({1, 2});
    return m_manager->AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), user, Selection(language),
                               with_symbols ? &symbols : nullptr, 0, hand_out);
  }
  static std::string Stored(const CQxAcDataManager& manager) {
    std::ostringstream out;
    out << manager;
    return out.str();
  }
  // Init has to come before the read, because a manager without a data directory refuses the
  // stream.
  std::unique_ptr<CQxAcDataManager> Loaded(const std::string& bytes) {
    auto manager = std::make_unique<CQxAcDataManager>();
    manager->Init(CQxFileName(m_folder));
    std::istringstream in(bytes);
    in >> *manager;
    return manager;
  }
  // Gives 0 when the read succeeds, so a caller that compares with the failure code also catches a
  // stream that was accepted by mistake. Exceptions of other types pass through and fail the test.
  static unsigned long ReadFailure(CQxAcDataManager* manager, const std::string& bytes) {
    std::istringstream in(bytes);
    try {
      in >> *manager;
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetFunctionName(), CQxString("operator>>"));
      EXPECT_EQ(e.GetClassName(), CQxString("CQxAcDataManager"));
      return e.GetErrorCode();
    }
    return 0;
  }

  std::unique_ptr<CQxAcDataManager> m_manager;
};

TEST_F(AcDataManagerTest, InitMakesTheReferenceDirectory) {
  EXPECT_EQ(CQxAcDataManager().IsInitialized(), 0u);
  EXPECT_EQ(m_manager->IsInitialized(), 1u);
  EXPECT_EQ(m_manager->GetReferenceDirectory().GetOSString(), m_folder + CQxString("AcRefs\\"));
  EXPECT_TRUE(CQxFileSystemDirectory(m_folder + CQxString("AcRefs")).IsOnDisk());
}

TEST_F(AcDataManagerTest, HandedOutBlocksComeBackOrGo) {
  CQxAcBlock* waiting = Add("Anna", "English", false);
  CQxAcBlock* handed = Add("Anna", "English", false, 1);
  EXPECT_EQ(m_manager->GetBlocksInUse().Length(), 1u);
  // Fetching the waiting block moves it to the in-use list, so the second call finds nothing
  // although two blocks exist.
  EXPECT_EQ(m_manager->GetRecognitionBlock("Anna", "English"), waiting);
  EXPECT_EQ(m_manager->GetRecognitionBlock("Anna", "English"), nullptr) << "a handed-out block is nobody else's";
  EXPECT_EQ(m_manager->IsBlockReadyForRecognition(), 0u);
  m_manager->AddBlock(waiting);
  // A null block is ignored: the counts below are those of one block returned and one still handed
  // out.
  m_manager->AddBlock(nullptr);
  EXPECT_EQ(m_manager->GetBlockSet().GetNrOfBlocks(), 1u);
  EXPECT_EQ(m_manager->GetBlocksInUse().Length(), 1u);
  // The name is fetched while the block still exists, since RemoveBlock takes the block and its
  // info file away. The sound file it was made from stays.
  CQxFileName info;
  handed->GetUserInfoFileName(&info);
  m_manager->RemoveBlock(handed);
  EXPECT_EQ(m_manager->GetBlocksInUse().Length(), 0u);
  EXPECT_FALSE(OnDisk(info));
  EXPECT_TRUE(OnDisk(m_sound));
}

// Four threads compete for three blocks, so a thread can find none and then just tries again in
// its next round. What they see goes into atomic counters, which are checked after the join.
TEST_F(AcDataManagerTest, ProcessorsOnSeveralThreadsNeverShareABlock) {
  for (int i = 0; i < 3; ++i) Add("Anna", "English", false);
  std::atomic<int> shared{0}, handed{0};
  std::vector<std::thread> processors;
  for (int t = 0; t < 4; ++t) {
    processors.emplace_back([&] {
      for (int round = 0; round < 300; ++round) {
        CQxAcBlock* block = m_manager->GetRecognitionBlock("Anna", "English");
        if (block == nullptr) continue;
        ++handed;
        if (block->GetFlag() != 0) ++shared;  // the mark says another processor holds it
        block->SetFlag(1);
        // Yielding while the mark is set gives the other threads a chance to run into it.
        std::this_thread::yield();
        // The mark is cleared before the block goes back, because from AddBlock on another thread
        // may hold it.
        block->SetFlag(0);
        m_manager->AddBlock(block);
      }
    });
  }
  for (std::thread& t : processors) t.join();
  EXPECT_GT(handed.load(), 0);
  EXPECT_EQ(shared.load(), 0);
  EXPECT_EQ(m_manager->GetBlockSet().GetNrOfBlocks(), 3u);
  EXPECT_EQ(m_manager->GetBlocksInUse().Length(), 0u);
}

TEST_F(AcDataManagerTest, NewTrainSetTakesOverAnOlderResumableOne) {
  Add("Anna", "English", true);
  CQxTrainSet* older = m_manager->CreateTrainSet("Anna", "English");
  ASSERT_EQ(older->GetNrOfBlocks(), 1u);
  EXPECT_EQ(older->GetTrainSetDataFile(), CQxFileName(Path("ZZ0.Trs")));
  m_manager->SaveTrainSet(older);
  // Kept as a name of its own, because older must not be used once the next CreateTrainSet has
  // discarded it.
  CQxFileName block_info;
  older->GetPtrOfBlock(0)->GetUserInfoFileName(&block_info);
  ASSERT_TRUE(OnDisk(Path("ZZ0.Trs")));
  older->SetIntermediateDataType(1);  // an interrupted enrollment
  ASSERT_NE(QxWriteFileAtomically(Path("ZZ0.imd"), "resume"), 0u);
  EXPECT_EQ(m_manager->ResumableTrainSet("Anna", "English"), older);

  Add("Anna", "English", true);
  CQxTrainSet* running = m_manager->CreateTrainSet("Anna", "English");
  EXPECT_EQ(m_manager->GetNrOfTrainSets(), 1u);
  EXPECT_FALSE(OnDisk(Path("ZZ0.Trs"))) << "the discarded train set takes its file";
  EXPECT_FALSE(OnDisk(Path("ZZ0.imd"))) << "and its intermediate data";
  EXPECT_TRUE(OnDisk(block_info)) << "but its recordings go on into the new one";
  // One block taken over from the discarded set plus the one added since.
  EXPECT_EQ(running->GetNrOfBlocks(), 2u);
  EXPECT_EQ(running->GetIntermediateDataType(), 0u);
  // Once training has started the set is no longer resumable, and so the next CreateTrainSet
  // leaves it and its blocks alone.
  running->TrainingStarted();
  EXPECT_EQ(m_manager->IsTrainingRunning("Anna", "English"), 1u);
  EXPECT_EQ(m_manager->ResumableTrainSet("Anna", "English"), nullptr);

  CQxTrainSet* newest = m_manager->CreateTrainSet("Anna", "English");
  EXPECT_EQ(m_manager->GetNrOfTrainSets(), 2u) << "a train set in training stays";
  EXPECT_EQ(m_manager->GetTrainSet(0), running);
  // Both blocks belong to the running set, so nothing is left for this one.
  EXPECT_EQ(newest->GetNrOfBlocks(), 0u);
  EXPECT_EQ(m_manager->IsTrainingRunning("Bob", "English"), 0u);
}

TEST_F(AcDataManagerTest, RollbackGivesTheBlocksBackDestroyDeletesThem) {
  Add("Anna", "English", true);
  Add("Anna", "English", true);
  CQxTrainSet* set = m_manager->CreateTrainSet("Anna", "English");
  // SizeOfTrainSet counts the blocks that wait for training, not those already in a set: 0 while
  // the set holds both, 2 after the rollback.
  EXPECT_EQ(m_manager->SizeOfTrainSet("Anna", "English"), 0u);
  m_manager->SaveTrainSet(set);
  m_manager->RollbackTrainSet(set);
  EXPECT_EQ(m_manager->GetNrOfTrainSets(), 0u);
  EXPECT_EQ(m_manager->SizeOfTrainSet("Anna", "English"), 2u) << "the blocks are ready for training again";
  EXPECT_FALSE(OnDisk(Path("ZZ0.Trs")));
  EXPECT_TRUE(OnDisk(Path("A0.inf")));

  // The new set picks up the same two blocks, A0 and A1, and this time they go for good together
  // with their files.
  set = m_manager->CreateTrainSet("Anna", "English");
  m_manager->DestroyTrainSet(set);
  EXPECT_EQ(m_manager->GetNrOfTrainSets(), 0u);
  EXPECT_EQ(m_manager->GetBlockSet().GetNrOfBlocks(), 0u);
  EXPECT_FALSE(OnDisk(Path("A0.inf")));
  EXPECT_FALSE(OnDisk(Path("A1.rss")));
}

TEST_F(AcDataManagerTest, TrainFileNamesSkipExistingFiles) {
  ASSERT_NE(QxWriteFileAtomically(Path("ZZ0.Trs"), "old"), 0u);
  ASSERT_NE(QxWriteFileAtomically(Path("ZZ1.Trs"), "old"), 0u);
  CQxTrainSet* set = m_manager->CreateTrainSet("Anna", "English");
  EXPECT_EQ(set->GetTrainSetDataFile(), CQxFileName(Path("ZZ2.Trs")));
  EXPECT_EQ(set->GetTrainSetDataFile().GetExtension(), CQxString("Trs"));
  CQxFileName block_name;
  // Block names run in a series of their own: the ZZ names taken above leave A0 free, and the name
  // comes without an extension.
  m_manager->GenerateUniqueFileName(&block_name);
  EXPECT_EQ(block_name, CQxFileName(Path("A0")));
}

TEST_F(AcDataManagerTest, UserInfoCountsWhatWaitsAndWhatIsHandedOut) {
  CQxAcAdInfo info;
  Add("Anna", "English", false);
  Add("Anna", "English", false, 1);  // handed out to a recognizer processor
  Add("Anna", "English", true);
  Add("Anna", "German", false);
  m_manager->GetUserInfo("Anna", "English", &info);
  EXPECT_EQ(info.GetUserName(), CQxString("Anna"));
  // One block waiting and one handed out. The German block belongs to another selection, and the
  // one with symbols counts as new training instead.
  EXPECT_EQ(info.GetBlocksToAdapt(), 2u);
  EXPECT_EQ(info.GetNewTrainingSize(), 1u);
  EXPECT_EQ(info.GetNewTrainingTime(), 1000u);
  // One check covers four unsigned fields, as small counts add up to 0 only if each of them is 0.
  EXPECT_EQ(info.HasTraining() + info.GetTrainingState() + info.GetTrainingTime() + info.GetTrainingSize(), 0u)
      << "no train set";

  CQxTrainSet* set = m_manager->CreateTrainSet("Anna", "English");
  set->TrainingStarted();
  // The same info object is filled again, so the values of the first call have to be overwritten:
  // the block moves from new training, 1 to 0, into the train set, 0 to 1.
  m_manager->GetUserInfo("Anna", "English", &info);
  EXPECT_EQ(info.HasTraining(), 1u);
  EXPECT_EQ(info.GetTrainingState(), 1u);
  EXPECT_EQ(info.GetTrainingTime(), 1000u);
  EXPECT_EQ(info.GetTrainingSize(), 1u);
  EXPECT_EQ(info.GetNewTrainingSize(), 0u);
}

TEST_F(AcDataManagerTest, LoadedManagerHasNoBlocksInUse) {
  Add("Anna", "English", false);
  CQxAcBlock* handed = Add("Bob", "English", false, 1);
  // Anna's only block has no symbols yet, so this train set starts empty.
  CQxTrainSet* set = m_manager->CreateTrainSet("Anna", "English");
  Add("Anna", "English", true);
  set = m_manager->CreateTrainSet("Anna", "English");
  m_manager->SaveTrainSet(set);
  const std::string bytes = Stored(*m_manager);
  ASSERT_NE(handed, nullptr);

  auto loaded = Loaded(bytes);
  EXPECT_EQ(loaded->GetBlocksInUse().Length(), 0u);
  ASSERT_EQ(loaded->GetBlockSet().GetNrOfBlocks(), 2u);
  EXPECT_EQ(loaded->GetBlockSet().GetBlock(1)->UserName(), CQxString("Bob")) << "appended after the others";
  ASSERT_EQ(loaded->GetNrOfTrainSets(), 1u) << "the empty train set was never saved";
  // No intermediate data was set for this train set, so a saved set that is not in training counts
  // as resumable even without it.
  EXPECT_EQ(loaded->ResumableTrainSet("Anna", "English")->GetNrOfBlocks(), 1u);
  EXPECT_EQ(loaded->GetCounter(), m_manager->GetCounter());
}

TEST_F(AcDataManagerTest, MissingOrEmptyTrainSetFilesGiveNoTrainSet) {
  Add("Anna", "English", true);
  CQxTrainSet* set = m_manager->CreateTrainSet("Anna", "English");
  m_manager->SaveTrainSet(set);
  // The stream holds the file name of the train set and not its content, so the cases below can
  // still change what a load finds after the bytes are made.
  const std::string bytes = Stored(*m_manager);
  const struct {
    const char* name;
    const char* content;
  } kCases[] = {{"missing", nullptr}, {"empty", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both cases start from no file; the second then puts an empty one in its place.
    CQxFileSystemFile(CQxFileName(Path("ZZ0.Trs"))).DeleteFromDisk();
    if (c.content != nullptr) {
      ASSERT_NE(QxWriteFileAtomically(Path("ZZ0.Trs"), c.content), 0u);
    }
    auto loaded = Loaded(bytes);
    EXPECT_EQ(loaded->GetNrOfTrainSets(), 0u);
    EXPECT_FALSE(OnDisk(Path("ZZ0.Trs"))) << "an empty train set is completed";
  }
}

TEST_F(AcDataManagerTest, StoredNamesOutsideTheDataDirectoryAreRefused) {
  // A bystander file that a stored name points at: it must be neither read as a train set nor deleted.
  const CQxString outside_folder = Path("outside\\");
  ASSERT_TRUE(CQxFileSystemDirectory(outside_folder).CreateOnDisk());
  // Left empty because loading an empty train-set file deletes it: a name that got past the check
  // would cost this file, and the test would see it.
  ASSERT_NE(QxWriteFileAtomically(outside_folder + CQxString("victim.Trs"), ""), 0u);
  ASSERT_NE(QxWriteFileAtomically(outside_folder + CQxString("victim.inf"), "x"), 0u);

  // Builds the stream by hand with a single train-set name, since the names CreateTrainSet makes
  // lie in the manager's own folder.
  auto with_train_set = [&](const CQxString& name) {
    std::ostringstream out;
    QxWriteU32(out, 0);
    QxWriteU32(out, 0);
    QxWriteU32(out, 1);
    out << CQxFileName(name);
    QxWriteU32(out, 0);
    return out.str();
  };
  CQxAcDataManager elsewhere;
  elsewhere.Init(CQxFileName(outside_folder));
  // Handed out at once, so that the block is written in the in-use part of the stream.
  CQxAcBlock* foreign = elsewhere.AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), "Eve", Selection("English"),
                                           nullptr, 0, 1);
  ASSERT_NE(foreign, nullptr);
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"train-set file elsewhere", with_train_set(outside_folder + CQxString("victim.Trs"))},
      {"train-set file by a relative path", with_train_set("..\\victim.Trs")},
      {"a block in use elsewhere", Stored(elsewhere)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new manager for each case keeps a refused read from affecting the next one.
    CQxAcDataManager manager;
    manager.Init(CQxFileName(m_folder));
    EXPECT_EQ(ReadFailure(&manager, c.bytes), kQxAcDataManagerReadFailed);
    EXPECT_EQ(manager.GetNrOfTrainSets(), 0u);
    EXPECT_TRUE(OnDisk(outside_folder + CQxString("victim.Trs")));
    EXPECT_TRUE(OnDisk(outside_folder + CQxString("victim.inf")));
  }
  CQxAcDataManager not_initialised;
  EXPECT_EQ(ReadFailure(&not_initialised, Stored(*m_manager)), kQxAcDataManagerReadFailed);
}

TEST_F(AcDataManagerTest, CutStreamsFailWithTheReadCode) {
  Add("Anna", "English", false);
  Add("Anna", "English", false, 1);
  const std::string bytes = Stored(*m_manager);
  // Each proper prefix has to fail, from no bytes at all to one byte short of the whole, so the
  // stored form cannot end in an optional field. The two blocks above, one waiting and one handed
  // out, put content into both parts.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    CQxAcDataManager manager;
    manager.Init(CQxFileName(m_folder));
    ASSERT_EQ(ReadFailure(&manager, bytes.substr(0, cut)), kQxAcDataManagerReadFailed) << "cut at " << cut;
  }
  std::ostringstream failed;
  // With badbit set beforehand the very first write fails, so the error has to come from the state
  // of the stream and not from the data.
  failed.setstate(std::ios::badbit);
  try {
    failed << *m_manager;
    ADD_FAILURE() << "a failed write was not reported";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), kQxAcDataManagerWriteFailed);
  }
}

}  // namespace
