// MAP adaptation: the update of one prototype by one frame for known hit counts, and the adaptation
// from blocks that align and blocks that do not.
#include <gtest/gtest.h>

#include <cmath>

#include "recognition/acoustic/ac_adaptor_map.h"
#include "recognition/acoustic/testing/alignment_fixture.h"

namespace {

// Drives UpdatePrototype directly with known numbers, then Adapt end to end. The first test
// recomputes the update in floating point and compares the stored integers exactly, so the
// rounding is part of what is checked. The second aligns hand-made blocks against prototypes that
// lie 4 below their frames and checks only the direction and the bounds of the move. Means are
// held as a byte value times 256, with feature values offset by 128.
TEST(AcAdaptorMapUpdateTest, MovesTheMeanByItsCappedHitCount) {
  const struct {
    const char* name;
    bool silence;
    uint32_t hits, sil_max_hits;
    double h;  // the hit count the old mean is weighed with
  } kCases[] = {
      {"speech, no hits yet", false, 0, 1000, 0},
      {"speech above MaxHitCount", false, 80, 1000, 50},
      {"silence below 200", true, 10, 1000, 200},
      {"silence capped by SilMaxHitCount", true, 10, 150, 150},
      {"silence above 200", true, 500, 1000, 500},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxAcAdaptMapParam parameters(CQxAcousticalAcTimeAlignParameters(), 50, 0.33, c.sil_max_hits, 0.5);
    CQxRcgSegment segment;
    segment.SetNumberProtos(1);
    for (unsigned k = 0; k < 32; ++k) segment.GetFpProtos()[k] = static_cast<uint16_t>(100 * 256 + k);
    segment.GetWeights()[0] = 4;
    segment.SetHitCount(0, c.hits);
    segment.SetMeanDistance(0, 30);
    CQxPackedFeature feature;
    for (unsigned k = 0; k < 32; ++k) feature[k] = static_cast<unsigned char>(140 + k);
    CQxAcAdaptorMap(parameters).UpdatePrototype(&segment, 0, feature, 50, c.silence);
    const double w = (c.silence ? 0.5 : 0.33) + c.h;
    // With no hits in speech w is 0.33, so for k = 0 the mean goes from 25600 to (25600 * 0.33 +
    // 35840) / 1.33, stored as 33299. The cast truncates, and the added 0.5 turns that into
    // rounding to the nearest.
    for (unsigned k = 0; k < 32; ++k)
      EXPECT_EQ(segment.GetFpProtos()[k],
                static_cast<uint16_t>(((100 * 256 + k) * w + (140 + k) * 256.0) / (w + 1) + 0.5)) << k;
    EXPECT_EQ(segment.GetHitCount(0), c.hits + 1);
    // The running mean uses the real hit count, not the capped one, and truncates: 80 hits give
    // (2400 - 4 + 50) / 81 = 30.2, stored as 30. The prototype's weight of 4 comes off the frame's
    // distance of 50 first.
    EXPECT_EQ(segment.GetMeanDistance(0), static_cast<uint32_t>((c.hits * 30.0 - 4 + 50) / (c.hits + 1.0)));
  }
}

class AcAdaptorMapTest : public AlignmentTest {};

TEST_F(AcAdaptorMapTest, AdaptsFromEveryBlockThatAligns) {
  m_references.GetFrontEndDescriptor() = FrontEnd();
  SetPrototype(0, 0, -40, 0);
  for (unsigned long s : {3, 4, 5}) SetPrototype(s, 0, 20, 0);
  for (unsigned long s : {6, 7, 8}) SetPrototype(s, 0, 60, 0);
  const Frames silence(6, {-36}), a(12, {24}), b(12, {64});
  auto frames = [](std::initializer_list<Frames> parts) {
    Frames all;
    for (const Frames& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  std::unique_ptr<CQxAcBlock> first = FeatureBlock("one", frames({silence, a, b, silence}), {0, 1, 2, 0});
  std::unique_ptr<CQxAcBlock> unaligned = FeatureBlock("two", Frames(3, {0}), {0, 1, 2, 0});  // too short
  std::unique_ptr<CQxAcBlock> last = FeatureBlock("three", frames({silence, b, silence}), {0, 2, 0});
  CQxPtrList<CQxAcBlock*> blocks;
  CQxAcAdaptorMap adaptor;
  // An empty list adapts nothing, which also shows that the hit count starts from 0.
  EXPECT_EQ(adaptor.Adapt(m_references, m_inventory, blocks), 0u);
  EXPECT_EQ(m_references.GetHitCount(), 0u);

  blocks.Insert(first.get(), -1);
  blocks.Insert(unaligned.get(), -1);
  blocks.Insert(last.get(), -1);
  EXPECT_EQ(adaptor.Adapt(m_references, m_inventory, blocks), 2u);
  // The failing block sits between two good ones: the loop goes on past it, and its error code is
  // still there after the last block has aligned.
  EXPECT_EQ(adaptor.GetLastError(), 43u);
  EXPECT_EQ(m_references.GetHitCount(), 36u + 24u);  // every frame of the two aligned blocks
  for (unsigned long s : {3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(s);
    const double value = m_references.GetSegmentPtr(s)->GetFpProtos()[0] / 256.0 - 128;
    EXPECT_GT(value, s < 6 ? 20 : 60);  // moved towards the frames, by less than the whole way
    EXPECT_LT(value, s < 6 ? 24 : 64);
  }
}

}  // namespace
