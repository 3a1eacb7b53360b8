// The statistical transcriber on the small hand-built models. Without count trees and with all
// weights 0 every step costs -ln(1/5 x 1/4) = ln 20 (the phoneme and grapheme floors) and the closing
// step -ln(1/5 x 1) = ln 5, so every cost here is a sum of those two.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recognition/language/phonetic_transcriber.h"
#include "recognition/language/testing/small_models.h"

namespace {

const double kStep = std::log(20.0), kClose = std::log(5.0);

class TranscriberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::istringstream in(BuildTblFile(SmallTables()));
    in >> m_parameters;
    // Models without count trees leave just the floors, so the costs depend on the number of steps
    // alone and can be worked out by hand.
    m_phonotactic = ReadModel<CQxPhonotacticModel>(EmptyPhonotacticFile());
    m_matching = ReadModel<CQxMatchingModel>(EmptyMatchingFile());
  }
  // The phonetic strings, or {"<failed>"}.
  std::vector<std::string> Transcribe(const char* word) {
    CQxPhoneticTranscriber transcriber(nullptr, &m_phonotactic, &m_matching, &m_parameters);
    CQxChunkValueList<CQxString> out;
    // The entry shows whether the list is cleared: after a failure it must be gone, and after a
    // success it would appear among the returned strings.
    out.Append("<poison>");
    if (!transcriber.Transcribe(word, out)) {
      EXPECT_EQ(out.Length(), 0u) << "a failed transcription leaves nothing";
      return {"<failed>"};
    }
    std::vector<std::string> strings;
    for (unsigned long i = 0; i < out.Length(); ++i) strings.push_back(out[static_cast<long>(i)].str());
    return strings;
  }

  CQxPhonTransParameters m_parameters;
  CQxPhonotacticModel m_phonotactic;
  CQxMatchingModel m_matching;
};

TEST_F(TranscriberTest, SearchCostsByHand) {
  CQxPhoneticTranscriber transcriber(nullptr, &m_phonotactic, &m_matching, &m_parameters);
  CQxStatTransMeta search(&m_phonotactic, &m_matching, &m_parameters.GetHypothesisTable(),
                          &m_parameters.GetMetaGraphemes(), &m_parameters.GetMetaPhonemes(), 3.0);
  // The ids 0 and 1 are the graphemes a and b.
  stt_Sequence ab;
  ab.Append(0);
  ab.Append(1);
  search.SearchNBest(ab);
  // ab -> AA B in one step; a -> AA then b -> B or nothing in two; b never ends a path as "ab".
  ASSERT_EQ(search.GetNumberOfResults(), 3u);
  // The costs are ln 20 + ln 5 = ln 100, about 4.61, and twice ln 20 + ln 5 = ln 2000, about 7.60.
  // They lie ln 20, about 2.996, apart, so the threshold 3.0 keeps all three results and 2.9 below
  // keeps the first alone.
  EXPECT_NEAR(search.GetResultCost(0), kStep + kClose, 1e-9);
  EXPECT_NEAR(search.GetResultCost(1), 2 * kStep + kClose, 1e-9);
  EXPECT_NEAR(search.GetResultCost(2), 2 * kStep + kClose, 1e-9);
  stt_Sequence best[4];
  ASSERT_EQ(search.ExtractNBest(4, best), 3u) << "ln 20 is within the threshold 3.0 of the best";
  EXPECT_EQ(best[0].length, 2);
  EXPECT_EQ(best[0].ids[0], AA);
  EXPECT_EQ(best[0].ids[1], B);
  // The first argument limits the number of results even when more lie within the threshold.
  ASSERT_EQ(search.ExtractNBest(1, best), 1u);
  CQxStatTransMeta strict(&m_phonotactic, &m_matching, &m_parameters.GetHypothesisTable(),
                          &m_parameters.GetMetaGraphemes(), &m_parameters.GetMetaPhonemes(), 2.9);
  strict.SearchNBest(ab);
  EXPECT_EQ(strict.ExtractNBest(4, best), 1u) << "results beyond the threshold are never returned";
}

TEST_F(TranscriberTest, WordsToPhoneticStrings) {
  std::string forty_a, forty_aa;
  for (int i = 0; i < 40; ++i) {
    forty_a += 'a';
    forty_aa += i ? " AA" : "AA";
  }
  // A single segment returns all its candidates, and "AA B" comes twice because two paths lead to
  // it. Several segments give one string, made of the best candidate of each. If one segment
  // fails, the whole word fails, so "ab-c" gives nothing for its good part either.
  const struct {
    const char* what;
    std::string word;
    std::vector<std::string> want;
  } kCases[] = {
      {"one segment, best first", "ab", {"AA B", "AA B", "AA"}},
      {"capitals and apostrophes", "A'B", {"AA B", "AA B", "AA"}},
      {"one letter from the reference table, never searched", "b", {"B"}},
      {"three segments joined by si", "ab-b ab", {"AA B si B si AA B"}},
      {"runs of separators", "--b  -a-", {"B si AA"}},
      {"a segment without candidates fails the word", "ab-c", {"<failed>"}},
      {"a character that no grapheme covers", "a1", {"<failed>"}},
      {"nothing but separators", " - ", {"<failed>"}},
      {"forty letters", forty_a, {forty_aa}},
      {"more letters than a symbol string holds", std::string(51, 'a'), {"<failed>"}},
      {"a path longer than a symbol string holds", std::string(49, 'a'), {"<failed>"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Transcribe(c.word.c_str()), c.want);
  }
}

TEST_F(TranscriberTest, PositionWithoutMetaGraphemeRaisesTheWarning) {
  CQxPhoneticTranscriber transcriber(nullptr, &m_phonotactic, &m_matching, &m_parameters);
  // The check asks for grapheme symbols alone. "dd" passes it, yet no meta-grapheme covers d, so
  // the search cannot start at that position and raises a warning instead of returning false as it
  // does for "a1".
  EXPECT_EQ(transcriber.CheckWord("dd"), 1u) << "d is a grapheme symbol";
  EXPECT_EQ(transcriber.CheckWord("ad1"), 0u);
  CQxChunkValueList<CQxString> out;
  try {
    transcriber.Transcribe("dd", out);
    ADD_FAILURE() << "no warning";
  } catch (CQxWarningException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0u);
    EXPECT_EQ(e.GetParameters(), "could not find appropriate MS");
  }
}

TEST(BoundedSortedList, KeepsTheBestWhenFull) {
  struct Entry {
    int tag = 0;
    double cost = 0;
  };
  // With room for three, the costs 5, 1, 3 are kept as 1, 3, 5 and 9 is refused. The second 5.0
  // goes in front of the first and pushes it out. The second 1.0 goes in front of tag 2 and pushes
  // out tag 5, which leaves 6, 2, 3.
  CQxBoundedSortedList<Entry, 3> list;
  EXPECT_TRUE(list.Insert({1, 5.0}));
  EXPECT_TRUE(list.Insert({2, 1.0}));
  EXPECT_TRUE(list.Insert({3, 3.0}));
  EXPECT_FALSE(list.Insert({4, 9.0})) << "a full list refuses a worse entry";
  EXPECT_TRUE(list.Insert({5, 5.0})) << "an equal cost takes the place of the older entry";
  EXPECT_TRUE(list.Insert({6, 1.0}));
  const int want[] = {6, 2, 3};  // the newest of equal costs first
  ASSERT_EQ(list.Length(), 3u);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(list[i].tag, want[i]) << i;
}

}  // namespace
