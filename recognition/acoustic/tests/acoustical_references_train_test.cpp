// The training view's re-estimation on hand-made statistics: writing means, dropping, merging and
// splitting prototypes, and the limits of the split.
#include <gtest/gtest.h>

#include <cmath>

#include "recognition/acoustic/acoustical_references_train.h"

namespace {

// Feeds the training view with statistics set by hand and checks what it writes into the
// recognition references. Bind sizes the references and connects the view to them, See enters the
// frames of one prototype, and a method of the view then changes both sides. Bind has to come
// first, because See and Mean work on the segments it sets up. Splitting and scratching are
// followed by CalculateRcgSegments before the means are read.
constexpr uint32_t kMinProt = 2;

// Training references over n segments with the given prototypes per segment; statistics set by hand.
class ReferencesTrainTest : public ::testing::Test {
 protected:
  // Replaces the references as a whole, one segment per list entry: {2, 0} gives segment 0 two
  // prototypes and segment 1 none. The view is connected last, when the prototype counts are
  // already set.
  void Bind(std::initializer_list<unsigned long> protos) {
    m_references = CQxAcousticalReferences(static_cast<unsigned long>(protos.size()));
    unsigned long i = 0;
    for (unsigned long n : protos) m_references.GetSegmentPtr(i++)->SetNumberProtos(n);
    m_train.SetRcgSegmentPointers(&m_references);
  }
  // Prototype p of segment s saw count frames of value (every component), distance sum variance.
  void See(unsigned long s, unsigned long p, uint32_t count, unsigned long value, int32_t variance, bool basic = true) {
    // The prototype count is set but the segment count is added to, so a second call for the same
    // prototype would count its frames twice in the segment.
    CQxSegmentTrain& segment = m_train.GetSegment(s);
    if (basic && segment.GetCompositionFlags() == 0) segment.AddCompositionFlags(1);
    segment.SetProtoCount(p, count);
    segment.SetSegmentCount(segment.GetSegmentCount() + count);
    segment.SetVarianceOfProto(p, variance);
    // The accumulator holds sums, not means: value 128 over 4 frames is stored as 512.
    for (unsigned k = 0; k < 32; ++k) (*segment.GetAccProtoPtr(p))[k] = value * count;
  }
  // Only the three limits that the tests vary are arguments; the other settings stay the same
  // throughout.
  CQxAcousticalTrainParameters Parameters(uint32_t max_protos, uint32_t max_composite, uint32_t min_split) {
    CQxAcousticalTrainParameters parameters;
    parameters.Init(30, 0, 30, max_protos, max_composite, kMinProt, min_split, 100, 100, 1000, "lfFf");
    return parameters;
  }
  uint16_t Mean(unsigned long s, unsigned long p, unsigned k) {
    // Prototypes lie one after another, 32 components each, so component 5 of prototype 1 is
    // element 37. The values are means times 256.
    return m_references.GetSegmentPtr(s)->GetFpProtos()[p * 32 + k];
  }

  // The view is given the address of this object. Being declared first, it is destroyed after the
  // view.
  CQxAcousticalReferences m_references;
  CQxAcousticalReferencesTrain m_train;
};

TEST_F(ReferencesTrainTest, CalculateWritesRoundedMeansCountsAndDistances) {
  Bind({2});
  See(0, 0, 4, 128, 7);
  See(0, 1, 3, 100, 9);
  (*m_train.GetSegment(0).GetAccProtoPtr(1))[5] = 301;  // 100.33 × 256 = 25685.3
  m_train.CalculateRcgSegments();
  EXPECT_EQ(Mean(0, 0, 0), 32768u);
  EXPECT_EQ(Mean(0, 1, 0), 25600u);
  EXPECT_EQ(Mean(0, 1, 5), 25685u);
  EXPECT_EQ(m_references.GetSegmentPtr(0)->GetHitCount(1), 3u);
  // The distance arrives as it was entered, 9, and is not divided by the 3 frames.
  EXPECT_EQ(m_references.GetSegmentPtr(0)->GetMeanDistance(1), 9u);
}

TEST_F(ReferencesTrainTest, CalculateLeavesAPrototypeWithoutFramesAsItIs) {
  Bind({1});
  // A recognisable old mean, which must survive because there are no frames to divide by.
  m_references.GetSegmentPtr(0)->GetFpProtos()[0] = 1234;
  m_train.CalculateRcgSegments();
  EXPECT_EQ(Mean(0, 0, 0), 1234u);
}

TEST_F(ReferencesTrainTest, VarianceTakesOnlyPositiveDistancesAndSaturates) {
  Bind({1});
  CQxSegmentTrain& s = m_train.GetSegment(0);
  s.IncrementVarianceOfProto(0, 5);
  s.IncrementVarianceOfProto(0, -3);
  EXPECT_EQ(s.GetVarianceOfProto(0), 5);
  // 5 is already stored, so a plain 32-bit addition would overflow here.
  s.IncrementVarianceOfProto(0, INT32_MAX);
  EXPECT_EQ(s.GetVarianceOfProto(0), INT32_MAX);
}

TEST_F(ReferencesTrainTest, RecalculateDropsSmallPrototypesAndWeighsTheOthers) {
  Bind({2, 1, 1});
  // A count equal to the minimum is already too small: this prototype goes, and 10 of the 12
  // frames remain.
  See(0, 0, kMinProt, 100, 0);
  See(0, 1, 10, 100, 30);
  See(1, 0, kMinProt, 100, 0);  // its only prototype goes: a dummy
  See(2, 0, 20, 50, 40);
  CQxAcousticalTrainResults& results = m_references.GetTrainResult();
  m_train.RecalculateProtos(results, Parameters(100, 100, 40));
  const CQxRcgSegment& s0 = *m_references.GetSegmentPtr(0);
  ASSERT_EQ(s0.GetNumberProtos(), 1u);
  EXPECT_EQ(m_train.GetSegment(0).GetSegmentCount(), 10u);
  // The weight still uses the 12 frames seen before the drop: ln(1.2) × 7 + 0.5 is about 1.78, cut
  // to 1.
  EXPECT_EQ(s0.GetWeights()[0], static_cast<uint32_t>(std::log(12.0 / 10.0) * 7 + 0.5));
  EXPECT_TRUE(m_references.GetSegmentPtr(1)->IsDummyProto());
  EXPECT_EQ(m_train.GetSegment(1).IsDummyProto(), 1u);
  // All 20 frames belong to one prototype, so the logarithm is 0 and the added 0.5 is cut off.
  EXPECT_EQ(m_references.GetSegmentPtr(2)->GetWeights()[0], 0u);
  EXPECT_EQ(m_train.GetNrBasicProtos(), 2u);
  EXPECT_EQ(m_train.GetNrDummyProtos(), 1u);
  EXPECT_EQ(m_train.GetNrDeletedProtos(), 1u);  // two removed, one of them became the dummy
  // Integer division, 5 / 4, gives 1. The 3 is 30 / 10 and the 2 is 40 / 20.
  EXPECT_EQ(results.GetMeanSigma(), (0u + 3u + 0u + 2u) / 4u);  // the mean distances before the drop
}

TEST_F(ReferencesTrainTest, ScratchMergesEverySegmentIntoOnePrototype) {
  Bind({2, 0});
  See(0, 0, 2, 100, 0);
  See(0, 1, 6, 120, 0);
  CQxAcousticalTrainResults& results = m_references.GetTrainResult();
  m_train.ScratchProtos(results);
  m_train.CalculateRcgSegments();
  ASSERT_EQ(m_references.GetSegmentPtr(0)->GetNumberProtos(), 1u);
  // The merge weighs by frames: (2 × 100 + 6 × 120) / 8 = 115, where a plain average of the two
  // means would give 110.
  EXPECT_EQ(Mean(0, 0, 0), 115u * 256);
  EXPECT_EQ(m_train.GetSegment(0).GetSegmentCount(), 8u);
  ASSERT_EQ(m_references.GetSegmentPtr(1)->GetNumberProtos(), 1u);
  // A segment without prototypes gets a dummy whose components are 128 × 256.
  EXPECT_EQ(Mean(1, 0, 0), 32768u);
  EXPECT_EQ(m_train.GetNrBasicProtos(), 1u);
  EXPECT_EQ(m_train.GetNrDummyProtos(), 1u);
  EXPECT_EQ(m_train.GetNrDeletedProtos(), 1u);
}

TEST_F(ReferencesTrainTest, SplitAppendsAShiftedCopyOfAWidePrototype) {
  Bind({1, 1});
  See(0, 0, 50, 100, 50 * 40);  // mean distance 40, above the mean of 25: splits
  See(1, 0, 50, 60, 50 * 10);
  m_train.SplitProtos(m_references.GetTrainResult(), Parameters(100, 100, 40));
  m_train.CalculateRcgSegments();
  ASSERT_EQ(m_references.GetSegmentPtr(0)->GetNumberProtos(), 2u);
  ASSERT_EQ(m_references.GetSegmentPtr(1)->GetNumberProtos(), 1u);
  EXPECT_EQ(Mean(0, 1, 0), 100u * 256);
  // The copy differs from its origin in some components only: component 0 keeps 100, component 15
  // moves up by 2.
  EXPECT_EQ(Mean(0, 1, 15), 102u * 256);
  EXPECT_EQ(m_references.GetSegmentPtr(0)->GetWeights()[1], m_references.GetSegmentPtr(0)->GetWeights()[0]);
  EXPECT_EQ(m_train.GetSegment(0).GetSegmentCount(), 51u);
  EXPECT_EQ(m_train.GetNrBasicProtos(), 3u);
}

// Limits that the segments alone reach or exceed used to keep the threshold loop going for ever.
TEST_F(ReferencesTrainTest, SplitEndsWhenTheLimitsCannotBeMet) {
  // Both segments start with one prototype, so 2 is the least possible total. A result of 3 means
  // that only the wide prototype of segment 0 split.
  const struct {
    const char* name;
    uint32_t max_protos, max_composite;
    unsigned long protos_after;
  } kCases[] = {
      {"total at the segment count", 2, 100, 2},
      {"total below it", 1, 100, 2},
      {"no composite room (basic splits go on)", 100, 0, 3},
      {"room for one split", 4, 100, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The split changes the references, so each case binds them anew.
    Bind({1, 1});
    See(0, 0, 50, 100, 50 * 40);
    See(1, 0, 5000, 60, 5000 * 10);
    m_train.SplitProtos(m_references.GetTrainResult(), Parameters(c.max_protos, c.max_composite, 40));
    EXPECT_EQ(m_references.GetSegmentPtr(0)->GetNumberProtos() + m_references.GetSegmentPtr(1)->GetNumberProtos(),
              c.protos_after);
  }
}

TEST_F(ReferencesTrainTest, SplitStopsOnTheInterruptFlag) {
  Bind({1});
  See(0, 0, 50, 100, 50 * 40);
  // The flag is raised before the call, so the split has to notice it by itself and leave with an
  // exception.
  std::atomic<uint32_t> interrupt{1};
  EXPECT_THROW(m_train.SplitProtos(m_references.GetTrainResult(), Parameters(1, 100, 40), &interrupt),
               CQxWarningException);
}

TEST_F(ReferencesTrainTest, WithoutReferencesResizingThrows) {
  try {
    // Bind is not called in this test, so the view has no references to resize.
    m_train.ResizeAllSegments();
    ADD_FAILURE() << "no exception";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 12u);
    EXPECT_EQ(e.GetParameters(), CQxString("m_pAcRef not set"));
  }
}

}  // namespace
