/*
 * Feeds word id lists to the batch and online adaptors and reads the resulting counts back from
 * the user model and the short-term model. The fixture builds a new context for each test, holding
 * the models, the lexicon and five words, two of which belong to classes. The last test closes the
 * loop: counts learned from text must change the penalties that the language model interface
 * returns.
 */
#include "recognition/models/adaptors.h"

#include <gtest/gtest.h>

#include <vector>

#include "recognition/lexica/lexicon_ids.h"
#include "recognition/models/lm_codes.h"
#include "recognition/models/testing/lm_fixture.h"

namespace {

CQxWordIdList Text(std::initializer_list<uint16_t> ids) {
  CQxWordIdList list;
  for (uint16_t id : ids) list.Append(id);
  return list;
}

class AdaptorTest : public testing::Test {
 protected:
  void SetUp() override {
    // The two classes are entered before the words that name them; a, b and c are added without a
    // class.
    ctx.user_lexicon.AddWordClassEntry(COMMAND_CLASS_ID, "Commands", 1);
    ctx.user_lexicon.AddWordClassEntry(9, "Digits", 1);
    a = ctx.AddWord("a");
    b = ctx.AddWord("b");
    c = ctx.AddWord("c");
    cmd = ctx.AddWord("cmd", COMMAND_CLASS_ID);
    digit = ctx.AddWord("five", 9);
  }
  LmContext ctx;
  uint16_t a = 0, b = 0, c = 0, cmd = 0, digit = 0;
};

}  // namespace

TEST_F(AdaptorTest, BatchCountsUnigramsAndBigramsWithoutCrossingGaps) {
  CQxBatchAdaptor adaptor(ctx.lexicon, &ctx.user);
  const uint16_t begin = adaptor.GetArtificialBegin(), gap = adaptor.GetGapID();
  // The gap splits the text into (begin, a) and (b, c). Four words count once, the gap itself not
  // at all, and those two pairs are the only bigrams.
  ASSERT_EQ(adaptor.AdaptLanguageModel(Text({begin, a, gap, b, c})), 0);
  for (uint16_t w : {begin, a, b, c}) EXPECT_EQ(ctx.user.GetNgram(w).Count(), 1u) << w;
  EXPECT_EQ(ctx.user.GetNgram(gap).Count(), 0u);
  EXPECT_EQ(ctx.user.GetNgram(begin, a).Count(), 1u);
  EXPECT_EQ(ctx.user.GetNgram(b, c).Count(), 1u);
  EXPECT_EQ(ctx.user.GetNgram(a, b).Count(), 0u) << "no bigram crosses the gap";
  EXPECT_EQ(ctx.user.GetSummary()->GetNumberBigrams(), 2u);
}

TEST_F(AdaptorTest, BatchSkipsCommandsAndCountsClasses) {
  CQxBatchAdaptor adaptor(ctx.lexicon, &ctx.user);
  // The command drops out before pairs are formed, so a and b become neighbours. The pairs counted
  // are (a, b) and (b, 9).
  ASSERT_EQ(adaptor.AdaptLanguageModel(Text({a, cmd, b, digit})), 0);
  EXPECT_EQ(ctx.user.GetNgram(a, b).Count(), 1u);
  EXPECT_EQ(ctx.user.GetNgram(b, 9).Count(), 1u) << "a class word counts under its class";
  EXPECT_EQ(ctx.user.GetNgram(9).Count(), 1u);
  EXPECT_EQ(ctx.user.GetNgram(COMMAND_CLASS_ID).Count(), 0u);
  // A text of commands alone has nothing left to count and gets the same code as an empty one.
  EXPECT_EQ(adaptor.AdaptLanguageModel(Text({cmd, cmd})), LM_EMPTY_WORD_LIST);
  EXPECT_EQ(adaptor.AdaptLanguageModel(Text({})), LM_EMPTY_WORD_LIST);
  ASSERT_EQ(adaptor.GenerateLanguageModel(Text({a, cmd})), 0);
  EXPECT_EQ(ctx.user.GetNgram(COMMAND_CLASS_ID).Count(), 1u) << "generating counts commands too (under their class)";
}

TEST_F(AdaptorTest, RefusalsWithoutModelOrWithTooLongTexts) {
  // The cast gives the null argument the type of a user model pointer, matching the &ctx.user
  // passed elsewhere.
  CQxBatchAdaptor without(ctx.lexicon, static_cast<CQxUserLanguageModel*>(nullptr));
  EXPECT_EQ(without.AdaptLanguageModel(Text({a})), LM_NO_USER_MODEL);
  EXPECT_EQ(without.GenerateLanguageModel(Text({a})), LM_NO_USER_MODEL);
  // One word more than a request may hold; both adaptors refuse the whole list.
  CQxWordIdList huge(kQxMaxWordsPerRequest + 1, 1024);
  CQxBatchAdaptor batch(ctx.lexicon, &ctx.user);
  EXPECT_EQ(batch.AdaptLanguageModel(huge), LM_TOO_MANY_WORDS);
  CQxOnlineAdaptor online(ctx.lexicon, ctx.short_term);
  EXPECT_EQ(online.AdaptLanguageModel(huge), LM_TOO_MANY_WORDS);
  EXPECT_EQ(online.AdaptLanguageModel(Text({})), LM_EMPTY_WORD_LIST);
}

TEST_F(AdaptorTest, OnlineCountsShortTermUnigrams) {
  // The range has to stand before AdaptWord runs, because the new word's id is expected to come
  // from it.
  ctx.short_term.SetCtxtRange(0xFC00, 0xFFFE);
  CQxOnlineAdaptor adaptor(ctx.lexicon, ctx.short_term);
  const CQxPhonemeSequenceList variants = LmContext::OnePhoneme(7);
  uint16_t id = 0;
  ASSERT_EQ(adaptor.AdaptWord("zyx", variants, id), 0);
  EXPECT_GE(id, 0xFC00);
  EXPECT_EQ(adaptor.LexiconCheck("zyx"), id);
  // The id after the new word's was not handed out by AdaptWord here, yet it is counted as well.
  // The repeated id gives a count of 2 but no bigram, since this path counts single words only.
  ASSERT_EQ(adaptor.AdaptLanguageModel(Text({id, id, static_cast<uint16_t>(id + 1)})), 0);
  EXPECT_EQ(ctx.short_term.GetNgram(id).Count(), 2u);
  EXPECT_EQ(ctx.short_term.GetNgram(id + 1).Count(), 1u);
  EXPECT_EQ(ctx.short_term.GetNgram(id, id).Count(), 0u);

  CQxBatchAdaptor batch(ctx.lexicon, &ctx.user);
  uint16_t user_id = 0;
  ASSERT_EQ(batch.AdaptWord("fresh", variants, user_id), 0);
  EXPECT_EQ(batch.LexiconCheck("fresh"), user_id);
  EXPECT_EQ(batch.LexiconCheck("unknown"), 0);
}

// Text through the batch adaptor into a user model, then penalties through the interface.
TEST_F(AdaptorTest, EndToEndTextToPenalties) {
  ctx.BuildInitial({{a, 600}, {b, 600}, {c, 600}});
  CQxLanguageModelInterface lm(ctx.initial, ctx.user, ctx.short_term, ctx.lexicon);
  lm.SetCache();
  lm.SetWeight(100);
  // Asked with the cache switched on, so a stale entry for (a, b) would make the later comparison
  // fail.
  const uint16_t before = lm.GetBigramPenalty(a, b);
  CQxBatchAdaptor adaptor(ctx.lexicon, lm);
  // Each text holds the pair (a, b) twice, so 50 rounds give a count of 100.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(adaptor.AdaptLanguageModel(Text({a, b, a, b, c})), 0);
  lm.RecalculateWeights();
  const uint16_t after = lm.GetBigramPenalty(a, b);
  EXPECT_LT(after, before) << "a bigram the user kept saying became cheaper";
  // The pair (a, c) never occurs, because c only follows b in the text.
  EXPECT_LT(lm.GetBigramPenalty(a, b), lm.GetBigramPenalty(a, c));
  EXPECT_EQ(ctx.user.GetNgram(a, b).Count(), 100u);

  CQxOnlineAdaptor online(ctx.lexicon, lm);
  const CQxPhonemeSequenceList variants = LmContext::OnePhoneme(7);
  uint16_t id = 0;
  ASSERT_EQ(online.AdaptWord("newword", variants, id), 0);
  ASSERT_EQ(online.AdaptLanguageModel(id), 0);
  // 2500 is what a model without other knowledge answers for probability 0.
  EXPECT_LT(lm.GetBigramPenalty(a, id), 2500) << "the short-term word has a penalty of its own";
}
