// The result formatter: words joined by their format flags (their own or the text-format data's),
// sentence starts in upper case, the last word held back until the next result or the end of the
// utterance, and previews that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/glyphora.h"

namespace {

struct Raw {
  const char* spelling;
  uint32_t flags;
};

// One formatter call: 'R' a result of the raw words, 'P' a preview of them, 'E' the end of the
// utterance; want: the written words as "text@start-end", and how many recognised words the result
// carries ('R' and 'E').
struct Step {
  char op;
  std::vector<Raw> raw;
  std::string want;
  unsigned long recognised;
};

struct Case {
  const char* name;
  uint32_t start_of_sentence;
  std::vector<Step> steps;
};

// "." is known to the text-format data only; its flags come from there.
CQxTextFormatData FormatData() {
  CQxTextFormatItemList items;
  items.Append(CQxTextFormatItem("other", QXTF_NO_SPACE_AFTER));
  items.Append(CQxTextFormatItem(".", QXTF_NO_SPACE_BEFORE | QXTF_SENTENCE_END));
  CQxTextFormatData data;
  data.SetFormatItemList(items);
  return data;
}

const Case kCases[] = {
    {"punctuation joins and a sentence end capitalises",
     1,
     {{'R', {{"hello", 0}, {",", QXTF_NO_SPACE_BEFORE}, {"world", 0}, {".", 0}, {"next", 0}},
       "Hello,@0-20 world.@20-40 ", 4},
      {'E', {}, "Next@40-50 ", 1},
      {'E', {}, "", 0}}},
    {"a held word joins the next result",
     0,
     {{'R', {{"open", 0}, {"(", QXTF_NO_SPACE_AFTER}}, "open@0-10 ", 1},
      {'R', {{"quote", 0}}, "", 0},
      {'R', {{")", QXTF_NO_SPACE_BEFORE}, {"now", 0}}, "(quote)@10-40 ", 3},
      {'E', {}, "now@40-50 ", 1}}},
    {"previews show the held word and change nothing",
     1,
     {{'R', {{"one", 0}, {"two", 0}}, "One@0-10 ", 1},
      {'P', {{".", 0}, {"three", 0}}, "two.@10-30 Three@30-40 ", 0},
      {'R', {{"three", 0}}, "two@10-20 ", 1},
      {'E', {}, "three@40-50 ", 1}}},
    {"code page 1252 letters and leading punctuation",
     1,
     {{'R', {{",", QXTF_NO_SPACE_BEFORE}, {"\xE9lan", 0}, {"\x9A" "a", 0}}, ",@0-10 \xC9lan@10-20 ", 2},
      {'E', {}, "\x9A" "a@20-30 ", 1}}},
};

std::string Written(const CQxWordList& words) {
  std::string text;
  for (unsigned long i = 0; i < words.Length(); ++i)
    text += std::string(words[i].GetSpelling().GetText()) + "@" + std::to_string(words[i].GetStartTime()) + "-" +
            std::to_string(words[i].GetEndTime()) + " ";
  return text;
}

TEST(ResultFormattorTest, Cases) {
  const CQxTextFormatData data = FormatData();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxResultFormattor formattor(&data);
    formattor.AssumeStartOfSentence(c.start_of_sentence);
    uint32_t clock = 0;
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
      SCOPED_TRACE(s);
      const Step& step = c.steps[s];
      // Each raw word spans the next 10 ms; its recognised word carries id 100 + index.
      CQxWordList raw;
      CQxRecognitionResult core;
      for (std::size_t i = 0; i < step.raw.size(); ++i) {
        const uint32_t start = clock;
        clock += 10;
        raw.Append(CQxWord(step.raw[i].spelling, start, start + 10, step.raw[i].flags));
        CQxResultWord word(static_cast<uint32_t>(100 + i));
        word.SetTimes(start, start + 10);
        core.GetBestWordPath().Append(word);
      }
      CQxWordList words;
      words.Append(CQxWord("poison", 0, 0, 0));
      CQxRecognitionResult result;
      result.GetBestWordPath().Append(CQxResultWord(999));
      switch (step.op) {
        case 'R': formattor.FormatResult(&result, &words, core, raw); break;
        case 'E': formattor.EndOfUtterance(&result, &words); break;
        case 'P':
          words.Clear();
          formattor.FormatWordList(&words, raw);
          break;
      }
      EXPECT_EQ(Written(words), step.want);
      if (step.op != 'P') {
        EXPECT_EQ(result.GetBestWordPath().Length(), step.recognised);
      }
    }
  }
}

TEST(ResultFormattorTest, RecognisedWordsFollowTheirWrittenWord) {
  CQxResultFormattor formattor(nullptr);
  CQxWordList raw;
  raw.Append(CQxWord("a", 0, 10, 0));
  raw.Append(CQxWord("b", 10, 20, 0));
  CQxRecognitionResult core;
  core.GetBestWordPath().Append(CQxResultWord(7));
  core.GetBestWordPath().Append(CQxResultWord(8));
  CQxRecognitionResult first, last;
  CQxWordList words;
  formattor.FormatResult(&first, &words, core, raw);
  core.Clear();  // the core's result is gone by the end of the utterance
  formattor.EndOfUtterance(&last, &words);
  ASSERT_EQ(first.GetBestWordPath().Length(), 1u);
  EXPECT_EQ(first.GetBestWordPath()[0].GetWordID(), 7);
  ASSERT_EQ(last.GetBestWordPath().Length(), 1u);
  EXPECT_EQ(last.GetBestWordPath()[0].GetWordID(), 8);
}

}  // namespace
