// Phrases: numeric annotations read back as the numbers set, and a phrase's words stay words, whatever
// characters they hold.
#include <gtest/gtest.h>

#include "clients/clientel.h"

namespace {

TEST(PhraseListTest, AnnotationsAndWordsKeepTheirValues) {
  // Setting "A" twice, to 5 and then to 1, must replace the value, so three annotations remain and
  // not four. The smallest 32-bit number is written as a subtraction because 2147483648 does not
  // fit a 32-bit long before the minus sign applies.
  CQxPhrase phrase;
  phrase.SetAnnotation("A", 5L);
  phrase.SetAnnotation("B", -2147483647L - 1);
  phrase.SetAnnotation("C", "&F");
  phrase.SetAnnotation("A", 1L);
  ASSERT_EQ(phrase.GetAnnotations().Length(), 3u);
  EXPECT_EQ(phrase.GetAnnotations().Find("A")->Integer(), 1);
  EXPECT_EQ(phrase.GetAnnotations().Find("B")->Integer(), -2147483647L - 1);
  EXPECT_EQ(phrase.GetAnnotations().Find("C")->String(), CQxString("&F"));
  for (const char* word : {"{Click}", "\"quoted\"", "<rule>", "end."}) phrase.GetStringList().Append(word);

  CQxPhraseList list;
  list.SetPhraseListName("Menu Commands");
  list.Append(phrase);
  // The checks run on a copy of the list, so they also show that copying carries the name, the
  // words and the annotations inside each phrase.
  const CQxPhraseList copy = list;
  EXPECT_EQ(copy.GetPhraseListName(), CQxString("Menu Commands"));
  ASSERT_EQ(copy.Length(), 1u);
  ASSERT_EQ(copy[0].GetStringList().Length(), 4u);
  EXPECT_EQ(copy[0].GetStringList()[1], CQxString("\"quoted\""));
  EXPECT_EQ(copy[0].GetAnnotations().Find("B")->Integer(), -2147483647L - 1);
}

}  // namespace
