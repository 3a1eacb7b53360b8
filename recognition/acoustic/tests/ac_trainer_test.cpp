// The iterative trainer on synthetic features: sentences of silence, "a" and "b" whose segments are
// noisy clusters around known values are trained from nothing (linear start); the learned means must
// match the generated ones and held-out sentences must align to the right segments. An interrupted
// training resumed from its intermediate data ends with the references of an uninterrupted one.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/acoustic/linear_start.h"
#include "recognition/acoustic/testing/synthetic_training_fixture.h"

namespace {

// Runs the linear start end to end on generated data, where the right segment is known for each
// frame, and tests the formatting of elapsed times apart from it. The sentences here are symbol
// numbers, with 0 for silence, in orders used for alignment only. RecordingLog collects the lines
// and the progress of a run and can also interrupt it at a chosen line. The resume test compares
// the stored form of two results as bytes.
const std::vector<std::vector<unsigned long>> kHeldOutSentences = {{0, 2, 2, 1, 0}, {0, 1, 1, 0, 2, 0}};

class AcTrainerTest : public SyntheticTrainingTest {
 protected:
  static std::string StreamOf(const CQxAcousticalReferences& references) {
    std::ostringstream out;
    out << references;
    return out.str();
  }
};

TEST_F(AcTrainerTest, LinearStartLearnsTheGeneratedMeansAndAlignsHeldOutSentences) {
  CQxTrainSet set("Anna", "English");
  FillTrainSet(&set, "");
  CQxAcTrainer trainer(QxLinearStartParameters("l4(f)"), m_calculator);
  RecordingLog log(Path("train.log"), &trainer);
  trainer.SetLogFile(&log);
  CQxAcousticalReferences references;
  ASSERT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, set, &references), 1u);
  EXPECT_EQ(trainer.ProgressGet(), 100u);
  // The profile l4(f) gives five iterations, each worth 20 percent. The first already reports 20,
  // so two entries are equal, and 100 is reached only after the last.
  EXPECT_EQ(log.progress_at_iteration, (std::vector<unsigned long>{20, 20, 40, 60, 80}));
  EXPECT_EQ(set.GetNrOfBlocks(), 12u);
  EXPECT_EQ(references.GetGeneralInfo().GetNrTrainings(), 1u);

  for (const auto& [id, value] : kSegmentValue) {
    const CQxRcgSegment& segment = *references.GetSegmentPtr(id);
    SCOPED_TRACE("segment " + std::to_string(id));
    ASSERT_GE(segment.GetNumberProtos(), 1u);
    ASSERT_FALSE(segment.IsDummyProto());
    // Undoes the stored form, which is the value plus 128, times 256: a mean of 24 is stored as
    // 152 * 256 = 38912. The limit of 1 applies to each dimension alone, so errors cannot cancel
    // out.
    for (unsigned k = 0; k < 32; ++k) EXPECT_NEAR(segment.GetFpProtos()[k] / 256.0 - 128, value, 1.0) << k;
  }

  ASSERT_EQ(m_inventory.AttachSegments(references), 1u);
  CQxAcBackArray back_array;
  uint32_t seed = 1000;
  for (const auto& sentence : kHeldOutSentences) {
    // Reads the seed before the seed++ in the block name raises it, so the two sentences use 1000
    // and 1001 and their blocks are H1000 and H1001.
    const Generated g = Generate(sentence, seed);
    const CQxSymSequenceList symbols = SymbolsOf(sentence);
    std::unique_ptr<CQxAcBlock> block = FeatureBlock(("H" + std::to_string(seed++)).c_str(), g.frames, {});
    block->SetRecSymSeqList(symbols);
    block->GetFeatureSource(FrontEnd());
    m_inventory.ConvertForDistanceCalc(1);
    ASSERT_EQ(block->TimeAlignment(m_calculator, m_inventory, back_array, nullptr), 0);
    m_inventory.UndoConvertForDistanceCalc();
    const CQxPath& path = *block->GetPathPtr(&m_inventory);
    // The path must have one entry per frame, or the loop below would compare entries with the
    // wrong truth or run past its end.
    ASSERT_EQ(path.Length(), g.truth.size());
    size_t right = 0;
    for (unsigned long t = 0; t < path.Length(); ++t)
      right += path[t].GetRecSymPtr()->GetSegID(path[t].GetSegNr(), 0) == g.truth[t] ? 1 : 0;
    EXPECT_GE(right * 100, g.truth.size() * 95) << right << " of " << g.truth.size() << " frames";
  }
}

TEST_F(AcTrainerTest, InterruptedTrainingResumesToTheSameReferences) {
  CQxAcousticalReferences whole;
  {
    CQxTrainSet set("Anna", "English");
    FillTrainSet(&set, "w");
    CQxAcTrainer trainer(QxLinearStartParameters("l2(f)Ff"), m_calculator);
    ASSERT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, set, &whole), 1u);
  }

  CQxTrainSet set("Anna", "English");
  FillTrainSet(&set, "i");
  CQxAcousticalReferences resumed;
  {
    CQxAcTrainer trainer(QxLinearStartParameters("l2(f)Ff"), m_calculator);
    // Stops at the header of the third of five iterations, while the messages speak of iteration
    // 2: with this profile the header counts one higher.
    RecordingLog log(Path("interrupted.log"), &trainer, "--- Iteration 3(5) ---");
    trainer.SetLogFile(&log);
    EXPECT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, set, &resumed), 0u);
    EXPECT_EQ(set.GetIntermediateDataType(), kQxIterativeIntermediateData);
    EXPECT_EQ(log.lines.back(), "Training interrupted by user request at iteration 2");
  }
  CQxAcTrainer trainer(QxLinearStartParameters("l2(f)Ff"), m_calculator);
  RecordingLog log(Path("resumed.log"), &trainer);
  trainer.SetLogFile(&log);
  // A resumed training starts from the stored references, whatever the caller hands in.
  ASSERT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, set, &resumed), 1u);
  ASSERT_GE(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[1], "Training resumed at iteration 2");
  EXPECT_EQ(log.lines[2], "--- Iteration 3(5) ---");
  // Headers 3, 4 and 5; the iterations finished before the stop are not run again.
  EXPECT_EQ(log.progress_at_iteration.size(), 3u);
  // Equal bytes demand that the intermediate data lose no precision and that both sets yield the
  // same frames in spite of their different tags.
  EXPECT_EQ(StreamOf(resumed), StreamOf(whole));
}

TEST(AcTrainerElapsedTest, FormatsMinutesHoursAndDays) {
  // The limits are inclusive: exactly one hour still shows minutes, seconds and milliseconds, one
  // millisecond more switches to hours and drops the fraction, and exactly 24 hours stays in that
  // form. 90000000 ms are 25 hours, shown as one day and 01:00, without seconds.
  const struct {
    unsigned long ms;
    const char* want;
  } kCases[] = {{0, "0:00,000"},        {61000, "1:01,000"},      {3600000, "60:00,000"},
                {3600001, "1:00:00"},   {86400000, "24:00:00"},   {90000000, "1d 01:00"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(CQxAcTrainer::FormatElapsed(c.ms), CQxString(c.want));
  }
}

}  // namespace
