/*
 * Follows penalties from three models to one combined answer: the weight calculator shares out the
 * weights, the interpolator forms the weighted sum, and the concentrator turns it into a penalty.
 * Penalties are -120 ln p, cut to whole numbers, and the penalty offset is the same formula
 * applied to the initial model's weight. The models are filled through a shared helper whose list
 * order also fixes the weight indexes.
 */
#include "recognition/models/concentrator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "recognition/models/interpolator.h"
#include "recognition/models/lm_codes.h"
#include "recognition/models/short_term_language_model.h"
#include "recognition/models/user_language_model.h"
#include "recognition/models/weight_calculator.h"

namespace {

struct Models {
  CQxLogLanguageModel initial;
  CQxUserLanguageModel user;
  CQxShortTermLanguageModel short_term;
  CQxPtrList<CQxLanguageModel*> list;

  explicit Models(bool with_initial = true) {
    // Without this step the initial model stays empty, which is how the tests get the case of a
    // missing initial model.
    if (with_initial) {
      CQxInitialConcentrator built;
      for (uint16_t w = 1; w <= 5; ++w) {
        CQxUnigram u(w, 300);
        built.Container().AddNgram(u);
      }
      CQxBigram b(1, 2, 50);
      built.Container().AddNgram(b, 0);
      // Word 1 is entered again after its bigram, with penalty 300, one successor and the back-off
      // value, so the new value has to repeat the bigram size of 1.
      CQxUnigram history(1, CQxUnigramValue(300, 1, 40));  // back-off penalty 40
      built.Container().AddNgram(history);
      built.Summary().SetLmSize(5);
      built.Summary().SetNumberUnigrams(5);
      initial = built;
    }
    short_term.SetCtxtRange(0xFC00, 0xFFFE);
    // Initial, user, short-term: weights 0, 1 and 2 refer to the models in this order.
    CQxLanguageModel* models[] = {&initial, &user, &short_term};
    list.Add(models, 3);
  }
};

}  // namespace

TEST(WeightCalculatorTest, AutomaticWeights) {
  const struct {
    uint32_t user_count;
    // The short-term model keeps 0.1 and the other two share 0.9. At 20000 counts the user model
    // has reached its ceiling of 0.7: 0.9 x 0.7 = 0.63, leaving 0.27. The offset is -120 ln of the
    // initial weight, for example -120 ln 0.9 = 12.64.
    double initial, user, offset;
  } kCases[] = {{0, 0.9, 0.0, 12.64}, {4096, 0.7425, 0.1575, 35.7}, {20000, 0.27, 0.63, 157.1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.user_count);
    Models m;
    if (c.user_count) m.user.IncreaseUnigramCount(1, c.user_count);
    CQxWeightCalculator calc(m.list);
    ASSERT_EQ(calc.CalculateWeights(), 0);
    EXPECT_NEAR(calc.GetWeights()[0], c.initial, 1e-12);
    EXPECT_NEAR(calc.GetWeights()[1], c.user, 1e-12);
    EXPECT_NEAR(calc.GetWeights()[2], 0.1, 1e-12);
    EXPECT_NEAR(calc.GetPenaltyOffset(), c.offset, 0.05);
  }
  // With no initial model its share goes to the user model even at count 0, and the offset becomes
  // the maximal penalty.
  Models empty(false);
  CQxWeightCalculator calc(empty.list);
  calc.CalculateWeights();
  EXPECT_EQ(calc.GetWeights()[0], 0.0);
  EXPECT_NEAR(calc.GetWeights()[1], 0.9, 1e-12);
  EXPECT_EQ(calc.GetPenaltyOffset(), 2500.0);
}

TEST(WeightCalculatorTest, FunctionConstants) {
  Models m;
  m.user.IncreaseUnigramCount(1, 100);
  CQxWeightCalculator calc(m.list);
  // The two arguments are judged separately: 8192 is taken, while 1.5 is no possible weight and
  // leaves 0.7 in place.
  calc.SetWeightFunctionConstants(8192, 1.5);
  EXPECT_EQ(calc.GetSaturationCount(), 8192u);
  EXPECT_EQ(calc.GetMaximalUserWeight(), 0.7);
  calc.SetWeightFunctionConstants(0, 0.5);
  EXPECT_EQ(calc.GetSaturationCount(), 8192u) << "0 would give NaN weights";
  EXPECT_EQ(calc.GetMaximalUserWeight(), 0.5);
  calc.CalculateWeights();
  EXPECT_FALSE(std::isnan(calc.GetWeights()[0]));
}

TEST(InterpolatorTest, WeightedSum) {
  CQxInterpolator interpolator(3);
  const double weights[] = {0.5, 0.4, 0.1}, p[] = {0.01, 0.02, 0.0};
  interpolator.SetWeights(weights);
  // 0.5 x 0.01 + 0.4 x 0.02 + 0.1 x 0 = 0.013.
  EXPECT_NEAR(interpolator.Interpolate(p), 0.013, 1e-15);
}

TEST(ConcentratorTest, SetWeights) {
  Models m;
  CQxConcentrator c(m.list, 0xFC00, 0xFFFE);
  const struct {
    double w[3];
    long want;
  } kCases[] = {{{0.5, 0.4, 0.1}, 0}, {{0.7, 0.2, 0.1}, 0}, {{0.5, 0.4, 0.2}, LM_WEIGHTS_NOT_ONE}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.w[0] << " " << k.w[1] << " " << k.w[2]);
    EXPECT_EQ(c.SetWeights(k.w), k.want);
  }
  EXPECT_EQ(c.GetWeights()[0], 0.7) << "the refused weights changed nothing";
  EXPECT_EQ(c.IsAutomatic(), 0u);
  const double no_initial[] = {0.0, 0.9, 0.1};
  ASSERT_EQ(c.SetWeights(no_initial), 0);
  EXPECT_EQ(c.GetMaximalPenalty(), 2500);
  EXPECT_EQ(c.GetPenaltyOffset(), 2500u);
}

TEST(ConcentratorTest, PenaltiesFromTheModels) {
  Models m;
  CQxConcentrator c(m.list, 0xFC00, 0xFFFE);
  // 12.64 cut to a whole number; it is added to the penalties stored in the initial model.
  EXPECT_EQ(c.GetPenaltyOffset(), 12u);
  EXPECT_EQ(c.GetPenalty(3), 312) << "known only to the initial model";
  EXPECT_EQ(c.GetBigramPenalty(1, 2), 62);
  EXPECT_EQ(c.GetBigramPenalty(9, 3), 312);
  EXPECT_EQ(c.GetBigramPenalty(1, 3), 352) << "backed off: 300 + 40 + 12";
  EXPECT_EQ(c.GetBigramPenalty(1, 7), c.GetMaximalPenalty()) << "no model knows 7";
  EXPECT_EQ(c.GetMaximalPenalty(), 300 + 12);
  EXPECT_EQ(c.GetNgram(1, 2).Count(), 0u);
  EXPECT_EQ(c.GetNgramContainer(), nullptr);

  m.short_term.IncreaseUnigramCount(0xFC05, 2);
  m.short_term.InitializeSummary();
  // All short-term counts belong to this word, so its probability is 1 and only the weight 0.1
  // remains: penalty 276.
  EXPECT_EQ(c.GetBigramPenalty(1, 0xFC05), c.ConvertProbToLog(0.1)) << "short-term words ignore the others";

  m.user.IncreaseUnigramCount(3, 10);
  m.user.InitializeSummary();
  double p_initial = std::exp(-300.0 / 120), p_user = 1.0;
  // The weights are still those from before the counting, so the user model contributes nothing
  // yet. The initial model enters with the plain 300 and without the back-off of 40, which gives
  // 312 instead of 352.
  double want = 0.9 * p_initial + 0.0 * p_user;
  EXPECT_EQ(c.GetBigramPenalty(1, 3), c.ConvertProbToLog(want)) << "the user model knows 3 now";
  // Only now do the ten new counts shift weight to the user model.
  c.Calculate();
  EXPECT_LT(c.GetWeights()[0], 0.9);
}
