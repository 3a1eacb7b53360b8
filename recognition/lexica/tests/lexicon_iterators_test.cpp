// Walking the lexica in spelling order: user, short-term and prefix iterators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/lexica/grapheme_lex_iter.h"
#include "recognition/lexica/short_lex_iter.h"
#include "recognition/lexica/tests/lexica_test_support.h"
#include "recognition/lexica/user_lex_iter.h"

namespace {

// Checks where three lexicon iterators stand and in which order they move, over small lexica
// filled out of spelling order. The fixture is rebuilt for each test and holds seven plain words
// and one marked for deletion, so a walk must sort and must leave the marked word out. Walk turns
// a prefix iterator into a list of spellings, and Prefixes builds the list that such an iterator
// takes.
class LexiconIteratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* s : {"xylo", "abc", "abd", "ab", "b", "x", "aa"}) {
      uint16_t id = 0;
      ASSERT_EQ(m_lexicon.AddEntry(id, s, ListOf({{2}}), 0), LEX_OK);
    }
    uint16_t marked = 0;
    // "abz" sorts between "abd" and "b", so both the full walk and the "ab" walk would show it if
    // marks were ignored.
    m_lexicon.AddEntry(marked, "abz", ListOf({{3}}), 0);
    m_lexicon.MarkForDeletion(marked);
  }
  std::vector<std::string> Walk(CQxGraphemeLexIter it) {
    std::vector<std::string> seen;
    for (; it.IsValid(); ++it) seen.push_back((*it).GetGrapheme().Text());
    return seen;
  }
  CQxChunkValueList<CQxString> Prefixes(std::initializer_list<const char*> texts) {
    CQxChunkValueList<CQxString> list;
    for (const char* t : texts) list.Append(CQxString(t));
    return list;
  }

  CQxUserLexicon m_lexicon;
};

TEST_F(LexiconIteratorTest, UserIteratorWalksUnmarkedWordsInOrder) {
  std::vector<std::string> seen;
  // Here !it is true while the iterator stands on a word, so the loop ends once the last one is
  // passed.
  for (CQxUserLexIter it(&m_lexicon); !it; ++it) seen.push_back(it().Text());
  EXPECT_EQ(seen, (std::vector<std::string>{"aa", "ab", "abc", "abd", "b", "x", "xylo"}));

  CQxUserLexIter it(&m_lexicon);
  EXPECT_EQ(it["abc"], 1);
  EXPECT_STREQ(it().Text(), "abc");
  EXPECT_EQ(it["abcc"], 0);
  EXPECT_STREQ(it().Text(), "abd") << "placed where the spelling would be";
  EXPECT_EQ(it["zzz"], 0);
  EXPECT_STREQ(it().Text(), "xylo") << "past every word: the last word";
  // Seven words give positions 0 to 6, so six steps back from "xylo" is "aa". The iterator
  // subtracted from stays put, as the comparison below needs.
  CQxUserLexIter copy = it - 6;
  EXPECT_STREQ(copy().Text(), "aa");
  EXPECT_EQ(copy < it, 1);
  EXPECT_EQ(copy.NumberVariants(), 1);
  EXPECT_EQ(copy.ClassID(), 0);

  CQxUserLexicon empty;
  CQxUserLexIter none(&empty);
  EXPECT_EQ(none.IsValid(), 0);
  none.First();
  EXPECT_EQ(none.IsValid(), 0);
  CQxUserLexIter null_iter(nullptr);
  EXPECT_EQ(null_iter.IsValid(), 0);
}

TEST_F(LexiconIteratorTest, PrefixIteratorVisitsEachPrefixInTurn) {
  EXPECT_EQ(Walk(CQxGraphemeLexIter(m_lexicon, Prefixes({"ab", "q", "x"}))),
            (std::vector<std::string>{"ab", "abc", "abd", "x", "xylo"}))
      << "a prefix no word starts with is dropped";
  // "a" covers aa, ab, abc and abd, and "ab" covers ab, abc and abd: 4 + 3 = 7.
  EXPECT_EQ(CQxGraphemeLexIter(m_lexicon, Prefixes({"a", "ab"})).RangeSize(), 7u) << "ab words count twice";
  EXPECT_EQ(Walk(CQxGraphemeLexIter(m_lexicon, Prefixes({"", "\xff", "zz"}))), std::vector<std::string>{});

  CQxGraphemeLexIter it(m_lexicon, Prefixes({"b", "x"}));
  it.Last();
  std::vector<std::string> back;
  for (; it.IsValid(); --it) back.push_back((*it).GetGrapheme().Text());
  EXPECT_EQ(back, (std::vector<std::string>{"xylo", "x", "b"}));
}

TEST_F(LexiconIteratorTest, ShortTermIterator) {
  CQxShortTermLexicon lexicon;
  uint16_t id = 0;
  lexicon.AddEntry(id, "b", ListOf({{1}, {2}}));
  lexicon.AddEntry(id, "a", ListOf({{3}}));
  CQxShortLexIter it(&lexicon);
  ASSERT_TRUE(it.IsValid());
  EXPECT_STREQ(it().Text(), "a");
  ++it;
  CQxPhonemeSequence seq;
  // Variants are numbered from 0, so 1 fetches the second transcription of "b".
  it(seq, 1);
  EXPECT_TRUE(seq == Seq({2}));
  EXPECT_EQ(it.NumberVariants(), 2);
  ++it;
  EXPECT_FALSE(it.IsValid());
  // Reset must also work after the iterator has run off the end.
  it.Reset();
  EXPECT_STREQ(it().Text(), "a");
  CQxShortLexIter none(nullptr);
  EXPECT_FALSE(none.IsValid());
}

}  // namespace
