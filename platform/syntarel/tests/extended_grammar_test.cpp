// What a built grammar answers: whole sentences with their annotations, sentence beginnings, words,
// first words and word pairs by lexicon id, and the expanded sentence list.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/syntarel.h"

namespace {

// <cmd1> is reached both directly and through <cmd2>, so "edit" can stand alone or take a target.
// The adjacent texts "Readme" and "txt" are two tokens, while "drive C" is one token that yields
// two words.
const char kListGrammar[] =
    "<root> = <cmd1> [#A=4242] | <cmd2> <target> [#A=4242].\n"
    "<cmd1> = \"explore\" [#B=2] | \"edit\" [#B=5].\n"
    "<cmd2> = <cmd1> | \"select\" [#B=3].\n"
    "inline <target> = \"Readme\"\"txt\" [#C=0] | \"\" [#C=1] | \"drive C\" [#C=2].\n";

// Builds the text and binds word k (in iterator order) to id 100 + k.
void BuildBound(const char* text, CQxExtendedGrammar* grammar, std::map<std::string, uint32_t>* ids) {
  // The ids go back through a pointer because ASSERT_EQ needs a function that returns void. A
  // failed assertion leaves only this helper, and the calling test runs on.
  CQxTokenList tokens;
  CQxGrammarStringList messages;
  ASSERT_EQ(QxTokenizeGrammar(text, &tokens, &messages), QXGR_OK);
  CQxGrammarBuilder builder(grammar, tokens);
  ASSERT_EQ(builder.GetError(&messages), QXGR_OK);
  // Starts well above 0, which stands for the start of a sentence in IsValidTransition. For
  // kListGrammar this gives explore 100, edit 101, select 102, Readme 103, txt 104, drive 105 and
  // C 106.
  uint32_t next = 100;
  for (CQxGrammarWordIter it(grammar); it.IsValid(); ++it) {
    (*ids)[it.GetSpelling().GetText()] = next;
    it.SetID(next++);
  }
  grammar->CreateHash();
}

CQxGrammarStringList Words(std::initializer_list<const char*> words) {
  CQxGrammarStringList list;
  for (const char* w : words) list.Append(w);
  return list;
}

// Keeps the list's own order, so comparing the text checks the order of the annotations as well as
// their values.
std::string Annotations(const CQxAnnotationList& list) {
  std::string text;
  for (unsigned long i = 0; i < list.Length(); ++i)
    text += std::string(list[i].GetName().GetText()) + "=" + list[i].String().GetText() + ";";
  return text;
}

// "explore" and "edit" occur again through <cmd2> but are listed once, and "drive C" counts as two
// words.
TEST(ExtendedGrammarTest, WordsAreDistinctInFirstAppearanceOrder) {
  CQxExtendedGrammar grammar;
  std::map<std::string, uint32_t> ids;
  BuildBound(kListGrammar, &grammar, &ids);
  std::string order;
  for (CQxGrammarWordIter it(&grammar); it.IsValid(); ++it) order += std::string(it.GetSpelling().GetText()) + " ";
  EXPECT_EQ(order, "explore edit select Readme txt drive C ");
}

// Asks each case twice, by spelling and by id, and expects the same answer. The seeded Z entry
// shows what happens to the caller's list: an accepted sentence replaces it, a refused one leaves
// it alone.
TEST(ExtendedGrammarTest, CheckFillsTheAnnotationsOfTheSentence) {
  CQxExtendedGrammar grammar;
  std::map<std::string, uint32_t> ids;
  BuildBound(kListGrammar, &grammar, &ids);
  // "select" is only in <cmd2>, so its target must be the empty choice, which adds C=1. "edit"
  // fits both alternatives of <root>, and the first wins, so no C appears. "select Readme" is
  // refused because Check wants a whole sentence.
  const struct {
    CQxGrammarStringList words;
    uint32_t accepted;
    const char* annotations;
  } cases[] = {
      {Words({"explore"}), 1, "B=2;A=4242;"},
      {Words({"select", "Readme", "txt"}), 1, "B=3;C=0;A=4242;"},
      {Words({"edit", "drive", "C"}), 1, "B=5;C=2;A=4242;"},
      // "" stands for no word: the command alone matches the first alternative that fits.
      {Words({"edit"}), 1, "B=5;A=4242;"},
      {Words({"select"}), 1, "B=3;C=1;A=4242;"},
      {Words({"select", "Readme"}), 0, "poison"},
      {Words({"Readme", "txt"}), 0, "poison"},
      {Words({}), 0, "poison"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.annotations);
    CQxAnnotationList annotations;
    annotations.Set("Z", "poison");
    EXPECT_EQ(grammar.Check(c.words, &annotations), c.accepted);
    CQxGrammarIDList id_list;
    // Every word in the cases is in the grammar; operator[] would quietly give an unknown one the
    // id 0.
    for (unsigned long i = 0; i < c.words.Length(); ++i) id_list.Append(ids[c.words[static_cast<long>(i)].GetText()]);
    CQxAnnotationList by_id;
    by_id.Set("Z", "poison");
    EXPECT_EQ(grammar.Check(id_list, &by_id), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(Annotations(annotations), c.annotations);
      EXPECT_EQ(Annotations(by_id), c.annotations);
    } else {
      EXPECT_EQ(Annotations(annotations), "Z=poison;");
      EXPECT_EQ(Annotations(by_id), "Z=poison;");
    }
  }
}

// The path meets [#A=1] before the #A of <app>, so the later text value stands and A appears once.
TEST(ExtendedGrammarTest, TextAnnotationsAndLaterLettersReplaceEarlierOnes) {
  CQxExtendedGrammar grammar;
  std::map<std::string, uint32_t> ids;
  BuildBound("<r> = [#A=1] \"start\" <app>.\n<app> = \"Notepad\" [ #A=\"notepad.exe\" ; #D=9 ].", &grammar, &ids);
  CQxAnnotationList annotations;
  ASSERT_EQ(grammar.Check(Words({"start", "Notepad"}), &annotations), 1u);
  EXPECT_EQ(Annotations(annotations), "A=notepad.exe;D=9;");
  // The unquoted 9 can be read both as text and as a number.
  EXPECT_EQ(annotations.Find("D")->Integer(), 9);
}

// E comes from the nested <count> and lands between A and B: the order is that of the path, not of
// the alphabet.
TEST(ExtendedGrammarTest, FurtherAnnotationsFollowInPathOrder) {
  CQxExtendedGrammar grammar;
  std::map<std::string, uint32_t> ids;
  BuildBound("<r> = \"move\" [#A=0] <count> \"lines\" [#B=2].\n<count> = \"two\" [#E=2] | \"three\" [#E=3].",
             &grammar, &ids);
  CQxAnnotationList annotations;
  ASSERT_EQ(grammar.Check(Words({"move", "three", "lines"}), &annotations), 1u);
  EXPECT_EQ(Annotations(annotations), "A=0;E=3;B=2;");
}

TEST(ExtendedGrammarTest, IdQuestionsAnswerFromTheHash) {
  CQxExtendedGrammar grammar;
  std::map<std::string, uint32_t> ids;
  BuildBound(kListGrammar, &grammar, &ids);
  const uint32_t explore = ids["explore"], select = ids["select"], readme = ids["Readme"], txt = ids["txt"],
                 drive = ids["drive"];
  EXPECT_EQ(grammar.IsValidTerminal(txt), 1u);
  EXPECT_EQ(grammar.IsValidTerminal(999), 0u);
  EXPECT_EQ(grammar.IsFirstTerminal(select), 1u);
  // A target only ever follows a command, so none of its words can open a sentence.
  EXPECT_EQ(grammar.IsFirstTerminal(readme), 0u);
  EXPECT_EQ(grammar.IsValidTransition(select, readme), 1u);
  EXPECT_EQ(grammar.IsValidTransition(explore, drive), 1u);  // through <cmd2> = <cmd1>
  EXPECT_EQ(grammar.IsValidTransition(readme, txt), 1u);
  EXPECT_EQ(grammar.IsValidTransition(txt, readme), 0u);
  EXPECT_EQ(grammar.IsValidTransition(readme, select), 0u);
  EXPECT_EQ(grammar.IsValidTransition(0, select), 1u);  // 0: the start of a sentence
  EXPECT_EQ(grammar.IsValidTransition(0, readme), 0u);
  CQxGrammarIDList prefix;
  // The empty list counts as a beginning here, although Check refuses it as a sentence.
  EXPECT_EQ(grammar.IsValid(prefix), 1u);
  prefix.Append(select);
  prefix.Append(readme);
  EXPECT_EQ(grammar.IsValid(prefix), 1u);  // a beginning
  prefix.Append(txt);
  EXPECT_EQ(grammar.IsValid(prefix), 1u);  // a whole sentence
  // No word may follow "txt", so a second one breaks the sequence.
  prefix.Append(txt);
  EXPECT_EQ(grammar.IsValid(prefix), 0u);
}

TEST(ExtendedGrammarTest, UnboundWordsTakePartInNothing) {
  CQxExtendedGrammar grammar;
  CQxTokenList tokens;
  CQxGrammarStringList messages;
  ASSERT_EQ(QxTokenizeGrammar("<r> = \"a\" \"b\".", &tokens, &messages), QXGR_OK);
  CQxGrammarBuilder builder(&grammar, tokens);
  // Binds by hand instead of through BuildBound, which would give every word an id. "b" keeps its
  // unset id, and 0 must then match neither as a word nor as the second of a pair.
  CQxGrammarWordIter it(&grammar);
  it.SetID(7);  // only "a"
  grammar.CreateHash();
  EXPECT_EQ(grammar.IsFirstTerminal(7), 1u);
  EXPECT_EQ(grammar.IsValidTerminal(0), 0u);
  EXPECT_EQ(grammar.IsValidTransition(7, 0), 0u);
}

// The optional "please" is taken first and then left out, with "open" before "close" each time,
// which makes four sentences. The empty alternative adds none. Expand appends after "kept" and
// does not count it.
TEST(ExtendedGrammarTest, ExpandListsSentencesInWrittenOrderUpToTheMaximum) {
  CQxExtendedGrammar grammar;
  std::map<std::string, uint32_t> ids;
  BuildBound("<r> = [\"please\"] (\"open\" | \"close\") \"file\" | \"\".", &grammar, &ids);
  CQxGrammarStringList all;
  all.Append("kept");
  EXPECT_EQ(grammar.Expand(&all, 100), 4u);
  const char* want[] = {"kept", "please open file", "please close file", "open file", "close file"};
  // Must stop the test on a mismatch, since the loop below indexes want by the list's length.
  ASSERT_EQ(all.Length(), std::size(want));
  for (unsigned long i = 0; i < all.Length(); ++i) EXPECT_STREQ(all[static_cast<long>(i)].GetText(), want[i]);
  CQxGrammarStringList two;
  EXPECT_EQ(grammar.Expand(&two, 2), 2u);
  EXPECT_EQ(two.Length(), 2u);
}

}  // namespace
