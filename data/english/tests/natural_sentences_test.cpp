// Sentences cut from prose and their seeded choice.
#include "data/english/natural_sentences.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// "smith", "came" and "home" are known, so "Smith came home" would pass by itself if the dot of
// "Mr." or "A." ended a sentence. "mr" and "dog" are absent on purpose of their cases.
const std::unordered_set<std::string> kWords = {"the", "cat", "sat", "on", "a", "mat", "don't", "go",
                                                "there", "who", "is", "it", "smith", "came", "home"};

// Three to six words: "who is it" and "the cat sat on the mat" are just inside the limits.
std::vector<std::string> Cut(const std::string& text) { return QxNaturalSentences(text, kWords, 3, 6); }

TEST(NaturalSentences, KeepsWrittenSentencesOnly) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> expected;
  };
  // Most refused texts break a single rule. "The 2 cat sat." would leave three known words without
  // its digit, and "The cat-mat sat." has only known words around its hyphen. In the blank line
  // case the first part lacks an end mark and the second starts in lower case.
  const Case cases[] = {
      {"end marks", "The cat sat on the mat. Who is it? Don't go there!\n", {"the cat sat on the mat", "who is it",
                                                                              "don't go there"}},
      {"across lines", "The cat sat\non a mat.\n", {"the cat sat on a mat"}},
      {"punctuation and quotes", "\"The cat,\" (sat) on 'a' mat.\n", {"the cat sat on a mat"}},
      {"lower-case start", "the cat sat on the mat.\n", {}},
      {"unknown word", "The dog sat on the mat.\n", {}},
      {"digit", "The 2 cat sat.\n", {}},
      {"hyphen", "The cat-mat sat.\n", {}},
      {"too short", "Go there. Who is it?\n", {"who is it"}},
      {"too long", "The cat sat on the mat on a mat.\n", {}},
      {"no end mark before a separator", "The cat sat on a mat\n%\nWho is it?\n", {"who is it"}},
      {"blank line", "The cat sat\n\non a mat.\n", {}},
      {"abbreviation keeps the sentence whole and out", "Mr. Smith came home. Who is it?\n", {"who is it"}},
      {"initial", "A. Smith came home.\n", {}},
      {"attribution", "Who is it?\n\t\t-- A. Smith\n", {"who is it"}},
      {"each once", "Who is it? Who is it!\n", {"who is it"}},
      {"dot inside a word", "The cat.mat sat on it.\n", {}},
      {"windows line ends", "Who is it?\r\nThe cat sat.\r\n", {"who is it", "the cat sat"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Cut(c.text), c.expected) << c.name;
}

// Checks that a seed fixes the choice, that another seed changes it, and that no sentence comes
// twice or from the excluded set. Asking for 100 of 50 sentences with 3 excluded gives the
// remaining 47 rather than a failure.
TEST(NaturalSentences, ChoiceIsSeededAndLeavesExcludedSentencesOut) {
  std::vector<std::string> all;
  for (int i = 0; i < 50; ++i) all.push_back("s" + std::to_string(i));
  const std::unordered_set<std::string> excluded = {"s3", "s7", "s11"};
  const auto a = QxChooseSentences(all, excluded, 20, 5);
  EXPECT_EQ(a, QxChooseSentences(all, excluded, 20, 5));
  EXPECT_NE(a, QxChooseSentences(all, excluded, 20, 6));
  ASSERT_EQ(a.size(), 20u);
  const std::set<std::string> distinct(a.begin(), a.end());
  EXPECT_EQ(distinct.size(), a.size());
  for (const std::string& s : a) EXPECT_EQ(excluded.count(s), 0u) << s;
  // Not enough: every sentence that is not excluded, once.
  EXPECT_EQ(QxChooseSentences(all, excluded, 100, 5).size(), 47u);
  // An empty pool gives an empty choice, even though three sentences are asked for.
  EXPECT_TRUE(QxChooseSentences({}, excluded, 3, 5).empty());
}

}  // namespace
