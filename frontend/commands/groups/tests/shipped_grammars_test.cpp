// The grammars installed beside the programs: each one tokenizes and builds, and its phrases carry the
// annotations its group's executer reads. Every shipped grammar needs rows in the table.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/syntarel.h"

namespace {

// Holds the grammar files named in QX_SHIPPED_GRAMMARS against a table of spoken phrases. Both
// tests go through Build, which takes a file's bytes to tokens, makes a grammar object from them,
// runs the builder on it and gathers the messages. The first test wants each listed file to build
// and to have a row in the table. The second builds the grammar a row names, splits the phrase
// into words and compares the annotations found, written out as text. The second test works from
// the table alone, so a row is checked even if its grammar is not in the list.
std::vector<std::string> ShippedGrammars() {
  std::vector<std::string> names;
  // The names are cut at commas and nothing is trimmed, so a blank after a comma would become part
  // of the file name. An empty list gives no names at all.
  std::istringstream list(QX_SHIPPED_GRAMMARS);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

// The grammar file of the programs' folder, built; false (with the messages) when it is not.
bool Build(const std::string& name, std::unique_ptr<CQxExtendedGrammar>* grammar, std::string* messages) {
  // Binary mode keeps the line ends as they are on disk, so the tokenizer gets the installed bytes
  // and not a translated copy.
  std::ifstream in((QxGetProgramFolder() + CQxString(name.c_str())).GetText(), std::ios::binary);
  if (!in) {
    *messages = "cannot read " + name;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  CQxTokenList tokens;
  CQxGrammarStringList errors;
  // The text goes over as a C string, so a zero byte in the file would end the grammar there.
  uint32_t code = QxTokenizeGrammar(CQxString(text.str().c_str()), &tokens, &errors);
  // The builder runs only on text that tokenized. After a tokenizer error *grammar still holds
  // whatever the caller had in it, and after a builder error it holds the new, unfinished object,
  // so a caller must not use it when the answer is false.
  if (code == QXGR_OK) {
    *grammar = std::make_unique<CQxExtendedGrammar>(tokens);
    // The builder is a temporary: it works on the object behind *grammar, which stays with the
    // caller. Its code replaces the tokenizer's, so the return value stands for both stages.
    code = CQxGrammarBuilder(grammar->get(), tokens).GetError(&errors);
  }
  // Messages are appended one to a line, also when the code is QXGR_OK, so callers pass a string
  // that is empty at the start.
  for (unsigned long i = 0; i < errors.Length(); ++i) *messages += std::string(errors[static_cast<long>(i)].GetText()) + "\n";
  return code == QXGR_OK;
}

// Writes the list as name=value pairs with one blank between them, in the list's own order. Order
// therefore counts in the comparison: "move down one page" gives "A=0 E=1 B=1" but "page down"
// gives "A=0 B=1 E=1". Values are not quoted, so one with a blank reads like "B=Spelling Mode".
std::string Annotations(const CQxAnnotationList& list) {
  std::string text;
  for (unsigned long i = 0; i < list.Length(); ++i)
    text += std::string(i ? " " : "") + list[i].GetName().GetText() + "=" + list[i].String().GetText();
  return text;
}

// Rows of one grammar stand together because the phrase test builds again whenever the name
// changes from one row to the next. For the spelling keys B is a character code and D the repeats
// after the first: "comma three times" is B=44 with D=2.
const struct {
  const char* grammar;
  const char* phrase;
  const char* annotations;  // empty: not a sentence of the grammar
} kPhrases[] = {
    {"crsrmove.bnf", "move down three lines", "A=0 E=3 B=2"},
    {"crsrmove.bnf", "move down one page", "A=0 E=1 B=1"},
    {"crsrmove.bnf", "page down", "A=0 B=1 E=1"},
    {"crsrmove.bnf", "move up two pages", "A=1 E=2 B=1"},
    {"crsrmove.bnf", "page up", "A=1 B=1 E=1"},
    {"crsrmove.bnf", "move up twenty lines", "A=1 E=20 B=2"},
    {"crsrmove.bnf", "go to top", "A=2"},
    {"crsrmove.bnf", "go to bottom", "A=3"},
    {"crsrmove.bnf", "go to start of line", "A=4"},
    {"crsrmove.bnf", "go to end of line", "A=5"},
    {"crsrmove.bnf", "next line", "A=6"},
    {"crsrmove.bnf", "previous line", "A=7"},
    {"crsrmove.bnf", "next word", "A=8"},
    {"crsrmove.bnf", "previous word", "A=9"},
    {"crsrmove.bnf", "move right two words", "A=10 E=2 B=3"},
    {"crsrmove.bnf", "move right five characters", "A=10 E=5 B=4"},
    {"crsrmove.bnf", "move left one word", "A=11 E=1 B=3"},
    {"crsrmove.bnf", "move left eleven characters", "A=11 E=11 B=4"},
    {"crsrmove.bnf", "move down two words", ""},
    {"crsrmove.bnf", "move right three lines", ""},
    {"showhide.bnf", "show editing commands", "A=1 B=Editing"},
    {"showhide.bnf", "hide Quillora commands", "A=2 B=Quillora"},
    {"showhide.bnf", "hide spelling commands", "A=2 B=Spelling Mode"},
    {"showhide.bnf", "show dictation commands", "A=1 B=Dictation Mode"},
    {"showhide.bnf", "show windows commands", "A=1 B=Windows"},
    {"showhide.bnf", "show editing", ""},
    {"richedit.bnf", "bold on", "B=1 A=1"},
    {"richedit.bnf", "strike out on", "B=4 A=1"},
    {"richedit.bnf", "italic off", "B=6 A=1"},
    {"richedit.bnf", "all styles off", "B=9 A=1"},
    {"richedit.bnf", "align center", "B=1 A=3"},
    {"richedit.bnf", "left paragraph", "B=2 A=3"},
    {"richedit.bnf", "align right", "B=3 A=3"},
    {"richedit.bnf", "bold", ""},
    {"txtsel.bnf", "select this word", "A=1 B=2 D=0"},
    {"txtsel.bnf", "delete line", "A=2 B=3 D=0"},
    {"txtsel.bnf", "select next word", "A=1 D=2 E=1 B=2"},
    {"txtsel.bnf", "delete next three words", "A=2 D=2 E=3 B=2"},
    {"txtsel.bnf", "select previous one character", "A=1 D=1 E=1 B=1"},
    {"txtsel.bnf", "delete previous ten lines", "A=2 D=1 E=10 B=3"},
    {"txtsel.bnf", "select to start of line", "A=1 D=3 B=3"},
    {"txtsel.bnf", "delete to end of paragraph", "A=2 D=4 B=4"},
    {"txtsel.bnf", "select all", "A=1 B=5"},
    {"txtsel.bnf", "delete whole text", "A=2 B=5"},
    {"txtsel.bnf", "select to start of word", ""},
    {"txtsel.bnf", "delete next two word", ""},
    {"navigate.bnf", "step down three lines", "A=0 E=3 B=2"},
    {"navigate.bnf", "step up one page", "A=1 E=1 B=1"},
    {"navigate.bnf", "step right two words", "A=10 E=2 B=3"},
    {"navigate.bnf", "step left character", "A=11 E=1 B=1"},
    {"navigate.bnf", "step home", "A=4"},
    {"navigate.bnf", "step end", "A=5"},
    {"navigate.bnf", "toggle check box", "A=100"},
    {"navigate.bnf", "open list", "A=101"},
    {"navigate.bnf", "cancel", "A=102"},
    {"navigate.bnf", "next field", "A=103"},
    {"navigate.bnf", "previous field", "A=104"},
    {"navigate.bnf", "next tab", "A=105"},
    {"navigate.bnf", "previous tab", "A=106"},
    {"navigate.bnf", "okay", "A=107"},
    {"navigate.bnf", "context menu", "A=108"},
    {"navigate.bnf", "push button", "A=109"},
    {"navigate.bnf", "step down two words", ""},
    {"keys.bnf", "right click", "A=0"},
    {"keys.bnf", "left click", "A=1"},
    {"keys.bnf", "mouse click", "A=1"},
    {"keys.bnf", "press insert", "A=2"},
    {"keys.bnf", "press back space", "A=6"},
    {"keys.bnf", "press escape", "A=12"},
    {"keys.bnf", "press function one", "A=21"},
    {"keys.bnf", "press function two", "A=22"},
    {"keys.bnf", "press function twelve", "A=32"},
    {"keys.bnf", "press function thirteen", ""},
    {"Spelling.bnf", "alpha", "B=a A=1"},
    {"Spelling.bnf", "capital x-ray", "C=1 B=x A=1"},
    {"Spelling.bnf", "small zulu", "C=3 B=z A=1"},
    {"Spelling.bnf", "start dictation", "B=1 A=2"},
    {"Spelling.bnf", "caps on", "B=8 A=2"},
    {"Spelling.bnf", "stop spelling", "B=10 A=2"},
    {"Spelling.bnf", "enter", "B=13 A=3 C=1"},
    {"Spelling.bnf", "seven", "B=55 A=3 C=2"},
    {"Spelling.bnf", "comma three times", "B=44 A=3 C=2 D=2"},
    {"Spelling.bnf", "e acute", "B=0233 A=3 C=3"},
    {"Spelling.bnf", "capital comma", ""},
    {"Spelling.bnf", "enter twice", ""},
};

TEST(ShippedGrammarsTest, EveryShippedGrammarBuildsAndHasPhrases) {
  const std::vector<std::string> shipped = ShippedGrammars();
  // Without this an empty list would skip the loop below and the test would pass having checked
  // nothing.
  ASSERT_FALSE(shipped.empty());
  std::set<std::string> with_phrases;
  // The set folds the many rows of a grammar into one entry, so count() below is 0 or 1. The
  // comparison minds case: the list and the table must both say "Spelling.bnf".
  for (const auto& row : kPhrases) with_phrases.insert(row.grammar);
  for (const std::string& name : shipped) {
    SCOPED_TRACE(name);
    std::unique_ptr<CQxExtendedGrammar> grammar;
    std::string messages;
    // A failed expectation does not end the loop, so one run reports on the remaining grammars
    // too.
    EXPECT_TRUE(Build(name, &grammar, &messages)) << messages;
    EXPECT_EQ(with_phrases.count(name), 1u) << "no phrases in the table";
  }
}

TEST(ShippedGrammarsTest, PhrasesCarryTheirAnnotations) {
  std::string built_name;
  std::unique_ptr<CQxExtendedGrammar> grammar;
  for (const auto& row : kPhrases) {
    SCOPED_TRACE(std::string(row.grammar) + ": " + row.phrase);
    // The name is empty at first, so the first row builds. It is set only after a good build, and
    // a failed one ends the test before the old grammar could be asked.
    if (built_name != row.grammar) {
      std::string messages;
      ASSERT_TRUE(Build(row.grammar, &grammar, &messages)) << messages;
      built_name = row.grammar;
    }
    CQxGrammarStringList words;
    std::istringstream in(row.phrase);
    // Words are split at blanks only: "capital x-ray" becomes "capital" and "x-ray".
    for (std::string word; in >> word;) words.Append(word.c_str());
    CQxAnnotationList annotations;
    const uint32_t found = grammar->Check(words, &annotations);
    EXPECT_EQ(found, *row.annotations ? 1u : 0u);
    // For a row that should be refused this compares with the empty text, so a phrase accepted by
    // mistake also shows the annotations it got.
    if (found) EXPECT_EQ(Annotations(annotations), row.annotations);
  }
}

}  // namespace
