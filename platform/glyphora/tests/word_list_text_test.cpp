// A word list's text: separators, leading-blank and layout words under a format, the positions of each
// word in the text, sub-texts with changed spellings, and word lists read from a window's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/glyphora.h"

namespace {

// Flags that make a word a layout word. Its spelling is then not written, so the rows below leave
// it empty or use an "x" that must not show up.
constexpr uint32_t kTab = CQxFormatStrings::kDefaultMarks[QXLW_TAB];
constexpr uint32_t kNewLine = CQxFormatStrings::kDefaultMarks[QXLW_NEW_LINE];
constexpr uint32_t kSpace = CQxFormatStrings::kDefaultMarks[QXLW_SPACE];

struct Word {
  const char* spelling;
  uint32_t flags;
};

CQxWordList Words(const std::vector<Word>& words) {
  CQxWordList list;
  for (const Word& w : words) list.Append(CQxWord(w.spelling, 0, 0, w.flags));
  return list;
}

// Positions as "first-last" per word.
std::string Positions(const CQxWordListText& text) {
  std::string out;
  for (unsigned long i = 0; i < text.GetWordList().Length(); ++i) {
    if (i) out += ' ';
    out += std::to_string(text.GetCharPosition(i)) + "-" + std::to_string(text.GetLastCharPosition(i));
  }
  return out;
}

// Each row is written by the class and by QxWordListToText, and both must agree. In "empty word"
// the text "a  b" has a separator on either side of a word without characters, whose first
// position is 2 and last 1.
TEST(WordListTextTest, WritesWordsAndKnowsWhereEachLies) {
  // Tags longer than one character show whether positions follow the written text: <TAB> after "a"
  // covers 1-5, so "b" lies at 6.
  const CQxFormatStrings display(" ", "<TAB>", "<PARA>", "<NL>");
  const struct {
    const char* name;
    std::vector<Word> words;
    const CQxFormatStrings* format;
    const char* text;
    const char* positions;
  } kRows[] = {
      {"empty", {}, nullptr, "", ""},
      {"blanks between", {{"new", 0}, {"york", 0}, {"city", 0}}, nullptr, "new york city", "0-2 4-7 9-12"},
      {"no leading blank", {{"Hello", 0}, {",", QXTF_NO_LEADING_BLANK}, {"you", 0}}, nullptr, "Hello, you",
       "0-4 5-5 7-9"},
      {"tab written as is", {{"a", 0}, {"", kTab}, {"b", 0}}, nullptr, "a\tb", "0-0 1-1 2-2"},
      {"new line", {{"end", 0}, {"x", kNewLine}, {"next", 0}}, nullptr, "end\r\nnext", "0-2 3-4 5-8"},
      {"tags of the display", {{"a", 0}, {"", kTab}, {"b", 0}, {"", kNewLine}}, &display, "a<TAB>b<NL>",
       "0-0 1-5 6-6 7-10"},
      {"space word", {{"a", 0}, {"", kSpace}, {"b", 0}}, &display, "a b", "0-0 1-1 2-2"},
      {"empty word", {{"a", 0}, {"", 0}, {"b", 0}}, nullptr, "a  b", "0-0 2-1 3-3"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    const CQxWordList words = Words(row.words);
    const CQxWordListText text =
        row.format ? CQxWordListText(words, *row.format) : CQxWordListText(words);
    EXPECT_EQ(text.GetText().str(), row.text);
    EXPECT_EQ(Positions(text), row.positions);
    EXPECT_EQ(QxWordListToText(words, row.format ? *row.format : TheFormatStrings()).str(), row.text);
  }
}

TEST(WordListTextTest, SeparatorOfTheFormat) {
  CQxFormatStrings format;
  format.SetSeparator('_');
  EXPECT_EQ(QxWordListToText(Words({{"a", 0}, {"b", 0}}), format).str(), "a_b");
  // A separator of 0 means that nothing is written between words, not a NUL byte.
  format.SetSeparator(0);
  EXPECT_EQ(QxWordListToText(Words({{"a", 0}, {"b", 0}}), format).str(), "ab");
}

// A default argument is evaluated at each call, so QxWordListToText follows a change of the shared
// set without being passed a format.
TEST(WordListTextTest, FollowsTheSharedSetAndItsRestore) {
  const CQxWordList words = Words({{"a", 0}, {"", kTab}, {"b", 0}});
  // The shared set outlives this test; unless the copy is put back, later tests in the same
  // process would write tags.
  const CQxFormatStrings saved = TheFormatStrings();
  TheFormatStrings() = CQxFormatStrings(" ", "<TAB>", "<PARA>", "<NL>");
  EXPECT_EQ(QxWordListToText(words).str(), "a<TAB>b");
  TheFormatStrings() = saved;
  EXPECT_EQ(QxWordListToText(words).str(), "a\tb");
}

// Positions count the blanks of the window's text too: in the fourth row "lead" starts at 2 after
// two spaces, and the line breaks at 10-13 put "lines" at 14-18.
TEST(WordListTextTest, WordsOfAWindowTextKeepTheirPlaces) {
  const struct {
    const char* text;
    const char* words;  // joined by '|'
    const char* positions;
  } kRows[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"new york city", "new|york|city", "0-2 4-7 9-12"},
      {"  lead\tand\r\n\r\nlines  ", "lead|and|lines", "2-5 7-9 14-18"},
      {"x", "x", "0-0"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.text);
    const CQxWordListText text = CQxWordListText::FromText(row.text);
    std::string words;
    for (unsigned long i = 0; i < text.GetWordList().Length(); ++i) {
      words += (i ? "|" : "") + text.GetWordList()[i].GetSpelling().str();
    }
    EXPECT_EQ(words, row.words);
    EXPECT_EQ(Positions(text), row.positions);
    EXPECT_EQ(text.GetText().str(), row.text);
  }
  // With a single word, index 1 is the first one past the end.
  const CQxWordListText text = CQxWordListText::FromText("a");
  EXPECT_EQ(text.GetCharPosition(1), -1);
  EXPECT_EQ(text.GetLastCharPosition(1), -1);
}

// A sub-text is written anew, so the three spaces and the tab of the source each turn into one
// separator. A last of 99 stops at the final word, while 2 to 1 and 5 to 9 cover no word and give
// an empty text.
TEST(WordListTextTest, SubTextsWriteTheCurrentSpellings) {
  CQxWordListText text = CQxWordListText::FromText("new   york\tcity");
  text.GetWordList()[1].SetSpelling("YORK");
  const struct {
    unsigned long first, last;
    const char* want;
  } kRows[] = {{0, 0, "new"}, {0, 1, "new YORK"}, {1, 2, "YORK city"}, {1, 99, "YORK city"}, {2, 1, ""},
               {5, 9, ""}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(std::to_string(row.first) + ".." + std::to_string(row.last));
    EXPECT_EQ(text.GetSubText(row.first, row.last).str(), row.want);
  }
  // "york" stood at 6-9, after "new" and three spaces; a new spelling does not move it.
  EXPECT_EQ(text.GetCharPosition(1), 6) << "positions stay those of the window's text";
  EXPECT_EQ(text.GetLastCharPosition(1), 9);
}

}  // namespace
