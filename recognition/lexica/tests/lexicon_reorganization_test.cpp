// Choosing the words a grown lexicon gives up.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "recognition/lexica/tests/lexica_test_support.h"
#include "recognition/lexica/user_lexicon.h"

namespace {

// The little of a language model the reorganisation reads: unigram counts by word id.
struct UnigramValue {
  uint32_t count;
  uint32_t Count() const { return count; }
};
// Stands in for a language model through GetNgram alone, which is enough for Reorganize as it is
// called here.
struct CountModel {
  std::map<uint16_t, uint32_t> counts;
  UnigramValue GetNgram(uint16_t id) const {
    auto it = counts.find(id);
    // An id without an entry counts as unused rather than as an error.
    return {it == counts.end() ? 0u : it->second};
  }
};

class ReorganizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CQxLexiconParameters parameters;
    // More than 5 words make a reorganisation due, and it then goes down to 3.
    parameters.SetUpperLexiconTreshold(5);
    parameters.SetLowerLexiconTreshold(3);
    m_lexicon.UpdateLexiconParameters(parameters);
    m_models.Insert(&m_first, -1);
    m_models.Insert(&m_second, -1);
  }
  // A plain word with a date and a usage split over the two models.
  uint16_t Add(const std::string& spelling, uint16_t date, uint32_t usage) {
    uint16_t id = 0;
    // EXPECT is used because the ASSERT macros need a function returning void, and this one
    // returns the id.
    EXPECT_EQ(m_lexicon.AddEntry(id, spelling.c_str(), ListOf({{2}}), 0), LEX_OK);
    m_lexicon.GetIDManager().GetItem(id);
    const_cast<CQxLexiconWord*>(m_lexicon.GetIDManager().GetItem(id))->SetDate(date);
    // The halves differ for odd numbers: a usage of 5 becomes 2 and 3. The expected order
    // therefore rests on the sum over both models.
    m_first.counts[id] = usage / 2;
    m_second.counts[id] = usage - usage / 2;
    return id;
  }

  CQxUserLexicon m_lexicon;
  CountModel m_first, m_second;
  // Holds pointers to the two models above, so they must live as long as the list is used.
  CQxPtrList<CountModel*> m_models;
};

TEST_F(ReorganizationTest, MisuseAndSmallLexica) {
  const uint16_t marked1 = Add("m1", 0, 0), marked2 = Add("m2", 0, 0);
  m_lexicon.MarkForDeletion(marked1);
  m_lexicon.MarkForDeletion(marked2);
  Add("kept", 0, 0);
  CQxChunkScalarValueList<uint16_t> ids;
  ids.Append(1);
  EXPECT_EQ(m_lexicon.Reorganize(ids, m_models), LEX_REORGANIZATION_MISUSED);
  EXPECT_EQ(ids.Length(), 1u) << "nothing is added to a list that was not empty";
  ids.Clear();
  // With no model there is no usage to rank by, yet the marked ids have been collected by the time
  // the call is refused.
  CQxPtrList<CountModel*> none;
  EXPECT_EQ(m_lexicon.Reorganize(ids, none), LEX_REORGANIZATION_MISUSED);
  EXPECT_EQ(ids.Length(), 2u) << "the marked ids stay in the result";
  ids.Clear();
  EXPECT_EQ(m_lexicon.Reorganize(ids, m_models), LEX_OK);
  ASSERT_EQ(ids.Length(), 2u) << "below the upper threshold only the marked words go";
  EXPECT_EQ(ids.Get(0), marked1);
  EXPECT_EQ(ids.Get(1), marked2);
  EXPECT_EQ(m_lexicon.IsReorganizationUseful(), 0u);
  // Three more words give 4 unmarked and 2 marked. Only the total of 6 exceeds the upper threshold
  // of 5.
  Add("k2", 0, 0);
  Add("k3", 0, 0);
  Add("k4", 0, 0);
  EXPECT_EQ(m_lexicon.IsReorganizationUseful(), 1u) << "marked words count for usefulness";
}

TEST_F(ReorganizationTest, OldestAndLeastUsedGoFirst) {
  const uint16_t young = Add("a", 30, 1);
  const uint16_t old_busy = Add("b", 10, 50);
  const uint16_t old_idle = Add("c", 10, 5);
  // The highest usage of all goes with the oldest date, which shows that the date decides first
  // and usage only settles ties such as "b" and "c".
  const uint16_t oldest = Add("d", 3, 1000);
  // Date 0 and usage 0 would put this word and the next at the head of the list if a class or the
  // flag did not exempt them.
  const uint16_t classed = Add("e", 0, 0);
  const uint16_t flagged = Add("f", 0, 0);
  const uint16_t middle = Add("g", 20, 0);
  m_lexicon.SetClassID(classed, 9);
  m_lexicon.SetFlags(flagged, 1u << 18);
  CQxChunkScalarValueList<uint16_t> ids;
  // 7 unmarked words, lower threshold 3: four go, never the classed or flagged ones.
  ASSERT_EQ(m_lexicon.Reorganize(ids, m_models), LEX_OK);
  ASSERT_EQ(ids.Length(), 4u);
  const uint16_t want[] = {oldest, old_idle, old_busy, middle};
  // The order of the ids matters too: date 3, then date 10 with usage 5, date 10 with usage 50,
  // and date 20. The word with date 30 stays.
  for (unsigned long i = 0; i < 4; ++i) EXPECT_EQ(ids.Get(i), want[i]) << i;
  (void)young;
}

TEST_F(ReorganizationTest, ThresholdsLeavingNothingGive1011) {
  CQxLexiconParameters parameters;
  // Two words exceed the upper threshold of 1 but are already below the lower one of 10, so there
  // is no number of words to give up.
  parameters.SetUpperLexiconTreshold(1);
  parameters.SetLowerLexiconTreshold(10);
  m_lexicon.UpdateLexiconParameters(parameters);
  Add("a", 0, 0);
  Add("b", 0, 0);
  CQxChunkScalarValueList<uint16_t> ids;
  EXPECT_EQ(m_lexicon.Reorganize(ids, m_models), LEX_NO_FREE_ID);
}

}  // namespace
