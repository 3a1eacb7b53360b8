/*
 * Covers the initial model, whose tables hold penalties rather than counts. Tables are put
 * together in a separate builder object and assigned to the model, which then answers lookups,
 * backs off for unknown pairs, and can remove words and spread their probability over the rest.
 * Files written field by field show which tables Load refuses.
 */
#include "recognition/models/log_language_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"
#include "recognition/models/lm_codes.h"

namespace {

struct Unigram {
  uint16_t id, penalty;
};
struct Bigram {
  uint16_t a, b, penalty;
};

// Builds an initial model as an outside builder would hand it over.
void Build(CQxLogLanguageModel* model, std::initializer_list<Unigram> unigrams, std::initializer_list<Bigram> bigrams,
           std::initializer_list<Unigram> back_offs = {}) {
  // Unigrams go in first, since a bigram needs its history in the table, and back-off penalties
  // last. A failing ASSERT leaves only this function, and the model then stays as it was.
  CQxInitialConcentrator built;
  uint16_t largest = 0;
  for (const Unigram& u : unigrams) {
    CQxUnigram unigram(u.id, u.penalty);
    built.Container().AddNgram(unigram);
    largest = std::max(largest, u.id);
  }
  for (const Bigram& b : bigrams) {
    CQxBigram bigram(b.a, b.b, b.penalty);
    ASSERT_EQ(built.Container().AddNgram(bigram, 0), 0);
  }
  for (const Unigram& u : back_offs) {
    // The value is read back so that penalty and bigram size survive; only the back-off part is
    // replaced.
    CQxUnigramValue v = built.Container().GetNgram(u.id);
    CQxUnigram unigram(u.id, CQxUnigramValue(v.Count(), v.BiSize(), u.penalty));
    built.Container().AddNgram(unigram);
  }
  // The size is the highest id, not the number of words.
  built.Summary().SetLmSize(largest);
  built.Summary().SetNumberUnigrams(static_cast<uint32_t>(unigrams.size()));
  *model = built;
}

}  // namespace

TEST(LogLanguageModelTest, StoredPenaltiesAndBackOff) {
  CQxLogLanguageModel m;
  // Word 4 has the value 0, which stands for no penalty at all. Word 1 is the only history with a
  // back-off penalty.
  Build(&m, {{1, 400}, {2, 500}, {3, 700}, {4, 0}}, {{1, 3, 90}, {3, 2, 80}}, {{1, 30}});
  EXPECT_EQ(m.GetMaximalPenalty(), 700) << "the largest stored unigram penalty";
  const struct {
    uint16_t a, b, want;
  } kCases[] = {
      {1, 3, 90},     // stored
      {1, 2, 530},    // back-off 30 + 500
      {3, 1, 400},    // no back-off penalty: b's own
      {2, 4, 700},    // b without penalty: maximal
      {600, 2, 500},  // a outside the range
      {1, 600, 700},  // b outside the range
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
    EXPECT_EQ(m.GetPenalty(c.a, c.b), c.want);
  }
  EXPECT_EQ(m.GetPenalty(4), 700);
  EXPECT_EQ(m.GetPenalty(2), 500);
  // 65000 + 600 is more than 16 bits can hold.
  EXPECT_EQ(m.GetBiPenalty(CQxUnigramValue(5, 1, 65000), CQxUnigramValue(600), 0), 65535) << "sums saturate";
}

TEST(LogLanguageModelTest, EmptyModelKeepsTheDefaultMaximalPenalty) {
  CQxLogLanguageModel m;
  Build(&m, {}, {});
  EXPECT_EQ(m.GetMaximalPenalty(), kQxDefaultMaximalPenalty);
  EXPECT_EQ(m.GetPenalty(5), kQxDefaultMaximalPenalty);
}

TEST(LogLanguageModelTest, DeleteNgramRenormalises) {
  // Word 2 has probability 0.1 (penalty 276): every other unigram falls by ConvertProbToLog(0.9) = 12.
  CQxLogLanguageModel m;
  // Words 3 and 4 sit at the edge of the reduction by 12: 12 - 12 would be 0, which means no
  // penalty, so the result is held at 1, and 13 - 12 is 1 as well.
  Build(&m, {{1, 100}, {2, 276}, {3, 12}, {4, 13}, {5, 300}}, {{1, 2, 50}, {1, 3, 300}, {5, 1, 70}});
  CQxChunkScalarValueList<unsigned short> ids;
  ids.Append(2);
  ASSERT_EQ(m.DeleteNgram(ids), 0);
  const struct {
    uint16_t w;
    uint32_t want;
  } kUnigrams[] = {{1, 88}, {2, 0}, {3, 1}, {4, 1}, {5, 288}};
  for (const auto& c : kUnigrams) EXPECT_EQ(m.GetNgram(c.w).Count(), c.want) << c.w;
  EXPECT_EQ(m.GetNgram(1, 2).Count(), 0u);
  // Removing (1, 2) frees the probability exp(-50 / 120) = 0.66 in history 1. The remaining 0.34
  // corresponds to 129, so (1, 3) falls from 300 to 171.
  uint32_t lowered = 300 - m.ConvertProbToLog(1.0 - std::exp(-50.0 / 120));
  EXPECT_EQ(m.GetNgram(1, 3).Count(), lowered);
  EXPECT_EQ(m.GetNgram(5, 1).Count(), 70u) << "nothing removed from this history";
  EXPECT_EQ(m.GetSummary()->GetNumberBigrams(), 2u);
  EXPECT_NE(m.GetNgram(1).BiNum(), 0u) << "a history with bigrams gets a back-off penalty";
  // The largest penalty is determined anew: word 5 went from 300 to 288.
  EXPECT_EQ(m.GetMaximalPenalty(), 288);
}

TEST(LogLanguageModelTest, DeleteNgramCornerCases) {
  CQxLogLanguageModel m;
  Build(&m, {{1, 100}, {2, 200}}, {{1, 2, 1}});
  CQxChunkScalarValueList<unsigned short> ids;
  // An id beyond the table is passed over without an error.
  ids.Append(700);
  EXPECT_EQ(m.DeleteNgram(ids), 0);
  EXPECT_EQ(m.GetNgram(1).Count(), 100u);
  // History 1's only successor takes nearly all its mass: the back-off division is guarded.
  CQxLogLanguageModel all;
  // A penalty of 1 is a probability of about 0.992. The two successors of word 1 together exceed
  // 1, so the mass left for backing off is negative, and the back-off penalty must still be at
  // least 1.
  Build(&all, {{1, 1}, {2, 1}, {3, 1000}}, {{1, 2, 1}, {1, 1, 1}});
  CQxChunkScalarValueList<unsigned short> three;
  three.Append(3);
  ASSERT_EQ(all.DeleteNgram(three), 0);
  EXPECT_GE(all.GetNgram(1).BiNum(), 1u);
}

TEST(LogLanguageModelTest, InconsistentTablesAreRefused) {
  // Word 1 claims two bigrams; the table holds them in the wrong order, or only one.
  const struct {
    const char* what;
    std::vector<std::pair<uint16_t, uint16_t>> bigrams;  // (successor, penalty)
    long want;
  } kCases[] = {{"sorted", {{2, 50}, {3, 60}}, 0},
                {"unsorted", {{3, 60}, {2, 50}}, LM_INCONSISTENT_FILE},
                {"short table", {{2, 50}}, LM_INCONSISTENT_FILE},
                {"successor past the table", {{2, 50}, {9, 60}}, LM_INCONSISTENT_FILE}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::ostringstream out;
    CQxLMSummary summary;
    summary.SetLmSize(3);
    out << summary;
    // Four entries for ids 0 to 3, to agree with the size of 3 set in the summary.
    QxWriteU32(out, 4);
    for (uint16_t bi_size : {0, 2, 0, 0}) {
      // Each entry takes six bytes: penalty, number of bigrams, back-off penalty.
      QxWriteU16(out, 300);
      QxWriteU16(out, bi_size);
      QxWriteU16(out, bi_size ? 40 : 0);
    }
    QxWriteU32(out, static_cast<uint32_t>(c.bigrams.size()));
    for (auto [k, penalty] : c.bigrams) out << CQxBigramElem(k, penalty);
    std::istringstream in(out.str());
    CQxLogLanguageModel m;
    // Load hands back the code; it does not throw for a bad table.
    EXPECT_EQ(m.Load(in), c.want);
  }
}

TEST(LogLanguageModelTest, SaveLoadAndTooManyUnigrams) {
  CQxLogLanguageModel m;
  Build(&m, {{1, 400}, {2, 500}}, {{1, 2, 90}}, {{1, 30}});
  std::stringstream io;
  io << m;
  CQxLogLanguageModel read;
  io >> read;
  EXPECT_EQ(read.GetPenalty(1, 2), 90);
  EXPECT_EQ(read.GetNgram(1).BiNum(), 30u);
  // Worked out again from the loaded unigrams.
  EXPECT_EQ(read.GetMaximalPenalty(), 500);

  std::ostringstream out;
  out << CQxLMSummary();
  QxWriteU32(out, kQxMaxUnigramElements + 1);
  // Six filler bytes per entry make the announced list complete, so the refusal is due to its
  // length and not to a stream that ends early.
  out << std::string(6 * (kQxMaxUnigramElements + 1), '\1');
  QxWriteU32(out, 0);
  std::istringstream in(out.str());
  CQxLogLanguageModel refused;
  EXPECT_EQ(refused.Load(in), LM_TOO_MANY_UNIGRAMS);
}
