// Phrase lists become token lists that the grammar builder accepts, with each phrase's annotations,
// and words are never read as grammar text.
#include "clients/dictalink/phrase_tokens.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "clients/dictalink/testing/phrase_fixture.h"
#include "platform/syntarel.h"

namespace {

// Turns phrase lists into tokens with QxPhraseListTokens, lets the real grammar builder read them
// and checks what the grammar then says and carries. Build returns the builder's error and the
// sentences the grammar expands to; AnnotationsOf checks spoken words against the grammar and
// returns the annotations found. Going through the builder shows that quotes, brackets and other
// grammar signs inside words do not act as grammar.
struct Built {
  uint32_t error;
  std::vector<std::string> sentences;
};

Built Build(const std::vector<CQxPhrase>& phrases) {
  CQxTokenList tokens;
  CQxPhraseList list;
  for (const CQxPhrase& p : phrases) list.Append(p);
  EXPECT_TRUE(QxPhraseListTokens(list, &tokens));
  CQxExtendedGrammar grammar(tokens);
  CQxGrammarStringList messages;
  // The builder fills the grammar from the tokens, so it has to run before Expand. The messages
  // are collected but not returned; the cases look at the error code alone.
  Built built{CQxGrammarBuilder(&grammar, tokens).GetError(&messages), {}};
  CQxGrammarStringList sentences;
  grammar.Expand(&sentences, 100);
  for (unsigned long i = 0; i < sentences.Length(); ++i) built.sentences.push_back(sentences[i].str());
  return built;
}

CQxAnnotationList AnnotationsOf(const CQxPhraseList& phrases, const std::vector<const char*>& words) {
  CQxTokenList tokens;
  QxPhraseListTokens(phrases, &tokens);
  CQxExtendedGrammar grammar(tokens);
  CQxGrammarStringList messages, spoken;
  CQxGrammarBuilder(&grammar, tokens).GetError(&messages);
  for (const char* w : words) spoken.Append(w);
  CQxAnnotationList annotations;
  // Exactly one match is expected; the annotations then belong to that phrase and not to a mixture
  // of several.
  EXPECT_EQ(grammar.Check(spoken, &annotations), 1u);
  return annotations;
}

// Marker words in braces drop out while their phrase stays: "{Click} Match Case" gives "match
// case". A phrase made of a marker alone, "{menu}", has no words left and gives no sentence, so
// three phrases become two. Braces that are empty or part of a word are kept, as in "a{b} {} {x".
TEST(PhraseTokensTest, PhrasesWithGrammarCharactersStayWords) {
  const struct {
    const char* name;
    std::vector<CQxPhrase> phrases;
    std::vector<std::string> sentences;
  } kCases[] = {
      {"plain phrases in order", {Phrase("select all"), Phrase("copy that")}, {"select all", "copy that"}},
      {"quotes and brackets in words", {Phrase("say \"hello\""), Phrase("open [file] <now>")},
       {"say \"hello\"", "open [file] <now>"}},
      {"grammar symbols as words", {Phrase("a | b ."), Phrase("#a = 1 ;")}, {"a | b .", "#a = 1 ;"}},
      {"phrases without words left out", {Phrase("  "), Phrase("undo")}, {"undo"}},
      {"marker words are not spoken", {Phrase("{Click} Match Case"), Phrase("Edit {menu}"), Phrase("{menu}")},
       {"match case", "edit"}},
      {"braces inside a word or alone stay", {Phrase("a{b} {} {x"), Phrase("undo")}, {"a{b} {} {x", "undo"}},
      {"annotation-like words", {Phrase("\"#a\" [#b=1]")}, {"\"#a\" [#b=1]"}},
      {"words lower-cased as grammars write them", {Phrase("Select All"), Phrase("What can I say")},
       {"select all", "what can i say"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Built built = Build(c.phrases);
    EXPECT_EQ(built.error, QXGR_OK);
    EXPECT_EQ(built.sentences, c.sentences);
  }
}

TEST(PhraseTokensTest, EachPhraseCarriesItsOwnAnnotations) {
  // Phrase leaves out an empty annotation but still counts its letter: "copy" gets A, B and D
  // without C, and "paste" gets only C.
  const CQxPhraseList phrases = Phrases({
      Phrase("copy", {"7", "\"quoted\"", "", "last"}),
      Phrase("paste", {"", "", "x;y"}),
      Phrase("undo"),
  });
  const CQxAnnotationList copy = AnnotationsOf(phrases, {"copy"});
  ASSERT_NE(copy.Find("A"), nullptr);
  EXPECT_EQ(copy.Find("A")->Integer(), 7);
  ASSERT_NE(copy.Find("B"), nullptr);
  EXPECT_EQ(copy.Find("B")->String().str(), "\"quoted\"");
  EXPECT_EQ(copy.Find("C"), nullptr);
  ASSERT_NE(copy.Find("D"), nullptr);
  EXPECT_EQ(copy.Find("D")->String().str(), "last");
  const CQxAnnotationList paste = AnnotationsOf(phrases, {"paste"});
  ASSERT_NE(paste.Find("C"), nullptr);
  EXPECT_EQ(paste.Find("C")->String().str(), "x;y");
  EXPECT_EQ(paste.Find("A"), nullptr) << "an annotation leaked from the phrase before";
  EXPECT_EQ(AnnotationsOf(phrases, {"undo"}).Length(), 0u);
}

TEST(PhraseTokensTest, AListWithoutWordsGivesNoTokens) {
  CQxTokenList tokens;
  EXPECT_FALSE(QxPhraseListTokens(CQxPhraseList(), &tokens));
  CQxPhrase blank;
  // Two routes to a phrase without words: here the words are there but blank, while Phrase("")
  // below has no words.
  blank.GetStringList().Append(" ");
  blank.GetStringList().Append("");
  EXPECT_FALSE(QxPhraseListTokens(Phrases({blank, Phrase("")}), &tokens));
  EXPECT_EQ(tokens.Length(), 0u);
}

}  // namespace
