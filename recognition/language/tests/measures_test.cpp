// The error-rate alignment and the perplexity: error counts pinned to this alignment, its consistency
// against a longest-common-subsequence oracle, sound-based forgiveness, and perplexity with rejected
// words and unseen bigrams.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/language/analysis_results.h"
#include "recognition/language/error_rate_alignment.h"
#include "recognition/language/perplexity.h"
#include "recognition/language/text_formattor.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/models/testing/lm_fixture.h"

namespace {

// Extraction with >> skips runs of whitespace, so an empty or blank text gives an empty vector and
// never an empty word. The expected word counts below rely on that.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

CQxWordList WordList(const std::vector<std::string>& words) {
  CQxWordList list;
  for (const std::string& w : words) list.Append(CQxWord(w, 0, 0, 0));
  return list;
}

// The table has one extra row and column of zeros for the empty prefix, so an empty text needs no
// special case and yields 0. Cell t[i][j] holds the answer for the first i words of a and the
// first j of b; "a b c" against "a x c" ends at 2.
size_t LongestCommonSubsequence(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::vector<size_t>> t(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j)
      t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
  return t[a.size()][b.size()];
}

}  // namespace

TEST(ErrorRateAlignment, CountsOfThisAlignment) {
  // The rate is 100 x (substitutions + deletions + insertions) / reference words: one deletion in
  // four words gives 25, and a deletion plus an insertion in nine give 200/9. An empty reference
  // would divide by zero, so two rows pin it: 0 when both texts are empty, 100 when words were
  // recognized. The first row shows that case is ignored.
  const struct {
    const char* reference;
    const char* recognized;
    uint32_t substitutions, deletions, insertions;
    double rate;
  } kCases[] = {
      {"the house", "The HOUSE", 0, 0, 0, 0.0},
      {"a b c d", "a c d", 0, 1, 0, 25.0},
      {"a b c", "a x c", 1, 0, 0, 100.0 / 3},
      {"a b", "a b c", 0, 0, 1, 50.0},
      {"a b", "c d", 2, 0, 0, 100.0},
      {"a b", "", 0, 2, 0, 100.0},
      {"", "", 0, 0, 0, 0.0},
      {"", "a b", 0, 0, 2, 100.0},
      // A run of six matches commits the alignment: the word after it is a substitution.
      {"w1 w2 w3 w4 w5 w6 x w7 w8", "w1 w2 w3 w4 w5 w6 y w7 w8", 1, 0, 0, 100.0 / 9},
      {"w1 w2 w3 w4 w5 w6 w7 w8", "w1 w2 w3 w4 w5 w6 new w7 w8", 0, 0, 1, 12.5},
      {"w1 w2 w3 w4 w5 w6 w7 w8", "w1 w2 w3 w4 w5 w6 w8", 0, 1, 0, 12.5},
      {"w1 w2 w3 w4 w5 w6 w7 w8", "w1 w2 w3 w4 w5 w6", 0, 2, 0, 25.0},
      {"w1 w2 w3 w4 w5 w6", "w1 w2 w3 w4 w5 w6 w7 w8", 0, 0, 2, 100.0 / 3},
      {"a b w1 w2 w3 w4 w5 w6 w7", "b w1 w2 w3 w4 w5 w6 w7 c", 0, 1, 1, 200.0 / 9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.reference) + " / " + c.recognized);
    const CQxErrorCounts got = QxAlignWords(Words(c.reference), Words(c.recognized));
    EXPECT_EQ(got.substitutions, c.substitutions);
    EXPECT_EQ(got.deletions, c.deletions);
    EXPECT_EQ(got.insertions, c.insertions);
    EXPECT_EQ(got.reference_words, Words(c.reference).size());
    EXPECT_EQ(got.recognized_words, Words(c.recognized).size());
    // Rates such as 100/3 have no exact binary form, hence the tolerance; the counts above are
    // compared exactly.
    EXPECT_NEAR(got.rate, c.rate, 1e-9);
  }
}

// Random texts: the alignment's steps rebuild both texts in order, its matches are equal words, and
// without a committed run (fewer than six words) it finds a longest common subsequence.
TEST(ErrorRateAlignment, StepsRebuildBothTextsAndShortTextsMatchTheOracle) {
  // The fixed seed and the plain modulo give the same texts on every platform, because the output
  // of mt19937 is set by the standard while that of the library distributions is not. A failing
  // round can therefore be repeated by its number.
  std::mt19937 random(26);
  const char* vocabulary[] = {"a", "b", "c", "d"};
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    // Even rounds take up to 5 words out of four, too few for a run of six matches. Odd rounds
    // take up to 39 words out of just two, which makes such runs likely. Either length can be 0,
    // so empty texts pass through here as well.
    const bool longer = round % 2 == 1;
    std::vector<std::string> ref, rec;
    const int nr = static_cast<int>(random() % (longer ? 40 : 6)), nh = static_cast<int>(random() % (longer ? 40 : 6));
    for (int i = 0; i < nr; ++i) ref.push_back(vocabulary[random() % (longer ? 2 : 4)]);
    for (int i = 0; i < nh; ++i) rec.push_back(vocabulary[random() % (longer ? 2 : 4)]);
    // The reference goes in as rows and the recognized text as columns. Swapping them would
    // exchange deletions and insertions in the counts.
    CQxWordList rows = WordList(ref), columns = WordList(rec);
    CQxWordAlignmentMatrix matrix;
    ASSERT_EQ(matrix.Align(rows, columns), 1u);
    std::vector<std::string> rebuilt_ref, rebuilt_rec;
    size_t matches = 0;
    const auto& steps = matrix.GetAlignment();
    // The steps are stored from the end of the texts to the beginning, so the walk runs backwards
    // to get reading order. Testing k before decrementing it keeps the unsigned counter from
    // wrapping and skips the body when there are no steps.
    for (unsigned long k = steps.Length(); k-- > 0;) {
      const wordmatch_t& step = steps[static_cast<long>(k)];
      // A null side marks a word without partner: a deletion has no recognized word, an insertion
      // no reference word. Matches and substitutions carry both, so they add to both rebuilt
      // texts.
      if (step.reference) rebuilt_ref.push_back(step.reference->GetSpelling().str());
      if (step.recognized) rebuilt_rec.push_back(step.recognized->GetSpelling().str());
      if (step.direction == QXEM_MATCH) {
        ++matches;
        EXPECT_EQ(step.reference->GetSpelling(), step.recognized->GetSpelling());
      }
    }
    EXPECT_EQ(rebuilt_ref, ref);
    EXPECT_EQ(rebuilt_rec, rec);
    const CQxErrorCounts counts = matrix.GraphemeBasedCounts();
    // A reference word is matched, substituted or deleted, and a recognized word is matched,
    // substituted or inserted. The two sums must therefore give back the text lengths, even where
    // a committed run makes the alignment less than optimal.
    EXPECT_EQ(counts.substitutions + counts.deletions + matches, ref.size());
    EXPECT_EQ(counts.substitutions + counts.insertions + matches, rec.size());
    if (!longer) {
      // The oracle holds for short texts alone: once a run is committed, the alignment may miss a
      // longer common subsequence.
      EXPECT_EQ(matches, LongestCommonSubsequence(ref, rec));
    }
  }
}

TEST(ErrorRateAlignment, MatrixCodesArePackedTwoBitsPerCell) {
  CQxErrorMatrix m;
  m.Init(3, 20);
  // Init presets the borders and the inside. In row 0 no reference word is used up, so what
  // remains are insertions; in column 0 no recognized word is, so what remains are deletions, the
  // corner included. Inner cells start as substitutions.
  EXPECT_EQ(m.Get(0, 0), QXEM_DELETION);
  EXPECT_EQ(m.Get(0, 5), QXEM_INSERTION);
  EXPECT_EQ(m.Get(2, 0), QXEM_DELETION);
  EXPECT_EQ(m.Get(1, 1), QXEM_SUBSTITUTION);
  // Cells are numbered down the columns, column x 3 rows + row, so (2, 7) is 7 x 3 + 2 = 23. Cells
  // (1, 7) and (0, 8) are numbers 22 and 24, its direct neighbours in the same word, and would
  // show a wrong shift or mask.
  m.Set(2, 7, QXEM_MATCH);  // index 23: word 1, bits 14-15
  m.Set(1, 7, QXEM_INSERTION);
  EXPECT_EQ(m.Get(2, 7), QXEM_MATCH);
  EXPECT_EQ(m.Get(1, 7), QXEM_INSERTION);
  EXPECT_EQ(m.Get(0, 8), QXEM_INSERTION) << "neighbours untouched";
  m.Set(1, 6, QXEM_MATCH);
  // The run is counted diagonally backwards: (2, 7) and (1, 6) are matches, and (0, 5) is still
  // the insertion that Init put there, which ends the run at 2.
  EXPECT_EQ(m.MatchSequence(2, 7), 2u);
}

// "their" and "there" share a transcription; "hair" has its own.
class SoundBasedTest : public testing::Test {
 protected:
  // The code sequence shared with "their" is the second variant of "there", so comparing first
  // variants alone would miss it. "hair" has the same last code but another first one, so a
  // partial agreement must not count.
  void SetUp() override {
    Add("their", {{10, 11}});
    Add("there", {{12}, {10, 11}});
    Add("hair", {{13, 11}});
    Add("house", {{14}});
  }
  void Add(const char* spelling, std::initializer_list<std::initializer_list<signed char>> variants) {
    CQxPhonemeSequenceList list;
    for (const auto& codes : variants) {
      std::vector<signed char> bytes(codes);
      list.AppendCopy(CQxPhonemeSequence(bytes.data(), static_cast<unsigned long>(bytes.size())));
    }
    uint16_t id = 0;
    // A failed ASSERT leaves Add but not SetUp, so the remaining words are still added; the
    // spelling in the message tells which one was refused.
    ASSERT_EQ(ctx.user_lexicon.AddEntry(id, spelling, list, 0), 0) << spelling;
  }
  LmContext ctx;
};

TEST_F(SoundBasedTest, SubstitutionsOfWordsThatSoundAlikeAreForgiven) {
  // The spelling count stays at 1 wherever a word was replaced; forgiveness lowers the phonetic
  // count alone. "unknown" has no lexicon entry, so there is no sound to compare and its
  // substitution stands. The last row has a deletion, which sound does not forgive.
  const struct {
    const char *reference, *recognized;
    uint32_t grapheme_substitutions, phonetic_substitutions;
  } kCases[] = {
      {"their house", "there house", 1, 0},
      {"there house", "their house", 1, 0},
      {"their house", "hair house", 1, 1},
      {"their house", "unknown house", 1, 1},
      {"their house", "their", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.reference) + " / " + c.recognized);
    CQxWordList rows = WordList(Words(c.reference)), columns = WordList(Words(c.recognized));
    CQxWordAlignmentMatrix matrix(&ctx.lexicon);
    ASSERT_EQ(matrix.Align(rows, columns), 1u);
    // Both counts come from the same single Align call: the sounds matter when the steps are
    // counted.
    EXPECT_EQ(matrix.GraphemeBasedCounts().substitutions, c.grapheme_substitutions);
    const CQxErrorCounts phonetic = matrix.PhoneticBasedCounts();
    EXPECT_EQ(phonetic.substitutions, c.phonetic_substitutions);
    // The divisor is 2 because the reference texts in the table have two words. For "their house"
    // against "their", one deletion gives 100 x 1 / 2 = 50.
    EXPECT_NEAR(phonetic.rate, 100.0 * (phonetic.substitutions + phonetic.deletions + phonetic.insertions) / 2, 1e-9);
  }
}

TEST(ErrorRateResult, StreamFormRoundTrips) {
  CQxErrorCounts counts;
  // The numbers agree with each other: 10 reference words less 2 deletions plus 1 insertion are 9
  // recognized words, and 6 errors in 10 words are 60 percent.
  counts.insertions = 1, counts.deletions = 2, counts.substitutions = 3;
  counts.reference_words = 10, counts.recognized_words = 9, counts.rate = 60.0;
  std::stringstream bytes;
  bytes << CQxErrorRateResult(counts);
  EXPECT_EQ(bytes.str().size(), 32u);
  CQxErrorRateResult read;
  bytes >> read;
  EXPECT_EQ(read.GetCounts().substitutions, 3u);
  EXPECT_EQ(read.GetCounts().recognized_words, 9u);
  EXPECT_EQ(read.GetCounts().rate, 60.0);
  // The cut after 20 of the 32 bytes makes the read fail partway. The target must then keep its
  // initial zeros, although the written insertions were 1.
  std::stringstream shortened(bytes.str().substr(0, 20));
  CQxErrorRateResult untouched;
  shortened >> untouched;
  EXPECT_TRUE(shortened.fail());
  EXPECT_EQ(untouched.GetCounts().insertions, 0u);
}

// x and y known (bigram x y in the model), "zz" unknown; penalties are taken from the interface.
class PerplexityTest : public testing::Test {
 protected:
  void SetUp() override {
    x = ctx.AddWord("x");
    y = ctx.AddWord("y");
    ctx.BuildInitial({{x, 300}, {y, 360}, {ARTIFICIALBEGIN_ID, 300}}, {{x, y, 100}});
    // The ids from AddWord are needed to build the initial model, and the interface is set up on
    // the finished models, so this order must be kept.
    lm.Init(ctx.initial, ctx.user, ctx.short_term, ctx.lexicon);
    const double weights[] = {1.0, 0.0, 0.0};
    ASSERT_EQ(lm.SetWeights(weights), 0);
    lm.SetWeight(100);
  }
  CQxPerplexityResult Calculate(const char* text) {
    CQxPerplexityResult result;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
    // calculation is reported, and the test goes on with the result as it is.
    EXPECT_EQ(calculator.CalculatePerplexity(result, &ctx.lexicon, &lm, &formattor, text), 1u);
    return result;
  }
  // Perplexity is e raised to the mean penalty divided by 120. Penalties of 120 and 240 would give
  // exp(360 / 240) = exp(1.5), about 4.48. The list must not be empty, or this divides zero by
  // zero.
  static double Expected(std::initializer_list<uint16_t> penalties) {
    double sum = 0;
    for (uint16_t p : penalties) sum += p;
    return std::exp(sum / (120.0 * penalties.size()));
  }

  // ctx must stay the first member: the formattor's initializer takes the address of its lexicon,
  // and members are destroyed in reverse order, so the users of ctx go before it.
  LmContext ctx;
  CQxLanguageModelInterface lm;
  CQxTextFormattor formattor{nullptr, &ctx.lexicon};
  CQxPerplexityCalculator calculator;
  uint16_t x = 0, y = 0;
};

TEST_F(PerplexityTest, KnownWordsAreScoredAfterTheirPredecessor) {
  const CQxPerplexityResult r = Calculate("X y");
  // The first word is scored after the artificial begin marker, and the capital X finds the entry
  // "x".
  EXPECT_NEAR(r.perplexity, Expected({lm.GetBigramPenalty(ARTIFICIALBEGIN_ID, x), lm.GetBigramPenalty(x, y)}), 1e-9);
  EXPECT_EQ(r.words, 2u);
  EXPECT_EQ(r.rejected_words, 0u);
  EXPECT_EQ(r.unseen_words, 1u) << "(begin, x) is no bigram of the model; (x, y) is";
  EXPECT_EQ(calculator.GetPerplexity().GetObservations(), 2u);
}

TEST_F(PerplexityTest, AfterARejectionTheNextWordTakesItsUnigramPenalty) {
  const CQxPerplexityResult r = Calculate("x zz y");
  // The rejected word adds no penalty and is left out of the mean, so the sum is divided by two
  // and not by three. It also breaks the context: y is scored alone although the bigram (x, y) is
  // in the model.
  EXPECT_NEAR(r.perplexity, Expected({lm.GetBigramPenalty(ARTIFICIALBEGIN_ID, x), lm.GetUnigramPenalty(y)}), 1e-9);
  EXPECT_EQ(r.words, 3u);
  EXPECT_EQ(r.rejected_words, 1u);
  EXPECT_EQ(r.unseen_words, 3u) << "(begin, x), the rejection, and y after it";
}

TEST_F(PerplexityTest, OnlyUnknownWordsGiveNoObservationAndPerplexityZero) {
  // Leading blanks, the tab and the line end separate words without counting as words. With no
  // penalty to average the result is a plain 0, not exp(0) = 1.
  const CQxPerplexityResult r = Calculate("  aa\tbb\r\n");
  EXPECT_EQ(r.perplexity, 0.0);
  EXPECT_EQ(r.words, 2u);
  EXPECT_EQ(r.rejected_words, 2u);
  EXPECT_EQ(r.unseen_words, 2u);
  EXPECT_EQ(calculator.GetPerplexity().GetObservations(), 0u);
  std::ostringstream ascii;
  calculator.WriteAscii(ascii);
  EXPECT_EQ(ascii.str(), "***** Perplexity-Calculation *****\nPerplexity:   0\nObservations: 0\n");
}

TEST_F(PerplexityTest, MissingSourceRaises) {
  CQxPerplexityCalculator unset;
  CQxPerplexityResult result;
  try {
    unset.CalculatePerplexity(result, "x");
    // Reached when the call returns normally; without it a missing exception would pass unnoticed.
    FAIL() << "no exception";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0u);
    EXPECT_EQ(e.GetFunctionName(), "CalculatePerplexity");
  }
}

TEST(ErrorRateAlignment, TextsBeyondTheMatrixLimitAreRefused) {
  // The matrix has one row and one column more than there are words: 17,001 squared is 289,034,001
  // cells against a limit of 268,435,456, while 16,001 squared is 256,032,001 and fits.
  const std::vector<std::string> long_text(17000, "w");  // 17,001 x 17,001 cells > 2^28
  const CQxErrorCounts refused = QxAlignWords(long_text, long_text);
  // A refusal is told by the rate -1, which no real alignment can have; equal texts would
  // otherwise give 0. The word counts are still filled in.
  EXPECT_EQ(refused.rate, -1.0);
  EXPECT_EQ(refused.reference_words, 17000u);
  EXPECT_EQ(refused.substitutions + refused.deletions + refused.insertions, 0u);
  const std::vector<std::string> shorter(16000, "w");  // 16,001 x 16,001 cells < 2^28
  EXPECT_EQ(QxAlignWords(shorter, std::vector<std::string>(16000, "w")).rate, 0.0);
}
