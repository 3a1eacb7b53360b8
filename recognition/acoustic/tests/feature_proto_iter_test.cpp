// The feature/prototype iterator and the mixture accumulators: which record and component a frame
// counts for, and the sums and deviations they gather.
#include <gtest/gtest.h>

#include "recognition/acoustic/feature_proto_iter.h"
#include "recognition/acoustic/testing/alignment_fixture.h"

namespace {

class FeatureProtoIterTest : public AlignmentTest {
 protected:
  // Adds "b" between two "a" (segments 9-11, falling back to "b", 6-8) with a dummy first segment.
  void SetUp() override {
    // The base class has to set up the inventory and the references first, since the lines below
    // extend them.
    AlignmentTest::SetUp();
    m_inventory.AppendSymbol(m_inventory.GetSymbol(2).GetPhoneme(), m_inventory.GetSymbol(1).GetPhoneme(),
                             m_inventory.GetSymbol(1).GetPhoneme());
    // The new symbol brought new segments to the inventory; the references must grow to match
    // before segment 9 can be reached.
    m_references.SetNumOfSegments(m_inventory.GetNumOfSegments());
    m_references.GetSegmentPtr(9)->SetDummyProto();
    ASSERT_EQ(m_inventory.AttachSegments(m_references), 1u);
  }
  // One zeroed record for each segment, with room for two components of 32 dimensions, so
  // components 0 and 1 can be told apart.
  std::vector<CQxMixtureStatistic<double>> Statistics() {
    std::vector<CQxMixtureStatistic<double>> statistics(m_inventory.GetNumOfSegments());
    for (auto& record : statistics) {
      record.total = CQxMixtureComponent<double>(32);
      record.components.assign(2, CQxMixtureComponent<double>(32));
    }
    return statistics;
  }
};

TEST_F(FeatureProtoIterTest, DummyFramesCountForTheFallbackOnlyWithUseFallback) {
  std::unique_ptr<CQxAcBlock> block = FeatureBlock("blk", {{4}, {8}}, {0});
  CQxFeatureSource* source = block->GetFeatureSource(FrontEnd());
  CQxPath path(2);
  // The first frame lies on the dummy segment 9 and the second on segment 5, the last of "a",
  // which has prototypes of its own and must count the same in both cases.
  path[0].SetSeg(m_inventory.GetSymbolPtr(3), 0);
  path[0].SetDistance(0, 1);
  path[1].SetSeg(m_inventory.GetSymbolPtr(1), 2);
  path[1].SetDistance(0, 1);
  const struct {
    // Without the fallback the first frame counts for the dummy itself, in component 0; with it,
    // for segment 6 in component 1.
    unsigned long use_fallback, first_segment, first_component;
  } kCases[] = {{0, 9, 0}, {1, 6, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.use_fallback);
    CQxFeatureProtoIter frames(source, &path, c.use_fallback);
    frames.Reset();
    // New records for each case, or the second frame would be counted twice in segment 5.
    auto statistics = Statistics();
    CQxMixtureAccumulator().AccumulateSums(statistics, frames);
    EXPECT_EQ(statistics[c.first_segment].components[c.first_component].count, 1u);
    EXPECT_EQ(statistics[c.first_segment].components[c.first_component].sum(0, 0), 4.0);
    EXPECT_EQ(statistics[5].components[1].count, 1u);
    EXPECT_EQ(statistics[5].total.sum(0, 31), 8.0);
  }
}

TEST_F(FeatureProtoIterTest, EmptyPathYieldsNothingAndDeviationsFollowTheSums) {
  std::unique_ptr<CQxAcBlock> block = FeatureBlock("blk", {{2}, {6}, {10}}, {0});
  CQxFeatureSource* source = block->GetFeatureSource(FrontEnd());
  auto statistics = Statistics();
  CQxPath empty;
  CQxFeatureProtoIter nothing(source, &empty, 1);
  // An empty path ends the iteration at once. The same records are used again below, which works
  // only because nothing was added here.
  CQxMixtureAccumulator().AccumulateSums(statistics, nothing);
  EXPECT_EQ(statistics[0].total.count, 0u);

  CQxPath path(3);
  for (unsigned long t = 0; t < 3; ++t) path[t].SetSeg(m_inventory.GetSymbolPtr(0), 0);
  CQxFeatureProtoIter frames(source, &path, 1);
  frames.Reset();
  CQxMixtureAccumulator().AccumulateSums(statistics, frames);
  // Deviations are taken from the mean, here (2 + 6 + 10) / 3 = 6, so the sums must be complete
  // first and the frames are gone through a second time.
  frames.Reset();
  CQxMixtureAccumulator().AccumulateDeviation(statistics, frames);
  EXPECT_EQ(statistics[0].components[0].count, 3u);
  EXPECT_EQ(statistics[0].components[0].deviation(0, 7), 8.0);  // |6-2| + |6-6| + |6-10|

  // One frame more than the block has features: the iterator must not stop quietly at the end of
  // the source, but throw.
  CQxPath longer(4);
  for (unsigned long t = 0; t < 4; ++t) longer[t].SetSeg(m_inventory.GetSymbolPtr(0), 0);
  CQxFeatureProtoIter past_end(source, &longer, 1);
  past_end.Reset();
  EXPECT_THROW(CQxMixtureAccumulator().AccumulateSums(statistics, past_end), CQxSeriousException);
}

}  // namespace
