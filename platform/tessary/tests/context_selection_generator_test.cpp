// The selections of new contexts and of initial training.
#include <gtest/gtest.h>

#include "platform/tessary.h"

namespace {

TEST(ContextSelectionGeneratorTest, SelectionsOfNewContextsAndOfInitialTraining) {
  CQxContextSelection d =
      CQxContextSelectionGenerator::GetDefaultContextSelection("Law", CQxLanguage("English"), CQxTopic("Legal"));
  // The single name Law is expected in the first four fields; language and topic come from the two
  // objects passed in.
  EXPECT_TRUE(d == CQxContextSelection("Law", "Law", "Law", "Law", "English", "Legal"));
  CQxContextSelection english = CQxContextSelectionGenerator::GetInitialTrainingContextSelection(CQxLanguage("English"));
  CQxContextSelection german = CQxContextSelectionGenerator::GetInitialTrainingContextSelection(CQxLanguage("Deutsch"));
  EXPECT_EQ(english.GetLanguageName(), CQxString("English"));
  // Sharing one of the two names is allowed; the check fails just when context name and lexicon
  // name both agree between English and Deutsch.
  EXPECT_FALSE(english.GetContextName() == german.GetContextName() &&
               english.GetLexiconName() == german.GetLexiconName())
      << "two languages must not share one initial-training lexicon";
}

}  // namespace
