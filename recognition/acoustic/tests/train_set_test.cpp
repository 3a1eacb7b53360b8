// Train sets: the stored record in its three forms, ownership of the blocks, what stopping and
// completing a training deletes, speech time and the intermediate-data stream.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "recognition/acoustic/train_set.h"
#include "recognition/acoustic/testing/acoustic_fixture.h"

namespace {

// Counts its destructions, to show who deletes blocks.
class CountedBlock : public CQxAcBlock {
 public:
  // The counter is only borrowed, so it has to outlive the blocks that point to it; the test
  // declares it before its train sets for that reason.
  explicit CountedBlock(int* deleted) : m_deleted(deleted) {}
  ~CountedBlock() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

class TrainSetTest : public AcousticFolderTest {
 protected:
  // Gives a set of two blocks, A0 and A1, that only knows the name of its data file. Nothing is
  // saved here, so a test that needs the record on disk calls SaveTrainSet itself.
  std::unique_ptr<CQxTrainSet> Filled(const char* data_file) {
    auto set = std::make_unique<CQxTrainSet>("Anna", "English");
    const CQxSymSequenceList symbols = Symbols({1});
    set->AddBlock(NewBlock("A0", "Anna", "English", &symbols));
    set->AddBlock(NewBlock("A1", "Anna", "English", &symbols));
    set->SetTrainSetDataFile(CQxFileName(Path(data_file)));
    return set;
  }
};

// 258 is 256 + 2, so only the 2 is left once the type is cut to one byte.
TEST_F(TrainSetTest, TypeKeepsItsLowByte) {
  CQxTrainSet set;
  set.SetIntermediateDataType(258);
  EXPECT_EQ(set.GetIntermediateDataType(), 2u);
}

// The record after the header (or without one) in the form of a version.
std::string Body(int version, CQxString data_file) {
  std::ostringstream out;
  // Version 0 stands for the old form, which starts straight at the block count.
  if (version > 0) out << CQxVersionHeader(static_cast<uint32_t>(version), "CQxTrainSet");
  QxWriteU32(out, 1);
  CQxAcBlock block;
  out << block;
  out << CQxString("Anna") << CQxString("English") << CQxFileName(data_file);
  // Only version 2 carries the type of the intermediate data, as a single byte.
  if (version == 2) QxWriteU8(out, 2);
  // The two numbers of version 1 must be read past without ending up in the type: EveryFormLoads
  // expects 0, not 5 or 6.
  if (version == 1) {
    QxWriteU32(out, 5);
    QxWriteU32(out, 6);
  }
  if (version == 0) out << "17";
  return out.str();
}

TEST_F(TrainSetTest, EveryFormLoads) {
  const struct {
    const char* name;
    int version;
    unsigned long type;
  } kCases[] = {{"old form with its text number", 0, 0}, {"version 1", 1, 0}, {"version 2", 2, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases write to one path in turn, each replacing the record of the case before. The same
    // path is also stored inside the record as the set's data file.
    ASSERT_NE(QxWriteFileAtomically(Path("ZZ0.Trs"), Body(c.version, Path("ZZ0.Trs"))), 0u);
    // The constructor loads the record itself, which is why the checks follow without a call of
    // LoadTrainSet.
    CQxTrainSet set(CQxFileName(Path("ZZ0.Trs")));
    EXPECT_EQ(set.GetNrOfBlocks(), 1u);
    EXPECT_EQ(set.UserName(), CQxString("Anna"));
    EXPECT_EQ(set.Language(), CQxString("English"));
    EXPECT_EQ(set.GetIntermediateDataType(), c.type);
    EXPECT_EQ(set.UsedInTraining(), 0u);
  }
}

TEST_F(TrainSetTest, SavedSetLoadsBackAndBadRecordsChangeNothing) {
  auto set = Filled("ZZ3.Trs");
  set->SetIntermediateDataType(1);
  ASSERT_EQ(set->SaveTrainSet(), 1u);
  CQxTrainSet back(CQxFileName(Path("ZZ3.Trs")));
  ASSERT_EQ(back.GetNrOfBlocks(), 2u);
  EXPECT_EQ(back.GetPtrOfBlock(1)->GetBaseFile(), CQxFileName(Path("A1")));
  EXPECT_EQ(back.GetIntermediateDataType(), 1u);
  EXPECT_EQ(back.GetTrainSetDataFile(), CQxFileName(Path("ZZ3.Trs")));

  const std::string bytes = ReadFile(Path("ZZ3.Trs"));
  // Cuts start at the empty file and move on by 7 bytes, staying below the full length, so each
  // piece is an incomplete record. A failed load has to leave no blocks behind, even when the cut
  // falls after the first one.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    ASSERT_NE(QxWriteFileAtomically(Path("cut.Trs"), bytes.substr(0, cut)), 0u);
    CQxTrainSet partial(CQxFileName(Path("cut.Trs")));
    ASSERT_EQ(partial.GetNrOfBlocks(), 0u) << "cut at " << cut;
    EXPECT_EQ(partial.LoadTrainSet(), 0u);
  }
  CQxTrainSet missing(CQxFileName(Path("absent.Trs")));
  EXPECT_EQ(missing.LoadTrainSet(), 0u);

  // The first header has a version that train sets accept but the wrong record name, the second
  // the right name but a version one above the newest form tested here. Each must be refused for
  // its own reason.
  const QxRefusedHeader kRefused[] = {
      {"another record", CQxVersionHeader(2, "CQxBlockBase"), "Wrong filetype"},
      {"a later version", CQxVersionHeader(3, "CQxTrainSet"), "Unknown file version"},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    // Version 0 gives a body without a header, since the refused header is passed separately.
    QxReadRefusedRecord<CQxTrainSet>(c.header, Body(0, "x"), c.why);
  }
}

TEST_F(TrainSetTest, RemoveAllHandsTheBlocksOnClearDeletesThem) {
  int deleted = 0;
  CQxTrainSet set;
  // The pointer is kept because the set no longer gives access to the block after RemoveAll.
  auto* first = new CountedBlock(&deleted);
  set.AddBlock(first).AddBlock(new CountedBlock(&deleted));
  set.SetIntermediateDataType(2);
  set.RemoveAll();
  EXPECT_EQ(set.GetNrOfBlocks(), 0u);
  EXPECT_EQ(set.GetIntermediateDataType(), 0u);
  EXPECT_EQ(deleted, 0) << "the blocks belong to their new owner";
  CQxTrainSet other;
  // Adding the block to a second set moves the duty to delete it there, so Clear brings the count
  // from 0 to exactly 1.
  other.AddBlock(first);
  other.Clear();
  EXPECT_EQ(deleted, 1);
}

TEST_F(TrainSetTest, StoppingAndCompletingDeleteTheRightFiles) {
  const struct {
    const char* name;
    unsigned long type;
    bool completed, save;
    bool data_file, imd_file, block_files;
  } kCases[] = {
      {"stopped with saving", 1, false, true, true, true, true},
      {"stopped without saving", 1, false, false, false, false, true},
      {"completed with intermediate data", 2, true, false, false, false, false},
      {"completed without intermediate data", 0, true, false, false, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto set = Filled("ZZ1.Trs");
    // The first case leaves a saved ZZ1.Trs behind. Removing it before each case means that a file
    // found after stopping was written by TrainingStopped itself.
    CQxFileSystemFile(CQxFileName(Path("ZZ1.Trs"))).DeleteFromDisk();
    ASSERT_NE(QxWriteFileAtomically(Path("ZZ1.imd"), "imd"), 0u);
    if (c.completed) {
      // Completing is expected to delete the data file, which proves something only if the file
      // was there before.
      ASSERT_EQ(set->SaveTrainSet(), 1u);
    }
    // The type decides what happens to ZZ1.imd on completion: with 2 the file goes, with 0 the set
    // lays no claim to it and it stays, though it bears the set's name.
    set->SetIntermediateDataType(c.type);
    set->TrainingStarted();
    if (c.completed) {
      set->TrainingCompleted();
      // Completion uses the blocks up: the set is empty afterwards and their .inf and .rss files
      // are gone. Stopping keeps these files, with or without saving, so the speech can be trained
      // later.
      EXPECT_EQ(set->GetNrOfBlocks(), 0u);
    } else {
      set->TrainingStopped(c.save ? 1 : 0);
    }
    EXPECT_EQ(set->UsedInTraining(), 0u);
    EXPECT_EQ(OnDisk(Path("ZZ1.Trs")), c.data_file);
    EXPECT_EQ(OnDisk(Path("ZZ1.imd")), c.imd_file);
    EXPECT_EQ(OnDisk(Path("A0.inf")), c.block_files);
    EXPECT_EQ(OnDisk(Path("A1.rss")), c.block_files);
    // The recording the blocks were made from is not theirs to delete and survives all four cases.
    EXPECT_TRUE(OnDisk(m_sound));
    CQxFileSystemFile(CQxFileName(Path("ZZ1.imd"))).DeleteFromDisk();
  }
}

TEST_F(TrainSetTest, StoppingReleasesWhatTheBlocksHold) {
  auto set = Filled("ZZ6.Trs");
  // The set keeps its blocks when a training is stopped, so this pointer may still be used after
  // TrainingStopped.
  CQxAcBlock* block = set->GetPtrOfBlock(0);
  CQxFrontEndDescriptor spectral;
  spectral.Append(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL));
  block->GetFeatureSource(spectral);
  // Without features at this point, the count of 0 after stopping would prove nothing.
  ASSERT_GT(block->GetFeatureCount(), 0u);
  set->TrainingStopped(0);
  EXPECT_EQ(block->GetFeatureCount(), 0u) << "the feature reader is released";
}

TEST_F(TrainSetTest, SpeechTimeAndDeletingOneBlock) {
  auto set = Filled("ZZ2.Trs");
  EXPECT_EQ(set->SpeechTime(), 2000u);
  // Block 0 is A0, whose files are deleted with it. Index 5 is beyond the one block left and is
  // ignored.
  set->DeleteBlock(0).DeleteBlock(5);
  EXPECT_EQ(set->GetNrOfBlocks(), 1u);
  EXPECT_FALSE(OnDisk(Path("A0.inf")));
  EXPECT_TRUE(OnDisk(Path("A1.inf")));
  EXPECT_EQ(set->SpeechTime(), 1000u);
  // A block read from a record with no time length counts nothing; all ones means no time at all.
  std::stringstream record;
  record << CQxVersionHeader(3, "CQxBlockBase");
  for (int i = 0; i < 3; ++i) QxWriteU32(record, 0);
  record << CQxString("Anna") << Selection("English") << CQxFileName(Path("A9")) << CQxFileName(m_sound);
  for (int i = 0; i < 5; ++i) QxWriteU32(record, 0);
  // This last field is the time length, here the value for no time.
  QxWriteU32(record, 0xFFFFFFFFu);
  CQxAcBlock* timeless = nullptr;
  record >> timeless;
  ASSERT_NE(timeless, nullptr);
  // The set takes over the block that the stream operator allocated.
  set->AddBlock(timeless);
  // One block without a time makes the whole total unknown, although A1 still has its 1000 ms.
  // Plain 32-bit adding would wrap round to 999 instead.
  EXPECT_EQ(set->SpeechTime(), 0xFFFFFFFFu);
}

TEST_F(TrainSetTest, IntermediateDataStream) {
  auto set = Filled("ZZ4.Trs");
  std::fstream* stream = nullptr;
  ASSERT_EQ(set->GetStream(stream), 1u);
  *stream << "state";
  // Releasing closes the stream, so the text is on disk for the next check, and sets the caller's
  // pointer to null.
  ASSERT_EQ(set->ReleaseStream(stream), 1u);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(ReadFile(Path("ZZ4.imd")), "state");
  ASSERT_EQ(set->GetStream(stream), 1u);
  std::string read;
  *stream >> read;
  EXPECT_EQ(read, "state") << "an existing file is opened, not emptied";
  ASSERT_EQ(set->ReleaseStream(stream), 1u);
  // The folder does not exist, so neither the stream nor the record can be created. Both calls
  // report 0, and the pointer stays null.
  set->SetTrainSetDataFile(CQxFileName(Path("no\\such\\folder\\ZZ5.Trs")));
  EXPECT_EQ(set->GetStream(stream), 0u);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(set->SaveTrainSet(), 0u);
}

}  // namespace
