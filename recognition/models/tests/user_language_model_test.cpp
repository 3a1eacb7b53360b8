/*
 * Exercises the user model through its public calls: counting, sessions, deletion, leave-one-out
 * probabilities and files, and then the short-term model built on relative frequencies. Unigrams
 * are entered first, since a bigram is refused when its words lie outside the unigram table.
 * Bigrams are entered between StartSession and FinishSession, and a new one can be looked up only
 * after the session ends. The deletion tests compare the rebuilt model with the counts entered
 * before.
 */
#include "recognition/models/user_language_model.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"
#include "recognition/models/lm_codes.h"
#include "recognition/models/short_term_language_model.h"

namespace {

// A user model with the unigrams 3, 4, 5 and the bigrams (3, 5), (5, 3), (3, 4).
void FillSmall(CQxUserLanguageModel* m) {
  // Each word gets count 2 and each bigram count 1. A failed ASSERT leaves only this helper, not
  // the test that called it, so the test would go on with a partly filled model.
  for (uint16_t w : {3, 4, 5}) ASSERT_EQ(m->IncreaseUnigramCount(w, 2), 0);
  m->StartSession();
  for (auto [a, b] : {std::pair<uint16_t, uint16_t>{3, 5}, {5, 3}, {3, 4}}) ASSERT_EQ(m->IncreaseBigramCount(a, b, 1), 0);
  ASSERT_EQ(m->FinishSession(), 0);
}

}  // namespace

TEST(UserLanguageModelTest, CountsUpdateTheSummary) {
  CQxUserLanguageModel m;
  m.IncreaseUnigramCount(7, 2);
  m.IncreaseUnigramCount(7, 2);
  EXPECT_EQ(m.GetNgram(7).Count(), 4u);
  const CQxLMSummary& s = *m.GetSummary();
  EXPECT_EQ(s.GetNumberUnigrams(), 1u);
  EXPECT_EQ(s.GetUnigramCountSum(), 4u);
  // LM size follows the highest word id, not the number of words: one counted word with id 7 gives
  // 7.
  EXPECT_EQ(s.GetLmSize(), 7);
  EXPECT_EQ(s.GetLargest(), 7);
}

TEST(UserLanguageModelTest, NewBigramsAppearAfterTheSession) {
  CQxUserLanguageModel m;
  FillSmall(&m);
  m.StartSession();
  m.IncreaseBigramCount(4, 5, 1);
  m.IncreaseBigramCount(3, 5, 1);
  // The new bigram waits in the session and reads as 0 until FinishSession merges it.
  EXPECT_EQ(m.GetNgram(4, 5).Count(), 0u);
  EXPECT_EQ(m.GetNgram(3, 5).Count(), 2u) << "a known bigram changes at once";
  m.FinishSession();
  EXPECT_EQ(m.GetNgram(4, 5).Count(), 1u);
  EXPECT_EQ(m.GetSummary()->GetNumberBigrams(), 4u);
  // FillSmall entered three bigrams of count 1, and this session added 1 to (4, 5) and 1 to (3,
  // 5): the sum is 5, while only one bigram is new.
  EXPECT_EQ(m.GetSummary()->GetBigramCountSum(), 5u);
  // Word 9 lies beyond the unigram table, whose highest word is 5.
  EXPECT_EQ(m.IncreaseBigramCount(9, 3, 1), LM_ID_OUT_OF_TABLE);
}

TEST(UserLanguageModelTest, DeleteNgramRebuilds) {
  CQxUserLanguageModel m;
  FillSmall(&m);
  CQxChunkScalarValueList<unsigned short> ids;
  // An empty list returns 0 before anything is rebuilt.
  EXPECT_EQ(m.DeleteNgram(ids), 0);
  EXPECT_EQ(m.GetNgram(5).Count(), 2u);
  ids.Append(5);
  ASSERT_EQ(m.DeleteNgram(ids), 0);
  EXPECT_EQ(m.GetNgram(5).Count(), 0u);
  EXPECT_EQ(m.GetNgram(3).Count(), 2u);
  EXPECT_EQ(m.GetNgram(3, 4).Count(), 1u);
  // Both bigrams with word 5 go, whether it is the first or the second word, so only (3, 4) of the
  // three remains.
  EXPECT_EQ(m.GetNgram(3, 5).Count(), 0u);
  EXPECT_EQ(m.GetNgram(5, 3).Count(), 0u);
  const CQxLMSummary& s = *m.GetSummary();
  EXPECT_EQ(s.GetNumberBigrams(), 1u);
  EXPECT_EQ(s.GetNumberUnigrams(), 2u);
  EXPECT_EQ(s.GetSmallest(), 0);
  EXPECT_EQ(s.GetLargest(), s.GetLmSize());

  CQxUserLanguageModel unchanged;
  FillSmall(&unchanged);
  CQxChunkScalarValueList<unsigned short> above;
  // 600 is above the largest id, 5, so it flags nothing and every count must come through the
  // rebuild.
  above.Append(600);
  ASSERT_EQ(unchanged.DeleteNgram(above), 0);
  EXPECT_EQ(unchanged.GetNgram(5, 3).Count(), 1u);
  EXPECT_EQ(unchanged.GetSummary()->GetNumberBigrams(), 3u);
}

TEST(UserLanguageModelTest, DeleteNgramKeepsBigramsToWordsWithoutCount) {
  // Word 5 has no count of its own but follows 3; deleting 7 shortens the counted words to 3.
  CQxUserLanguageModel m;
  for (uint16_t w : {3, 7}) ASSERT_EQ(m.IncreaseUnigramCount(w, 2), 0);
  m.StartSession();
  ASSERT_EQ(m.IncreaseBigramCount(3, 5, 1), 0);
  ASSERT_EQ(m.FinishSession(), 0);
  CQxChunkScalarValueList<unsigned short> ids;
  ids.Append(7);
  ASSERT_EQ(m.DeleteNgram(ids), 0);
  EXPECT_EQ(m.GetNgram(7).Count(), 0u);
  EXPECT_EQ(m.GetNgram(3, 5).Count(), 1u);
  EXPECT_EQ(m.GetSummary()->GetNumberUnigrams(), 1u);
  EXPECT_EQ(m.GetSummary()->GetNumberBigrams(), 1u);
  // The highest counted word left is 3, but the table has to reach 5 for the bigram (3, 5) to be
  // stored and for its file to load again.
  EXPECT_GE(m.GetSummary()->GetLargest(), 5);
  std::stringstream file;
  ASSERT_EQ(m.Save(file), 0);
  CQxUserLanguageModel loaded;
  ASSERT_EQ(loaded.Load(file), 0) << "the rebuilt model's file reads back";
  EXPECT_EQ(loaded.GetNgram(3, 5).Count(), 1u);
}

TEST(UserLanguageModelTest, LargeCountsSurviveTheRebuild) {
  CQxUserLanguageModel m;
  m.IncreaseUnigramCount(1, 80000);
  m.IncreaseUnigramCount(2, 80000);
  m.IncreaseUnigramCount(3, 1);
  m.StartSession();
  // These counts do not fit in 16 bits; a rebuild that passed them through a 16-bit count would
  // turn 70,000 into 4,464.
  m.IncreaseBigramCount(1, 2, 70000);
  m.FinishSession();
  CQxChunkScalarValueList<unsigned short> ids;
  ids.Append(3);
  ASSERT_EQ(m.DeleteNgram(ids), 0);
  EXPECT_EQ(m.GetNgram(1, 2).Count(), 70000u);
}

TEST(UserLanguageModelTest, LeaveOneOut) {
  CQxLMSummary s;
  s.SetUnigramCountSum(10);
  s.SetNumberUnigrams(4);
  s.SetBigramDiscountValue(0.8);
  EXPECT_EQ(CQxUserLanguageModel::GetUniProbL1O(s, CQxUnigramValue(1)), 0.0);
  // One occurrence leaves both the word's count and the total: (3 - 1) / (10 - 1). A word seen
  // once has nothing left, hence the 0 above.
  EXPECT_DOUBLE_EQ(CQxUserLanguageModel::GetUniProbL1O(s, CQxUnigramValue(3)), 2.0 / 9.0);
  const CQxUnigramValue b(3);
  // The word before has a single bigram occurrence. Taking it out leaves no bigram statistics, so
  // the unigram probability is the answer.
  EXPECT_DOUBLE_EQ(CQxUserLanguageModel::GetBiProbL1O(s, CQxUnigramValue(5, 1, 1), b, 1),
                   CQxUserLanguageModel::GetUniProbL1O(s, b));
  const double q = 2.0 / 9.0;
  // Here a has 4 bigram occurrences over 2 distinct successors. With a bigram count of 1, removal
  // also takes away one successor, leaving 2 - 1 = 1 of them and 4 - 1 = 3 occurrences.
  EXPECT_DOUBLE_EQ(CQxUserLanguageModel::GetBiProbL1O(s, CQxUnigramValue(5, 2, 4), b, 1), q * 1 * 0.8 / 3);
  EXPECT_DOUBLE_EQ(CQxUserLanguageModel::GetBiProbL1O(s, CQxUnigramValue(5, 2, 4), b, 3), ((q * 2 - 1) * 0.8 + 2) / 3);
  EXPECT_EQ(CQxUserLanguageModel::GetBiProbL1O(s, CQxUnigramValue(5, 2, 4), b, 0), 0.0);
}

TEST(UserLanguageModelTest, SaveLoadAndRefusedLoads) {
  CQxUserLanguageModel m;
  FillSmall(&m);
  std::stringstream io;
  io << m;
  CQxUserLanguageModel read;
  io >> read;
  EXPECT_EQ(read.GetNgram(3, 4).Count(), 1u);
  EXPECT_EQ(read.GetSummary()->GetFileVersion(), 3u);
  EXPECT_EQ(read.GetSummary()->GetLargest(), 5);
  EXPECT_DOUBLE_EQ(read.GetProbability(3), m.GetProbability(3));

  // str() returns the whole buffer whatever has been read from it, so the image is complete
  // although the model was already loaded from io.
  std::string image = io.str();
  image[image.size() - 8] = 9;  // the last bigram's successor becomes 9: past the unigram table
  std::stringstream corrupt(image);
  CQxUserLanguageModel refused;
  // The stream operator reports a refused file by exception, not by a return code, so reaching the
  // line after it is itself a failure.
  try {
    corrupt >> refused;
    ADD_FAILURE() << "a corrupt file loaded";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), static_cast<unsigned long>(LM_INCONSISTENT_FILE));
    EXPECT_EQ(e.GetClassName(), "CQxUserLanguageModel");
  }
}

TEST(ShortTermLanguageModelTest, RelativeFrequenciesOnly) {
  CQxShortTermLanguageModel m;
  // The range ends before it starts and is refused; the valid range that follows has to be set
  // before counting, as only ids inside it are accepted.
  EXPECT_EQ(m.SetCtxtRange(0xFC00, 0xFBFF), LM_ID_OUT_OF_TABLE);
  ASSERT_EQ(m.SetCtxtRange(0xFC00, 0xFFFE), 0);
  m.IncreaseUnigramCount(0xFC01, 3);
  m.IncreaseUnigramCount(0xFC02, 1);
  m.InitializeSummary();
  EXPECT_EQ(m.IncreaseBigramCount(0xFC01, 0xFC02, 1), LM_BIGRAM_TO_SHORT_TERM);
  EXPECT_EQ(m.IncreaseUnigramCount(300, 1), LM_ID_OUT_OF_TABLE);
  // 3 of 4 occurrences give 0.75, and 34.52 is cut to 34. The word before has no influence,
  // whether it is counted, 0 or outside the range.
  for (uint16_t a : {0, 0xFC01, 0xFC02, 500}) EXPECT_EQ(m.GetPenalty(a, 0xFC01), 34) << a;  // -120 ln 0.75
  EXPECT_EQ(m.GetPenalty(0xFC01), 34);
}
