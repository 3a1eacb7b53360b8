// The mixture trainer: erasing, splitting and writing components on hand-made statistics, and a whole
// training on synthetic features that must still align held-out sentences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "recognition/acoustic/ac_trainer_ex.h"
#include "recognition/acoustic/linear_start.h"
#include "recognition/acoustic/testing/synthetic_training_fixture.h"

namespace {

// Checks the mixture trainer in two ways: on records written straight into its statistics, with
// one step called at a time, and through Train on synthetic sentences. The hand-made records are
// built by Component, whose frames have a deviation of 1 on average, so the expected values can be
// worked out on paper. A whole training needs references to refine, and a linear-start training
// makes them first. The constant is the highest count at which ErasePdf still drops a component.
constexpr uint32_t kTrainerExMinProt = 2;

// Only the profile varies. Each f or F in it is one iteration, so ff runs two and fFf three.
CQxAcousticalTrainParameters Parameters(const char* profile) {
  CQxAcousticalTrainParameters parameters;
  parameters.Init(30, 0, 30, 4000, 2000, kTrainerExMinProt, 10, 100, 100, 1000, profile);
  return parameters;
}

// Sums are totals over the frames, not means: count 7 and value 10 give a sum of 70 and a
// deviation of 7 in each of the 32 dimensions, hence a mean of 10 and a deviation of 1 per frame.
CQxMixtureComponent<double> Component(uint32_t count, double value) {
  CQxMixtureComponent<double> c(32);
  c.count = count;
  for (unsigned long k = 0; k < 32; ++k) c.sum(0, k) = value * count, c.deviation(0, k) = count;
  return c;
}

TEST(AcTrainerExStatisticsTest, ErasesWeakComponentsAndMarksEmptySegments) {
  CQxAcTrainerEx trainer(Parameters("ff"), CQxAcDistanceCalculator());
  // A reference into the trainer, so the edits made here are what ErasePdf works on.
  auto& statistics = trainer.Statistics();
  statistics.resize(2);
  for (auto& record : statistics) {
    // Counts of 2 and 3 against a minimum of 2: a component has to lie above the minimum to stay.
    // The first is erased, and the total drops from 5 to 3 with it.
    record.total = Component(kTrainerExMinProt + kTrainerExMinProt + 1, 0);
    record.components = {Component(kTrainerExMinProt, 0), Component(kTrainerExMinProt + 1, 0)};
  }
  // Leaves only the component of count 2, so the segment loses everything and is marked as a
  // dummy.
  statistics[1].components.pop_back();
  trainer.ErasePdf();
  ASSERT_EQ(statistics[0].components.size(), 1u);
  EXPECT_EQ(statistics[0].components[0].count, kTrainerExMinProt + 1);
  EXPECT_EQ(statistics[0].total.count, kTrainerExMinProt + 1);
  EXPECT_EQ(statistics[1].flags[CQxAcTrainerEx::Record::kDummy], 1u);

  // Assigning a new record clears the dummy mark. With kMono set, losing the last component
  // throws, where the unmarked segment above just became a dummy.
  statistics[1] = CQxAcTrainerEx::Record();
  statistics[1].total = Component(1, 0);
  statistics[1].components = {Component(1, 0)};
  statistics[1].flags[CQxAcTrainerEx::Record::kMono] = 1;
  EXPECT_THROW(trainer.ErasePdf(), CQxSeriousException) << "a monophone must keep a component";
}

TEST(AcTrainerExStatisticsTest, MomentsWeightsAndFrameCountsForTheLog) {
  CQxAcTrainerEx trainer(Parameters("ff"), CQxAcDistanceCalculator());
  CQxFrontEndDescriptor front_end;
  front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SCALED_SPECTRAL));
  trainer.SetFrontEnd(front_end);
  auto& statistics = trainer.Statistics();
  statistics.resize(3);
  // Silence: 4 frames of deviation 4 in all; a monophone: 1 frame of deviation 1 and 3 of deviation 3
  // (Component sets deviation = count); a polyphone: 4 frames.
  statistics[0].flags[CQxAcTrainerEx::Record::kSilence] = 1;
  statistics[0].components = {Component(4, 0)};
  statistics[1].flags[CQxAcTrainerEx::Record::kMono] = 1;
  statistics[1].components = {Component(1, 0), Component(3, 0)};
  // The component without frames must not disturb the averages: it adds nothing to the frame
  // counts, and the unweighted mean divides by 3 components, not 4.
  statistics[2].components = {Component(4, 0), Component(0, 0)};
  EXPECT_EQ(trainer.GetMonoFrameCount(), 4u);
  EXPECT_EQ(trainer.GetPolyFrameCount(), 4u);
  EXPECT_EQ(trainer.GetSilenceFrameCount(), 4u);
  // Non-silence deviations 1 + 3 + 4 over 8 frames: MeanMoment 1 in every dimension.
  const struct {
    const char* name;
    CQxMatrix<double> got;
    double want;
  } kMoments[] = {
      {"MeanMomentSil: 4 over 4 frames", trainer.MeanMomentSil(), 1.0},
      {"MomentOfMoment: |1-1| + |3-3| + |4-4| + |0-0| over 8", trainer.MomentOfMoment(), 0.0},
      {"MeanMomentUnWeighted: 1/1 + 3/3 + 4/4 + 0 over 3 components", trainer.MeanMomentUnWeighted(), 1.0},
  };
  for (const auto& c : kMoments) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.got.Columns(), 32u);
    for (unsigned long k = 0; k < 32; ++k) EXPECT_DOUBLE_EQ(c.got(0, k), c.want) << k;
  }
  // Each component contributes its count times the negative log of its share in the segment.
  // Shares of 1/4 and 3/4 give 1.386 + 0.863, the polyphone's full share gives 0, and the mean
  // over the 8 non-silence frames is about 0.281.
  EXPECT_DOUBLE_EQ(trainer.MeanWeight(), (1 * std::log(4.0) + 3 * std::log(4.0 / 3)) / 8);
  EXPECT_DOUBLE_EQ(trainer.MeanWeightSil(), 0.0) << "one component holds all silence frames";
}

TEST(AcTrainerExStatisticsTest, SplitsAnOddCountAlongTheSpectralDimension) {
  CQxAcTrainerEx trainer(Parameters("ff"), CQxAcDistanceCalculator());
  CQxFrontEndDescriptor front_end;
  front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SCALED_SPECTRAL));
  trainer.SetFrontEnd(front_end);
  CQxAcTrainerEx::Record record;
  record.components = {Component(7, 10)};
  // Seven frames split into 4 for the new component, the larger half, and 3 for the old one. In
  // dimension 15 the means move apart by 1 each, from 10 to 11 and 9, while the other dimensions
  // keep theirs.
  trainer.SplitPdf(record, 0);
  ASSERT_EQ(record.components.size(), 2u);
  // Taken only after the split, as growing the vector can move its elements.
  const auto& old = record.components[0];
  const auto& added = record.components[1];
  EXPECT_EQ(added.count, 4u);
  EXPECT_EQ(old.count, 3u);
  for (unsigned long k = 0; k < 32; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(added.sum(0, k) / added.count, k == 15 ? 11.0 : 10.0);
    EXPECT_DOUBLE_EQ(old.sum(0, k) / old.count, k == 15 ? 9.0 : 10.0);
  }
}

TEST(AcTrainerExStatisticsTest, WritesClippedMeansAndWeights) {
  CQxAcTrainerEx trainer(Parameters("ff"), CQxAcDistanceCalculator());
  CQxAcTrainerEx::Record record;
  record.total = Component(40, 0);
  record.components = {Component(10, 200), Component(30, -200)};
  CQxRcgSegment segment;
  trainer.EstimateMixture(segment, record);
  ASSERT_EQ(segment.GetNumberProtos(), 2u);
  // 200 + 128 is above the range of a byte and is held at 255, stored as 255 * 256 = 65280; -200 +
  // 128 is negative and becomes 0. Index 32 is the first dimension of the second prototype.
  EXPECT_EQ(segment.GetFpProtos()[0], 65280u);
  EXPECT_EQ(segment.GetFpProtos()[32], 0u);
  EXPECT_EQ(segment.GetHitCount(1), 30u);
  EXPECT_EQ(segment.GetMeanDistance(0), 1u);
  // The mark outweighs the components, which are still in the record, and the segment filled above
  // is overwritten.
  record.flags[CQxAcTrainerEx::Record::kDummy] = 1;
  trainer.EstimateMixture(segment, record);
  EXPECT_TRUE(segment.IsDummyProto());
}

TEST(AcTrainerExDescriptorTest, FoldsTheScalingIntoTheDiscriminant) {
  CQxMatrix<float> lda(2, 2);
  lda(0, 0) = 1, lda(0, 1) = 2, lda(1, 0) = 3, lda(1, 1) = 4;
  CQxVectorTpl<float> scaling(2);
  scaling[0] = 10, scaling[1] = 100;
  CQxFrontEndDescriptor front_end;
  front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SCALED_SPECTRAL));
  front_end.Append(CQxLdaFeatureDsc(lda));
  front_end.Append(CQxScalingFeatureDsc(scaling));
  // The scaling stage vanishes into the matrix: the diagonal becomes 1 * 10 = 10 and 4 * 100 =
  // 400, and two stages are left of three.
  CQxAcTrainerEx::UpdateDescriptor(front_end);
  ASSERT_EQ(front_end.Length(), 2u);
  // The cast is unchecked and relies on the discriminant keeping position 1.
  const CQxMatrix<float>& folded = static_cast<const CQxLdaFeatureDsc&>(front_end.Get(1)).GetLdaMatrix();
  EXPECT_EQ(folded(0, 0), 10.0f);
  EXPECT_EQ(folded(1, 1), 400.0f);
}

class AcTrainerExTest : public SyntheticTrainingTest {};

TEST_F(AcTrainerExTest, TrainsMixturesThatAlignHeldOutSentences) {
  CQxAcousticalReferences references;
  {
    CQxTrainSet first("Anna", "English");
    FillTrainSet(&first, "a");
    // The linear start needs no earlier references, so it can supply the starting point for the
    // mixture trainer.
    CQxAcTrainer trainer(QxLinearStartParameters("l2(f)"), m_calculator);
    ASSERT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, first, &references), 1u);
  }
  // The mean absolute deviation of the generated noise (-3 to 3): scaling keeps the feature space.
  references.GetAcModelParameter().ScalingFactor() = 12.0 / 7;
  CQxTrainSet set("Anna", "English");
  FillTrainSet(&set, "b");
  CQxAcTrainerEx trainer(Parameters("fFf"), m_calculator);
  CQxLogFile log(Path("mixture.log"), "", 0);
  log.Start();
  trainer.SetLogFile(&log);
  ASSERT_EQ(trainer.Train(references, m_inventory, set), 1u);
  EXPECT_EQ(trainer.ProgressGet(), 100u);
  const CQxGeneralInfo& info = references.GetGeneralInfo();
  EXPECT_GT(info.GetNrBasicProtos() + info.GetNrCompositeProtos(), 7u) << "some components split";
  EXPECT_EQ(references.GetFrontEndDescriptor().GetID(), static_cast<unsigned long>(QX_FEATURE_SCALING));

  ASSERT_EQ(m_inventory.AttachSegments(references), 1u);
  CQxAcBackArray back_array;
  const Generated g = Generate({0, 2, 1, 2, 0}, 777);
  std::unique_ptr<CQxAcBlock> block = FeatureBlock("held", g.frames, {});
  block->SetRecSymSeqList(SymbolsOf({0, 2, 1, 2, 0}));
  // The features are made with the descriptor of the trained references and not with FrontEnd():
  // it now has a scaling stage, and frames and means have to lie in the same space to be compared.
  block->GetFeatureSource(references.GetFrontEndDescriptor());
  // The inventory is converted just for the alignment and converted back before the path is read.
  m_inventory.ConvertForDistanceCalc(1);
  ASSERT_EQ(block->TimeAlignment(m_calculator, m_inventory, back_array, nullptr), 0);
  m_inventory.UndoConvertForDistanceCalc();
  const CQxPath& path = *block->GetPathPtr(&m_inventory);
  // A frame is right when the segment on the path is the one it was generated from. The 95 percent
  // limit is kept in integers: of 200 frames at least 190 must be right.
  size_t right = 0;
  for (unsigned long t = 0; t < path.Length(); ++t)
    right += path[t].GetRecSymPtr()->GetSegID(path[t].GetSegNr(), 0) == g.truth[t] ? 1 : 0;
  EXPECT_GE(right * 100, g.truth.size() * 95) << right << " of " << g.truth.size() << " frames";
}

TEST_F(AcTrainerExTest, EachIterationLogsItsStatistics) {
  CQxAcousticalReferences references;
  {
    CQxTrainSet first("Anna", "English");
    FillTrainSet(&first, "a");
    CQxAcTrainer trainer(QxLinearStartParameters("l2(f)"), m_calculator);
    ASSERT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, first, &references), 1u);
  }
  CQxTrainSet set("Anna", "English");
  FillTrainSet(&set, "b");
  CQxAcTrainerEx trainer(Parameters("ff"), m_calculator);
  RecordingLog log(Path("logged.log"), &trainer);
  trainer.SetLogFile(&log);
  ASSERT_EQ(trainer.Train(references, m_inventory, set), 1u);
  auto count = [&log](const std::string& start) {
    // rfind from position 0 can match only at the start of the line, so this is a prefix test.
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
  };
  EXPECT_EQ(count("Segment count : "), 1) << "the segment counts in the first iteration only";
  EXPECT_EQ(count("Unseen segment count : "), 1);
  // Compared letter by letter, spelling and padding included, so a change to the log text has to
  // be made here as well.
  for (const char* start : {"Pdf count : ", "Mean pdf score ex sil : ", "Monohone frame count  : ",
                            "Polyphone frame count : ", "Silence frame count   : ", "Scaling vector : "}) {
    SCOPED_TRACE(start);
    EXPECT_EQ(count(start), 2) << "one per iteration";
  }
  const auto scaling = std::find_if(log.lines.begin(), log.lines.end(),
                                    [](const std::string& line) { return line.rfind("Scaling vector : ", 0) == 0; });
  ASSERT_NE(scaling, log.lines.end());
  // Each printed number has one decimal point, so 16 points mean 16 of the 32 values.
  EXPECT_EQ(std::count(scaling->begin(), scaling->end(), '.'), 16) << "the first half of the vector, " << *scaling;
}

TEST_F(AcTrainerExTest, InterruptedTrainingResumes) {
  CQxAcousticalReferences references;
  {
    CQxTrainSet first("Anna", "English");
    FillTrainSet(&first, "a");
    CQxAcTrainer trainer(QxLinearStartParameters("l2(f)"), m_calculator);
    ASSERT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, first, &references), 1u);
  }
  // (3 + 2 + 1 + 0 + 1 + 2 + 3) / 7 = 12 / 7, the mean size of evenly spread whole numbers from -3
  // to 3.
  references.GetAcModelParameter().ScalingFactor() = 12.0 / 7;
  CQxTrainSet set("Anna", "English");
  FillTrainSet(&set, "b");
  {
    CQxAcTrainerEx trainer(Parameters("fFf"), m_calculator);
    // The last argument is the log line at which the trainer is told to stop, so the interruption
    // comes at a fixed point within Train. Train then returns 0 and leaves its intermediate data
    // with the set.
    RecordingLog log(Path("interrupted.log"), &trainer, "--- Iteration 2(3) ---");
    trainer.SetLogFile(&log);
    EXPECT_EQ(trainer.Train(references, m_inventory, set), 0u);
    EXPECT_EQ(log.lines.back(), "Training interrupted by user request at iteration 2");
    EXPECT_EQ(set.GetIntermediateDataType(), kQxIterativeIntermediateData);
  }
  // A new trainer knows nothing of the first run. What it resumes from is reached through the same
  // set, which is why the set lives outside the block above.
  CQxAcTrainerEx trainer(Parameters("fFf"), m_calculator);
  RecordingLog log(Path("resumed.log"), &trainer);
  trainer.SetLogFile(&log);
  CQxAcousticalReferences fresh = references;
  ASSERT_EQ(trainer.Train(fresh, m_inventory, set), 1u);
  ASSERT_GE(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[1], "Training resumed at iteration 2");
  EXPECT_EQ(log.lines[2], "--- Iteration 2(3) ---");
  // Iterations 2 and 3: the interrupted one is done again from its start, the finished first one
  // is not.
  EXPECT_EQ(log.progress_at_iteration.size(), 2u);
}

}  // namespace
