// The two n-gram models on trees small enough to work out by hand.
#include <gtest/gtest.h>

#include "recognition/language/testing/small_models.h"

namespace {

CQxHypothesis Hypothesis(std::initializer_list<unsigned char> graphemes, std::initializer_list<unsigned char> phonemes) {
  CQxHypothesis h;
  for (unsigned char g : graphemes) h.graphemes.Append(g);
  for (unsigned char p : phonemes) h.phonemes.Append(p);
  return h;
}

constexpr unsigned char kS = kQxSttStartMarker, kE = kQxSttEndMarker;

// Suffix paths of the phoneme strings [start 0 end] x3 and [start 1 end] x1, depth 2: top level
// start:4 0:3 1:1 end:4 (total 12); below 0 start:3, below 1 start:1, below end 0:3 and 1:1.
CQxPhonotacticModel SmallPhonotactic() {
  SttCountTree tree;
  tree.Add({kS}, 4);
  tree.Add({0, kS}, 3);
  tree.Add({1, kS}, 1);
  tree.Add({kE, 0}, 3);
  tree.Add({kE, 1}, 1);
  return ReadModel<CQxPhonotacticModel>(BuildModelFile(1, {tree.Record(0)}));
}

TEST(PhonotacticModel, InterpolatesSuffixRatiosByHand) {
  CQxPhonotacticModel model = SmallPhonotactic();
  EXPECT_DOUBLE_EQ(model.GetFloor(), 1.0) << "before SetParameters";
  CQxParametersPHM weights;
  const double w[] = {0.5, 0.5, 0.5};
  weights.SetWeights(w, 3);
  weights.SetSymbolCounts(5, 4);
  model.SetParameters(&weights);
  EXPECT_DOUBLE_EQ(model.GetFloor(), 0.2);
  const struct {
    const char* what;
    CQxHypothesis h;
    double want;
  } kCases[] = {
      // i=0: .5*3/12 + .5*.2 = .225; i=1: .5*3/4 + .5*.225 = .4875
      {"seen after the start", Hypothesis({kS, 0}, {kS, 0}), 0.4875},
      // the newest is unknown: .2 * .5 for each of the two orders the history reaches
      {"unknown newest", Hypothesis({kS, 2}, {kS, 2}), 0.05},
      // i=0: .5*4/12 + .1; i=1: .5*3/3 + .5*(i=0); i=2 beyond what the newest matched: halved
      {"closing step", Hypothesis({kS, 0, kE}, {kS, 0, kE}), (0.5 + 0.5 * (0.5 * 4.0 / 12 + 0.1)) * 0.5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(model.Evaluate(CQxStatisticalModel::LATER_STEP, c.h), c.want, 1e-12);
  }
}

TEST(MatchingModel, ModesByHand) {
  SttCountTree pairs0, pairs1, six;
  pairs0.Add({0, 0}, 3);
  pairs0.Add({1, 0}, 1);
  pairs1.Add({0, 0});
  six.Add({0, 0, 0, 0, 0, 0});
  six.Add({0, 0, 0, 0, 0, 1});
  CQxMatchingModel model = ReadModel<CQxMatchingModel>(
      BuildModelFile(2, {pairs0.Record(0x0002), pairs1.Record(0x0104), six.Record(0x0105)}));
  CQxParametersMM weights;
  const double w[] = {0.5, 0.2, 0.2, 0.2};
  weights.SetWeights(w, 4);
  weights.SetSymbolCounts(5, 3);
  model.SetParameters(&weights);
  const double floor = 1.0 / 3;
  const double mix_floor = 0.5 * floor + 0.5 * 0.6 * floor;  // no tree holds the three-symbol keys
  const double d = 0.5 * floor + 0.5 * 1.0;                 // group 1 pair (0, 0): ratio 1
  const struct {
    const char* what;
    unsigned long mode;
    CQxHypothesis h;
    double want;
  } kCases[] = {
      {"first step, pair seen", 0, Hypothesis({kS, 0}, {kS, 0}), 0.5 * floor + 0.5 * 3.0 / 3},
      {"first step, pair unseen", 0, Hypothesis({kS, 1}, {kS, 1}), floor},
      {"second step falls back to the mix", 0, Hypothesis({kS, 0, 0}, {kS, 0, 0}), mix_floor},
      {"later step with the six-symbol key", 1, Hypothesis({kS, 0, 0, 0, 0}, {kS, 0, 0, 0, 0}),
       0.5 * d + 0.5 * 0.5},
      {"later step, pair and six-symbol key unseen", 1, Hypothesis({kS, 0, 0, 0, 2}, {kS, 0, 0, 0, 2}),
       0.5 * floor + 0.5 * 0.6 * floor},
      {"closing step", 2, Hypothesis({kS, 0, kE}, {kS, 0, kE}), 1.0},
      // Completing a segment in its first step: the strings hold two symbols, so the six-symbol key,
      // which would reach before them, is not looked up.
      {"completing first step", 2, Hypothesis({kS, 0}, {kS, 0}), 0.5 * floor + 0.5 * (0.2 * floor + 0.4 * floor)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(model.Evaluate(c.mode, c.h), c.want, 1e-12);
  }
}

TEST(MatchingModel, WithoutGroupOneTreesLaterStepsUseTheFloor) {
  SttCountTree pairs0;
  pairs0.Add({0, 0}, 3);
  CQxMatchingModel model = ReadModel<CQxMatchingModel>(BuildModelFile(2, {pairs0.Record(0x0002)}));
  CQxParametersMM weights;
  const double w[] = {0.5, 0.2, 0.2, 0.2};
  weights.SetWeights(w, 4);
  weights.SetSymbolCounts(5, 3);
  model.SetParameters(&weights);
  EXPECT_NEAR(model.Evaluate(1, Hypothesis({kS, 0, 0, 0, 0}, {kS, 0, 0, 0, 0})), (0.5 + 0.5 * 0.6) / 3, 1e-12);
}

}  // namespace
