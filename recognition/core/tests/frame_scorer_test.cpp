// The core's acoustic side: the distance formula in both forms, preselection, the delay line.
#include <gtest/gtest.h>

#include <random>

#include "recognition/core/frame_scorer.h"
#include "recognition/core/proto_distance.h"
#include "recognition/core/testing/synthetic_models.h"

namespace {

// The distance formula, the preselection rule and the delay line are each checked against values
// worked out in the test. Oracle halves both bytes before subtracting, so the lowest bit is lost:
// 101 against 100 gives 50 - 50 = 0, and only the weight remains. The fixture owns synthetic
// models and one scorer; tests feed vectors with their times and then read the scorer's run
// counter, slot distances and search times. The scorer is shared by the cases of a loop, so each
// case begins with Start.
uint32_t Oracle(const uint8_t* v, const uint8_t* p_full, uint32_t weight) {
  uint32_t sum = 0;
  for (int k = 0; k < 32; ++k) sum += static_cast<uint32_t>(std::abs(v[k] / 2 - p_full[k] / 2));
  return 2 * sum + weight;
}

TEST(ProtoDistance, BothFormsEqualTheFormula) {
  struct Case {
    const char* name;
    int feature, proto;  // constant components; -1: random
    uint32_t weight;
  };
  // The extremes give the largest sum: 0 against 255 is 127 per component, so 2 * 32 * 127 = 8128
  // before the weight.
  const Case kCases[] = {
      {"equal", 100, 100, 0},     {"halving hides one", 101, 100, 5}, {"extremes", 0, 255, 0},
      {"reverse extremes", 255, 0, 7}, {"zero", 0, 0, 0},            {"random", -1, -1, 3},
  };
  std::mt19937 random(1234);
  for (const Case& c : kCases) {
    for (int round = 0; round < (c.feature < 0 ? 200 : 1); ++round) {
      SCOPED_TRACE(c.name);
      uint8_t v[32], p_full[32];
      alignas(16) uint8_t stored[32], halved[32], proto[32];
      for (int k = 0; k < 32; ++k) {
        v[k] = static_cast<uint8_t>(c.feature < 0 ? random() & 0xFF : c.feature);
        p_full[k] = static_cast<uint8_t>(c.proto < 0 ? random() & 0xFF : c.proto);
        // The two forms take the vector differently: the plain one with 128 added to each halved
        // byte, the fast one without. The prototype is the same for both, halved to 0..127, so
        // mixing up the two vector buffers would shift every difference by 128.
        stored[k] = static_cast<uint8_t>(v[k] / 2 + 128);
        halved[k] = static_cast<uint8_t>(v[k] / 2);
        proto[k] = static_cast<uint8_t>(p_full[k] / 2);
      }
      const uint32_t want = Oracle(v, p_full, c.weight);
      EXPECT_EQ(QxProtoDistancePlain(stored, proto, c.weight), want);
      EXPECT_EQ(QxProtoDistanceFast(halved, proto, c.weight), want);
    }
  }
}

class FrameScorerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    models = QxSyntheticModels::Make(3, 4);
    // The conversion has to come before Init, which takes the converted prototypes. The models are
    // declared before the scorer, so they are destroyed after it.
    models.references->ConvertForDistanceCalc(1);
    scorer.Init(*models.symbols, *models.references);
  }
  void Feed(uint8_t level, uint32_t time) {
    std::vector<uint8_t> f(32, level);
    scorer.ScoreFeatureVector(f.data(), time);
  }
  QxSyntheticModels models;
  CQxFrameScorer scorer;
};

TEST_F(FrameScorerTest, PreselectionRunsOnlyBeyondAChangeOf140) {
  // Stored bytes move by one per two feature units: a change of 4 stored units per byte on 32 bytes
  // is 128, plus single bytes to reach exactly 140 and 141.
  std::vector<uint8_t> base(32, 100);
  scorer.ScoreFeatureVector(base.data(), 0);
  ASSERT_EQ(scorer.PreselectionRuns(), 1u);  // from the zero reference
  const struct { const char* name; int bytes_moved_by_2; uint32_t want_runs; } kCases[] = {
      {"change 140 reuses", 70, 1}, {"change 141 runs", 71, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    scorer.Start();
    scorer.ScoreFeatureVector(base.data(), 0);
    std::vector<uint8_t> moved = base;
    // 32 bytes by +4 stored (+8 feature) = 128; then further stored units one byte at a time.
    for (int k = 0; k < 32; ++k) moved[k] = static_cast<uint8_t>(moved[k] + 8);
    // For the value 70 this loop runs 70 * 2 - 128 = 12 times, each adding one stored unit, which
    // gives 128 + 12 = 140.
    for (int extra = 0; extra < c.bytes_moved_by_2 * 2 - 128; ++extra) moved[extra] = static_cast<uint8_t>(moved[extra] + 2);
    scorer.ScoreFeatureVector(moved.data(), 10);
    // The count is a total that includes the run for base, so 2 means that the moved vector caused
    // a run of its own.
    EXPECT_EQ(scorer.PreselectionRuns(), c.want_runs);
  }
}

TEST_F(FrameScorerTest, PreselectedMonophoneDistanceKeepsTheBestPrototype) {
  for (int code = 1; code <= 3; ++code) {
    SCOPED_TRACE(code);
    scorer.Start();
    const uint8_t level = QxSyntheticModels::Level(static_cast<signed char>(code));
    for (uint32_t i = 0; i < 6; ++i) Feed(level, i * 10);
    // The current row is the delayed frame of the first vector; its own phoneme's distance is 0.
    const uint32_t slot = static_cast<uint32_t>(code - 1) * 3;
    EXPECT_EQ(scorer.Distance(slot), 0);
    // Each phoneme has three slots, and this picks the first slot of the next phoneme in a circle:
    // code 1 gives 3, code 2 gives 6, code 3 gives 0.
    const uint32_t other = static_cast<uint32_t>(code % 3) * 3;
    EXPECT_GT(scorer.Distance(other), 0);
    EXPECT_LT(scorer.PreselectionBound(), 256u);
  }
}

TEST_F(FrameScorerTest, DelayLineGivesTheSearchTheVectorFiveEarlier) {
  const struct { uint32_t vectors; uint32_t search_time, previous_time; } kCases[] = {
      {6, 100, 100},   // first wrap: both times are the first vector's
      {7, 110, 100},
      {12, 160, 150},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.vectors);
    scorer.Start();
    // Times are 100, 110 and so on, so the twelfth vector has 210; five vectors earlier is 160,
    // and the one before that 150.
    for (uint32_t i = 0; i < c.vectors; ++i) Feed(20, 100 + i * 10);
    EXPECT_EQ(scorer.SearchTime(), c.search_time);
    EXPECT_EQ(scorer.PreviousSearchTime(), c.previous_time);
  }
}

TEST(FrameScorerInit, RefusesModelsWithoutPrototypes) {
  QxSyntheticModels models = QxSyntheticModels::Make(2);
  // One segment without prototypes is enough for Init to refuse the whole set of models.
  models.references->GetSegmentPtr(4)->SetNumberProtos(0);
  models.references->ConvertForDistanceCalc(1);
  CQxFrameScorer scorer;
  try {
    scorer.Init(*models.symbols, *models.references);
    FAIL() << "no exception";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 2u);
    EXPECT_EQ(e.GetFunctionName(), "Init");
  }
}

}  // namespace
