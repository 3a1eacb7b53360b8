/*
 * Pins the arithmetic of the count model base: conversion between probability and penalty,
 * relative frequencies, discounted bigrams and the sum called beta. A small subclass answers
 * lookups from two maps, and the tests fill its summary by hand, so each expected number can be
 * worked out on paper. Having no container, it also shows how saving and loading are refused.
 */
#include "recognition/models/count_language_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>

#include "platform/basalk/exceptions.h"
#include "recognition/models/lm_codes.h"

namespace {

// A count model over fixed tables and without container: enough to pin the arithmetic of the base.
class FixedCountModel : public CQxCountLanguageModel {
 public:
  // Lookups read these maps directly. Changing them does not update the summary, so a test must
  // keep both in step.
  std::map<uint16_t, CQxUnigramValue> unigrams;
  std::map<std::pair<uint16_t, uint16_t>, uint32_t> bigrams;

  CQxBigramValue GetNgram(uint16_t a, uint16_t b) const override {
    auto it = bigrams.find({a, b});
    return it == bigrams.end() ? 0 : it->second;
  }
  CQxUnigramValue GetNgram(uint16_t w) const override {
    auto it = unigrams.find(w);
    return it == unigrams.end() ? kQxEmptyUnigramValue : it->second;
  }
  // The null pointer is what makes Save and Load answer LM_NO_CONTAINER.
  CQxAbstractNgramContainer* GetNgramContainer() override { return nullptr; }
  long IncreaseUnigramCount(uint16_t, uint32_t) override { return 0; }
  long IncreaseBigramCount(uint16_t, uint16_t, uint32_t) override { return 0; }
  // Opens the inherited summary to the tests, which set its counters themselves.
  CQxLMSummary& MutableSummary() { return Summary(); }
};

}  // namespace

TEST(LanguageModelTest, ProbabilityToPenalty) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kTiny = 1e-300;  // -120 ln q is about 82,900: past 16 bits
  const struct {
    double q;
    // The result is -120 ln q cut to a whole number: 0.5 gives 83.18, so 83. Anything that would
    // fall below 1 becomes 1. Zero, negative and NaN input gives the maximal penalty, but that is
    // no ceiling for tiny positive values: they go past 2500 and stop at 65535.
    uint16_t want;
  } kCases[] = {{0.5, 83},  {1.0, 1},      {2.0, 1},       {0.999, 1},       {0.0, 2500},
                {-0.3, 2500}, {kNaN, 2500}, {kTiny, 65535}, {9.0e-10, 2499}, {std::exp(-600.0), 65535}};
  FixedCountModel model;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "q=" << c.q);
    EXPECT_EQ(model.ConvertProbToLog(c.q), c.want);
  }
  model.SetMaximalPenalty(700);
  EXPECT_EQ(model.ConvertProbToLog(0.0), 700);
}

TEST(LanguageModelTest, PenaltyToProbability) {
  FixedCountModel model;
  EXPECT_NEAR(model.ConvertLogToProb(83), 0.5007, 1e-4);
  // Anything above the maximal penalty means impossible, while 2500 itself still has a small
  // probability.
  EXPECT_EQ(model.ConvertLogToProb(2501), 0.0);
  EXPECT_NEAR(model.ConvertLogToProb(2500), std::exp(-2500.0 / 120), 1e-15);
}

TEST(LanguageModelTest, PenaltySumsSaturate) {
  EXPECT_EQ(QxAddPenalties(300, 30), 330);
  // The sum 65600 would wrap round to 64 in 16 bits and make a very unlikely word look cheap.
  EXPECT_EQ(QxAddPenalties(65000, 600), 65535);
  EXPECT_EQ(QxAddPenalties(65535, 65535), 65535);
}

TEST(LanguageModelTest, CountModelRelativeFrequencies) {
  FixedCountModel model;
  model.unigrams = {{1, CQxUnigramValue(5)}, {2, CQxUnigramValue(3)}, {3, CQxUnigramValue(2)}};
  // The summary has to match the table: 5 + 3 + 2 = 10 counts, three words, highest id 3.
  model.MutableSummary().SetUnigramCountSum(10);
  model.MutableSummary().SetNumberUnigrams(3);
  model.MutableSummary().SetLmSize(3);
  model.MutableSummary().SetLargest(3);
  ASSERT_EQ(model.InitializeSummary(), 0);
  EXPECT_EQ(model.GetSummary()->GetBeta(), 0.0);
  EXPECT_DOUBLE_EQ(model.GetProbability(1), 0.5);
  EXPECT_EQ(model.GetPenalty(1), 83);
  EXPECT_DOUBLE_EQ(model.GetProbability(3), 0.2);
  EXPECT_EQ(model.GetProbability(4), 0.0) << "outside [smallest, largest]";
  EXPECT_EQ(model.GetPenalty(9, 4), 2500);
}

TEST(LanguageModelTest, DiscountedBigramProbability) {
  FixedCountModel model;
  model.MutableSummary().SetUnigramCountSum(10);
  model.MutableSummary().SetNumberUnigrams(5);
  // History a has 10 counts, 2 different successors and 6 counts in bigrams.
  const CQxUnigramValue a(10, 2, 6), b(2);  // b: p = 2 / 10
  const struct {
    uint32_t k;
    // Both values fit a discount of 0.8 per successor. The mass left over is (10 - 6 + 2 x 0.8) /
    // 10 = 0.56, times 0.2 gives 0.112; a pair seen 4 times adds (4 - 0.8) / 10 = 0.32.
    double want;
  } kCases[] = {{4, 0.432}, {0, 0.112}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.k);
    EXPECT_NEAR(model.GetBiProb(a, b, c.k), c.want, 1e-12);
  }
  // A successor without a count has probability 0, even with a pair count of 4.
  EXPECT_EQ(model.GetBiProb(a, CQxUnigramValue(0), 4), 0.0);
  EXPECT_DOUBLE_EQ(model.GetBiProb(CQxUnigramValue(10), b, 0), 0.2) << "a history without bigrams";
}

TEST(LanguageModelTest, BetaSumsClippedCounts) {
  FixedCountModel model;
  model.unigrams = {{0, CQxUnigramValue(1)}, {2, CQxUnigramValue(5)}, {4, CQxUnigramValue(2)}};
  model.MutableSummary().SetLmSize(4);
  model.MutableSummary().SetUnigramDiscountValue(2.5);
  model.CalculateBeta();
  // Ids run from 0 up to and including the size 4. The count 5 is clipped to 2.5, and the absent
  // ids 1 and 3 add nothing.
  EXPECT_DOUBLE_EQ(model.GetSummary()->GetBeta(), 1 + 2.5 + 2);
}

TEST(LanguageModelTest, ModelWithoutContainer) {
  FixedCountModel model;
  std::stringstream io;
  EXPECT_EQ(model.Save(io), LM_NO_CONTAINER);
  EXPECT_TRUE(io.str().empty());
  EXPECT_EQ(model.Load(io), LM_NO_CONTAINER);
  // A failed stream is reported before the missing container.
  io.setstate(std::ios::failbit);
  EXPECT_EQ(model.Save(io), LM_WRITE_FAILURE);
  EXPECT_EQ(model.Load(io), LM_READ_FAILURE);
}

TEST(LanguageModelTest, StreamOperatorsRaiseRefusals) {
  FixedCountModel model;
  std::stringstream io;
  try {
    io >> model;
    // Reached only if the operator returns without throwing.
    ADD_FAILURE() << "a refused load must not look like success";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), static_cast<unsigned long>(LM_NO_CONTAINER));
    EXPECT_EQ(e.GetFunctionName(), "operator>>");
  }
  EXPECT_THROW(io << model, CQxSeriousException);
}
