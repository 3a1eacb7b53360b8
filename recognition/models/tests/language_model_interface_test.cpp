/*
 * Asks the language model interface for penalties of words, pairs and paths, and checks what it
 * adds to the models below: the overall weight, word classes, the fixed command penalty, the
 * artificial begin and the cache. The fixture gives the initial model all the weight, so stored
 * penalties come through without an offset. A flip-flop variant at the end answers from the number
 * of known bigrams in a row rather than from probabilities.
 */
#include "recognition/models/language_model_interface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "recognition/lexica/lexicon_ids.h"
#include "recognition/models/flip_flop_language_model_interface.h"
#include "recognition/models/lm_codes.h"
#include "recognition/models/testing/lm_fixture.h"

namespace {

constexpr uint16_t kClass = 7;

// Words: x, y (plain), c1, c2 (commands), twenty words of class 7; the initial model knows x, y and
// the class with penalty 300 each; the bigram (x, y) has penalty 100.
class InterfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    ctx.user_lexicon.AddWordClassEntry(kClass, "Names", 1);
    ctx.user_lexicon.AddWordClassEntry(COMMAND_CLASS_ID, "Commands", 1);
    x = ctx.AddWord("x");
    y = ctx.AddWord("y");
    c1 = ctx.AddWord("c1", COMMAND_CLASS_ID);
    c2 = ctx.AddWord("c2", COMMAND_CLASS_ID);
    // The variable ends up with the last of the twenty ids; the class size of 20 is what the
    // penalties depend on.
    for (int i = 0; i < 20; ++i) named = ctx.AddWord("name" + std::to_string(i), kClass);
    ctx.BuildInitial({{kClass, 300}, {x, 300}, {y, 300}, {ARTIFICIALBEGIN_ID, 300}}, {{x, y, 100}});
    lm.Init(ctx.initial, ctx.user, ctx.short_term, ctx.lexicon);
    const double weights[] = {1.0, 0.0, 0.0};
    ASSERT_EQ(lm.SetWeights(weights), 0);  // offset 0: penalties are the stored ones
  }

  LmContext ctx;
  CQxLanguageModelInterface lm;
  uint16_t x = 0, y = 0, c1 = 0, c2 = 0, named = 0;
};

}  // namespace

TEST_F(InterfaceTest, UnigramPenaltiesWithClassesAndCommands) {
  EXPECT_EQ(lm.GetUnigramPenalty(x), 195) << "300 x 65 / 100";
  // A class word pays for its class and for the choice among its 20 words: 120 ln 20 = 359 on top
  // of 300.
  EXPECT_EQ(lm.GetUnigramPenalty(named), 428) << "(300 + 359) x 65 / 100";
  EXPECT_EQ(lm.GetUnigramPenalty(c1), 332) << "the command penalty 512, weighted";
  // The class has 20 words but now counts as 16, and 120 ln 16 = 332. That this equals the
  // weighted command penalty above is a coincidence.
  lm.SetMaximalClassWordCount(16);
  EXPECT_EQ(lm.GetClassWordCount(kClass), 16);
  EXPECT_EQ(lm.GetUnigramPenalty(named), (300 + 332) * 65 / 100);
  lm.SetWeight(100);
  EXPECT_EQ(lm.GetUnigramPenalty(x), 300);
  EXPECT_EQ(lm.GetClassWordCount(300), 0);
}

TEST_F(InterfaceTest, PathPenaltiesSkipCommands) {
  lm.SetWeight(100);
  // Each result word points to its predecessor, so wc2 stands for the path x, c1, c2.
  CQxResultWord wx(x), wc1(c1, &wx), wc2(c2, &wc1);
  EXPECT_EQ(lm.GetPenalty(&wx, y), 100);
  EXPECT_EQ(lm.GetPenalty(&wc2, y), 100) << "the history is x, behind the commands";
  EXPECT_EQ(lm.GetPenalty(&wx, c1), 512);
  CQxResultWord only_c1(c1), only_c2(c2, &only_c1);
  // No bigram starts with the artificial begin, so y costs its own 300.
  EXPECT_EQ(lm.GetPenalty(&only_c2, y), 300) << "commands alone: the artificial begin";
  EXPECT_EQ(lm.GetPenalty(nullptr, y), 300);
  lm.UseAsArtificialBegin(x);
  // With x standing in for the begin, an empty path finds the stored bigram (x, y).
  EXPECT_EQ(lm.GetPenalty(nullptr, y), 100);
  lm.ResetArtificialBegin();
  EXPECT_EQ(lm.GetArtificialBegin(), ARTIFICIALBEGIN_ID);
}

TEST_F(InterfaceTest, CacheIsRenewedWhenTheUserModelLearns) {
  lm.SetCache();
  lm.SetWeight(100);
  EXPECT_EQ(lm.GetBigramPenalty(x, y), 100);
  // A stale entry shows that the second answer comes from the cache.
  const double user_heavy[] = {0.1, 0.8, 0.1};
  lm.SetWeights(user_heavy);
  // Changing the weights does not clear the cache, so the old 100 comes back.
  EXPECT_EQ(lm.GetBigramPenalty(x, y), 100);
  ctx.user.IncreaseUnigramCount(x, 5);
  ctx.user.IncreaseUnigramCount(y, 5);
  ctx.user.StartSession();
  ctx.user.IncreaseBigramCount(x, y, 5);
  ctx.user.FinishSession();
  EXPECT_NE(lm.GetBigramPenalty(x, y), 100) << "FinishSession renewed the cache";

  {
    // The inner block ends this interface before the check below. It shares the user model but
    // must not detach the first one.
    CQxLanguageModelInterface second(ctx.initial, ctx.user, ctx.short_term, ctx.lexicon);
    second.ResetCache();
  }
  EXPECT_EQ(ctx.user.GetAttachedInterface(), &lm) << "another interface's end leaves this attachment";
}

TEST_F(InterfaceTest, FoundQueriesAndWeightErrors) {
  EXPECT_EQ(lm.IsUnigramFound(x), 1u);
  EXPECT_EQ(lm.IsUnigramFound(named), 1u) << "through its class";
  // Commands have a fixed penalty and no entry of their own or of their class in the initial
  // model.
  EXPECT_EQ(lm.IsUnigramFound(c1), 0u);
  EXPECT_EQ(lm.IsBigramFound(x, y), 1u);
  EXPECT_EQ(lm.IsBigramFound(y, x), 0u);
  const double bad[] = {0.5, 0.5, 0.5};
  EXPECT_EQ(lm.SetWeights(bad), LM_WEIGHTS_NOT_ONE);
  CQxLanguageModelInterface unbound;
  // These weights add up to 1.5, yet the missing models are reported, so that check comes first.
  EXPECT_EQ(unbound.SetWeights(bad), LM_NO_CONTAINER);
  EXPECT_EQ(unbound.GetWeight(), 65);
  EXPECT_EQ(unbound.GetCommandPenalty(), 512);
  EXPECT_EQ(unbound.GetMaximalClassWordCount(), 128);
}

TEST_F(InterfaceTest, FlipFlopChain) {
  CQxFlipFlopLanguageModelInterface ff(ctx.initial, ctx.user, ctx.short_term, ctx.lexicon);
  ff.SetPenaltyValues(20, 1000, 20, 1000, 3);
  // (1000 - 20) / 3, cut to a whole number.
  EXPECT_EQ(ff.GetStep(), 326);
  // Known bigrams: (x, y) from the initial model, (y, x) from the user model; none from the begin.
  for (uint16_t w : {x, y}) ctx.user.IncreaseUnigramCount(w, 1);
  ctx.user.StartSession();
  ctx.user.IncreaseBigramCount(y, x, 1);
  ctx.user.FinishSession();
  // p4 stands for the path y, x, y, x; each shorter path is its beginning.
  CQxResultWord p1(y), p2(x, &p1), p3(y, &p2), p4(x, &p3);
  const struct {
    const char* what;
    CQxResultWord* path;
    uint16_t w;
    uint16_t want;
  } kCases[] = {
      {"last bigram unknown", &p1, y, 1000},
      {"last known, the one before unknown", &p1, x, 674},
      {"two known, the third unknown", &p2, y, 348},
      {"three known", &p4, y, 20},
  };
  for (const auto& c : kCases) EXPECT_EQ(ff.GetPenalty(c.path, c.w), c.want) << c.what;
  EXPECT_EQ(ff.GetBigramPenalty(x, y), 20);
  EXPECT_EQ(ff.GetBigramPenalty(y, y), 1000);
  EXPECT_EQ(ff.GetUnigramPenalty(c1), 1000);
  // With no bigram required the minimum applies even to the unknown pair (y, y).
  ff.SetNumberOfIterations(0);
  EXPECT_EQ(ff.GetPenalty(&p1, y), 20);
}
