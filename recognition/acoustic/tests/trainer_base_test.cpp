// The processor and trainer base: last error and log file, readable times, error texts, speech left,
// and segment counts over a train set.
#include <gtest/gtest.h>

#include "recognition/acoustic/ac_trainer_base.h"
#include "recognition/acoustic/testing/acoustic_fixture.h"

namespace {

// Exercises what the trainers inherit from their base, through a stub whose own training does
// nothing and which makes the base's helpers callable from the tests. The first tests cover state
// and text: the pending error, the borrowed log file, and times and exceptions turned into
// strings. The later ones build train sets and compare their speech with the amount set beforehand
// by SetOrigSpeech, or count the segments of their symbols.
class TestTrainer : public CQxAcTrainerBase {
 public:
  unsigned long Train(CQxAcousticalReferences&, CQxRecSymInventory&, CQxTrainSet&) override { return 1; }
  unsigned long Interrupt() override { return 1; }
  unsigned long ProgressGet() const override { return 100; }
  using CQxAcTrainerBase::GetLogFile;
  using CQxAcTrainerBase::GetPercentLeft;
  using CQxAcTrainerBase::SegmentCount;
  using CQxAcTrainerBase::SetLastError;
  using CQxAcTrainerBase::SetOrigSpeech;
  using CQxAcTrainerBase::SpeechUsable;
};

// Only the tests that build blocks need the folder; the others use plain TEST.
class TrainerBaseTest : public AcousticFolderTest {};

TEST(AcProcessor, LastErrorIsTakenOnceAndTheLogIsNeverNull) {
  TestTrainer trainer;
  EXPECT_EQ(&trainer.GetLogFile(), &CQxAcProcessor::DefaultLogFile());
  CQxLogFile own("", "", 0);
  trainer.SetLogFile(&own);
  EXPECT_EQ(&trainer.GetLogFile(), &own);
  trainer.SetLastError(6012);
  TestTrainer copy;
  // Assignment copies the pending error and the log pointer. Each object then has its own error,
  // so reading the trainer's does not clear the copy's.
  copy = trainer;
  EXPECT_EQ(&copy.GetLogFile(), &own);
  EXPECT_EQ(trainer.GetLastError(), 6012u);
  EXPECT_EQ(trainer.GetLastError(), 0u) << "reading resets it";
  EXPECT_EQ(copy.GetLastError(), 6012u);
  // Null brings the default log back. It also drops the pointer to the local log, which is
  // destroyed before the trainer.
  trainer.SetLogFile(nullptr);
  EXPECT_EQ(&trainer.GetLogFile(), &CQxAcProcessor::DefaultLogFile());
}

// Hours, minutes and seconds come without leading zeros, and the rest below a second is cut off:
// 3725000 ms is 3600 + 120 + 5 seconds, so "1:2:5". Hours run on past 24, and no time reads like
// 0.
TEST(AcTrainerBase, ReadableSizes) {
  constexpr struct {
    unsigned long ms;
    const char* text;
  } kCases[] = {
      {CQxTimeInfo::kNoTime, "0:0:0"},
      {0, "0:0:0"},
      {3725000, "1:2:5"},
      {3605000, "1:0:5"},
      {59999, "0:0:59"},
      {90000000, "25:0:0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(CQxAcTrainerBase::GetReadableSize(CQxTimeInfo(c.ms)), CQxString(c.text));
  }
}

TEST(AcTrainerBase, ErrorTexts) {
  // The reason stands in the brackets after class and method. The system's text gets a line of its
  // own only if there is one, and the code comes last, even when it is 0.
  const struct {
    CQxSeriousException e;
    const char* text;
  } kCases[] = {
      {{45, "TimeAlignment", "CQxAcBlock", "Couldn't get feature", ""},
       "CQxAcBlock::TimeAlignment(Couldn't get feature)\n[45] "},
      {{0, "CreateCacheFile", "CQxBlockBase", "", "Out of disk space"},
       "CQxBlockBase::CreateCacheFile()\nOut of disk space\n[0] "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CQxAcTrainerBase::ErrorText(c.e), CQxString(c.text));
  }
}

TEST_F(TrainerBaseTest, SpeechLeftAgainstTheSpeechAtTheStart) {
  CQxTrainSet empty;
  CQxTrainSet two("Anna", "English");
  two.AddBlock(NewBlock("A", "Anna", "English"));
  two.AddBlock(NewBlock("B", "Anna", "English"));  // 2000 ms in all
  // The percentage is a whole number, rounded down: 2000 * 100 / 2222 gives 90 and is still
  // usable, 2000 * 100 / 2300 gives 86 and is not.
  const struct {
    const char* name;
    CQxTrainSet& set;
    unsigned long initial, percent, usable;
  } kCases[] = {
      {"nothing at the start divides by 1", two, 0, 200000, 1},
      {"one ms at the start divides by 1", two, 1, 200000, 1},
      {"all left", two, 2000, 100, 1},
      {"just above nine tenths", two, 2222, 90, 1},
      {"below nine tenths", two, 2300, 86, 0},
      {"no speech and none at the start", empty, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestTrainer trainer;
    trainer.SetOrigSpeech(c.initial);
    EXPECT_EQ(trainer.GetPercentLeft(c.set), c.percent);
    EXPECT_EQ(trainer.SpeechUsable(c.set), c.usable);
  }
}

TEST_F(TrainerBaseTest, SegmentCountsOverEveryBlock) {
  const char* names[] = {"si", "a", "b"};
  CQxPhonemeInventory phonemes(names, 3);
  const CQxRecSymInventory inventory(&phonemes);
  const CQxSymSequenceList first = Symbols({0, 1, 0}), second = Symbols({2, 1});
  CQxTrainSet set("Anna", "English");
  set.AddBlock(NewBlock("A", "Anna", "English", &first));
  set.AddBlock(NewBlock("B", "Anna", "English", &second));
  set.AddBlock(NewBlock("C", "Anna", "English"));  // no symbols: counts nothing
  TestTrainer trainer;
  // The wrong size and the 99s show that SegmentCount sizes and clears the vector itself.
  std::vector<unsigned long> counts(3, 99);
  trainer.SegmentCount(&counts, inventory, set);
  // Each symbol has three places. Silence has one segment of one state and occurs twice, giving 2,
  // 0, 0. "a" also occurs twice, but with two states in each segment, so it counts 4; "b" occurs
  // once and counts 2.
  const std::vector<unsigned long> want = {2, 0, 0, 4, 4, 4, 2, 2, 2};
  EXPECT_EQ(counts, want);
}

}  // namespace
