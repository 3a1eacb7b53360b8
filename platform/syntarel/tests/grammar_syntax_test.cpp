// Grammar texts that break the syntax give the first error's code and a message naming its line and
// column; texts in the front-end's forms build.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/syntarel.h"

namespace {

// Holds the outcome of both stages, so a case need not know whether the tokenizer or the builder
// refused the text.
struct Built {
  uint32_t code = 0;
  CQxGrammarStringList messages;
};

// Tokenizes and builds; the tokenizer's error when it fails.
Built Build(const char* text, CQxExtendedGrammar* grammar) {
  Built out;
  CQxTokenList tokens;
  out.code = QxTokenizeGrammar(text, &tokens, &out.messages);
  // The builder never runs on a failed tokenizing, so the grammar keeps what it held before.
  if (out.code != QXGR_OK) return out;
  CQxGrammarBuilder builder(grammar, tokens);
  out.code = builder.GetError(&out.messages);
  return out;
}

// Lets a failed comparison print the name of the code instead of its number.
const char* CodeName(uint32_t code) {
  switch (code) {
    case QXGR_OK: return "QXGR_OK";
    case QXGR_ERROR_CHARACTER: return "QXGR_ERROR_CHARACTER";
    case QXGR_ERROR_UNTERMINATED: return "QXGR_ERROR_UNTERMINATED";
    case QXGR_ERROR_SYNTAX: return "QXGR_ERROR_SYNTAX";
    case QXGR_ERROR_UNDEFINED: return "QXGR_ERROR_UNDEFINED";
    case QXGR_ERROR_DUPLICATE: return "QXGR_ERROR_DUPLICATE";
    case QXGR_ERROR_RECURSIVE: return "QXGR_ERROR_RECURSIVE";
    case QXGR_ERROR_EMPTY: return "QXGR_ERROR_EMPTY";
    case QXGR_ERROR_TOO_LARGE: return "QXGR_ERROR_TOO_LARGE";
  }
  return "?";
}

// One broken text with the code and the complete message it must give.
struct ErrorCase {
  const char* text;
  uint32_t code = 0;
  const char* message;
};

const ErrorCase kErrors[] = {
    {"", QXGR_ERROR_EMPTY, "line 1, column 1: the grammar has no rule"},
    {"  \r\n\t ", QXGR_ERROR_EMPTY, "line 1, column 1: the grammar has no rule"},
    {"<a> = \"x\" $.", QXGR_ERROR_CHARACTER, "line 1, column 11: unexpected character"},
    {"<a> = \"x\"\n  [#e=1].", QXGR_ERROR_CHARACTER, "line 2, column 4: annotation must be #A to #Z"},
    {"<a> = \"open\n\".", QXGR_ERROR_UNTERMINATED, "line 1, column 7: quoted text not closed"},
    {"<a> = <b .", QXGR_ERROR_UNTERMINATED, "line 1, column 7: rule name not closed"},
    {"<a> = \"x\"", QXGR_ERROR_SYNTAX, "line 1, column 10: expected \".\" at the end"},
    {"<a> \"x\".", QXGR_ERROR_SYNTAX, "line 1, column 5: expected \"=\""},
    {"\"x\" = \"y\".", QXGR_ERROR_SYNTAX, "line 1, column 1: expected a rule name"},
    {"<a> = .", QXGR_ERROR_SYNTAX, "line 1, column 7: expected a quoted word, a rule name, \"(\" or \"[\""},
    {"<a> = \"x\" |.", QXGR_ERROR_SYNTAX,
     "line 1, column 12: expected a quoted word, a rule name, \"(\" or \"[\""},
    {"<a> = [\"x\" .", QXGR_ERROR_SYNTAX, "line 1, column 12: expected \"]\""},
    {"<a> = (\"x\"].", QXGR_ERROR_SYNTAX, "line 1, column 11: expected \")\""},
    {"<a> = \"x\" [#A 1].", QXGR_ERROR_SYNTAX, "line 1, column 15: expected \"=\""},
    {"<a> = \"x\" [#A=<b>].", QXGR_ERROR_SYNTAX, "line 1, column 15: expected a number or quoted text"},
    {"<a> = \"x\" [#A=1 \"y\"].", QXGR_ERROR_SYNTAX, "line 1, column 17: expected \"]\""},
    {"<a> = \"x\".\nsome <b> = \"y\".", QXGR_ERROR_SYNTAX, "line 2, column 1: expected a rule name"},
    {"<a> = \"x\" <c>.\n<b> = \"y\".", QXGR_ERROR_UNDEFINED, "line 1, column 11: rule not defined"},
    {"<a> = \"x\".\n<b> = <nowhere>.", QXGR_ERROR_UNDEFINED, "line 2, column 7: rule not defined"},
    {"<a> = \"x\".\n<a> = \"y\".", QXGR_ERROR_DUPLICATE, "line 2, column 1: rule defined twice"},
    {"<a> = \"x\" [<a>].", QXGR_ERROR_RECURSIVE, "line 1, column 12: rule refers back to itself"},
    {"<a> = <b>.\n<b> = \"y\" | <c>.\n<c> = <a>.", QXGR_ERROR_RECURSIVE,
     "line 3, column 7: rule refers back to itself"},
};

TEST(GrammarSyntaxTest, ErrorsNameTheirCodeAndPlace) {
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.text);
    // A fresh grammar for each case keeps one text from affecting the next.
    CQxExtendedGrammar grammar;
    Built got = Build(c.text, &grammar);
    EXPECT_STREQ(CodeName(got.code), CodeName(c.code));
    // Exactly one message proves that work stops at the first error, and it guards the index
    // below.
    ASSERT_EQ(got.messages.Length(), 1u);
    EXPECT_STREQ(got.messages[0].GetText(), c.message);
  }
}

// Builds twice into the same grammar. The first build accepts "x", so refusing it afterwards shows
// that the failed second build also cleared the earlier content.
TEST(GrammarSyntaxTest, FailedBuildLeavesAGrammarThatAcceptsNothing) {
  CQxExtendedGrammar grammar;
  ASSERT_EQ(Build("<a> = \"x\".", &grammar).code, QXGR_OK);
  ASSERT_EQ(Build("<a> = \"x\" <b>.", &grammar).code, QXGR_ERROR_UNDEFINED);
  CQxGrammarStringList words;
  words.Append("x");
  CQxAnnotationList annotations;
  EXPECT_EQ(grammar.Check(words, &annotations), 0u);
  EXPECT_EQ(grammar.GetWordCount(), 0u);
}

TEST(GrammarSyntaxTest, NestingAndExpansionAreBounded) {
  // The loops run from 0 up to and including the limit, which makes 65 brackets, one more than the
  // 64 allowed.
  std::string deep = "<a> = ";
  for (unsigned i = 0; i <= kQxMaxGrammarDepth; ++i) deep += "(";
  deep += "\"x\"";
  for (unsigned i = 0; i <= kQxMaxGrammarDepth; ++i) deep += ")";
  deep += ".";
  // Each rule doubles the one below: 2^40 sentences cannot be expanded.
  std::string wide = "<r0> = \"w\" | \"v\".\n";
  // Each rule names the one below twice, so <r1> spans two words, <r2> four and <r40> 2^40, far
  // beyond kQxMaxGrammarStates. The 41 rules stay under the depth limit, so only the state limit
  // can stop this text. New rules go in front because sentences are built from the first rule.
  for (int i = 1; i <= 40; ++i)
    wide = "<r" + std::to_string(i) + "> = <r" + std::to_string(i - 1) + "> <r" + std::to_string(i - 1) + ">.\n" + wide;
  // Rules <r0> to <r64> each name the next, and <r65> ends the chain. That is 65 references deep
  // with a single word at the bottom, so it trips the depth limit and not the state limit.
  std::string chain;
  for (unsigned i = 0; i <= kQxMaxGrammarDepth; ++i)
    chain += "<r" + std::to_string(i) + "> = <r" + std::to_string(i + 1) + ">.\n";
  chain += "<r" + std::to_string(kQxMaxGrammarDepth + 1) + "> = \"x\".\n";
  for (const std::string& text : {deep, wide, chain}) {
    // The generated texts are long, so the trace shows only their start.
    SCOPED_TRACE(text.substr(0, 40));
    CQxExtendedGrammar grammar;
    EXPECT_STREQ(CodeName(Build(text.c_str(), &grammar).code), "QXGR_ERROR_TOO_LARGE");
  }
}

// The forms the front-end writes: a list-view grammar, and a start grammar whose second rule follows
// the first rule's full stop on the same line.
TEST(GrammarSyntaxTest, FrontEndGrammarsBuild) {
  // Between them the texts cover "inline" before a rule, rule names with blanks, line breaks
  // inside a rule, an empty alternative and a ";" with nothing after it in the annotation
  // brackets.
  const char* texts[] = {
      "<root> = <cmd1> [#A=4242] | <cmd2> <target> [#A=4242].\n"
      "<cmd1> = \"explore\" [#B=2] | \"edit\" [#B=5].\n"
      "<cmd2> = <cmd1> | \"select\" [#B=3].\n"
      "inline <target> = \"Readme\"\"txt\" [#C=0] | \n\"\" [#C=1] | \n\"drive\"\"C\" [#C=2].\n",
      "<root> = <start command> <application name>.\n"
      "<start command> = \"Run\" | \"Start\" .<application name> = \"Notepad\" [ #A=\"notepad.exe\" ; ] |\n"
      "                     \"Calculator\" [ #A=\"calc.exe\" ; ].\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    CQxExtendedGrammar grammar;
    Built got = Build(text, &grammar);
    EXPECT_EQ(got.code, QXGR_OK);
    EXPECT_EQ(got.messages.Length(), 0u);
  }
}

// Writes a token list to a stream, reads it back and compares kind, text, line and column of each
// token.
TEST(GrammarSyntaxTest, TokenListKeepsKindsAndPlacesThroughItsStreamForm) {
  CQxTokenList tokens;
  CQxGrammarStringList messages;
  ASSERT_EQ(QxTokenizeGrammar("inline <a b> =\n  \"x y\" [#C=-7;].", &tokens, &messages), QXGR_OK);
  std::stringstream stream;
  stream << tokens;
  CQxTokenList read;
  ASSERT_TRUE(stream >> read);
  const struct {
    uint32_t kind;
    const char* text;
    uint32_t line, column;
  } want[] = {{QXGR_TOKEN_KEYWORD, "inline", 1, 1}, {QXGR_TOKEN_RULE_NAME, "a b", 1, 8},
              {QXGR_TOKEN_SYMBOL, "=", 1, 14},      {QXGR_TOKEN_QUOTED, "x y", 2, 3},
              {QXGR_TOKEN_SYMBOL, "[", 2, 9},       {QXGR_TOKEN_ANNOTATION, "C", 2, 10},
              {QXGR_TOKEN_SYMBOL, "=", 2, 12},      {QXGR_TOKEN_NUMBER, "-7", 2, 13},
              {QXGR_TOKEN_SYMBOL, ";", 2, 15},      {QXGR_TOKEN_SYMBOL, "]", 2, 16},
              {QXGR_TOKEN_SYMBOL, ".", 2, 17}};
  // Guards the indexing of want in the loop below.
  ASSERT_EQ(read.Length(), std::size(want));
  for (unsigned long i = 0; i < read.Length(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].GetKind(), want[i].kind);
    EXPECT_STREQ(read[i].GetText().GetText(), want[i].text);
    EXPECT_EQ(read[i].GetLine(), want[i].line);
    EXPECT_EQ(read[i].GetColumn(), want[i].column);
  }
  // Every truncation fails and leaves the list as it was.
  const std::string bytes = stream.str();
  // Runs from the empty stream to one byte short of the full form.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    std::istringstream part(bytes.substr(0, cut));
    CQxTokenList poisoned;
    // The seeded token makes the check two-sided: a failed read may neither clear the list nor add
    // to it.
    poisoned.Append(CQxToken(QXGR_TOKEN_SYMBOL, "|", 9, 9));
    EXPECT_FALSE(part >> poisoned) << cut;
    EXPECT_EQ(poisoned.Length(), 1u) << cut;
  }
}

}  // namespace
