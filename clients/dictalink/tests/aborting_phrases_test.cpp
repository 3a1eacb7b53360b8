// Aborting phrases in the dictation's written words: what is written, what is held back, and which
// stop reason a phrase gives.
#include "clients/dictalink/aborting_phrases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clients/dictalink.h"
#include "testing/scratch_folder.h"

namespace {

// Runs short texts through CQxAbortingPhrases and checks which words come back to be written,
// which stay held for a phrase that may still come, and which stop reason ends the run. Words and
// Text turn strings into word lists and back, so the tables can be read as plain text; Feed hands
// over one result after another and flushes at the end. Held words live in the CQxAbortingPhrases
// object from one call to the next, so the table cases build a new one each. The last test fills
// the phrases from an ini file instead of adding them in code.
CQxWordList Words(const std::string& text) {
  CQxWordList words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.Append(CQxWord(word.c_str(), 0, 0, 0));
  return words;
}

std::string Text(const CQxWordList& words) {
  std::string text;
  for (unsigned long i = 0; i < words.Length(); ++i) text += (text.empty() ? "" : " ") + words[i].GetSpelling().str();
  return text;
}

struct Outcome {
  std::string written;  // per result, "|" between results; the flush at the end last
  unsigned long reason;
};

// Feeds the results one by one; the end flushes unless a phrase was found.
Outcome Feed(CQxAbortingPhrases& phrases, const std::vector<std::string>& results) {
  Outcome outcome{"", QXRA_STOP_NONE};
  for (const std::string& result : results) {
    CQxWordList writable;
    // A reason other than QXRA_STOP_NONE returns two lines below, so a run that reaches the flush
    // always carries QXRA_STOP_NONE.
    outcome.reason = phrases.Next(Words(result), &writable);
    // The bar is added even when nothing may be written, which shows in which result a word came
    // out: "Please go to" and then "sleep" give "Please|" and "|", together "Please||".
    outcome.written += Text(writable) + "|";
    if (outcome.reason != QXRA_STOP_NONE) return outcome;
  }
  CQxWordList rest;
  phrases.Flush(&rest);
  outcome.written += Text(rest);
  return outcome;
}

// In "go go to sleep" the second "go" does not continue the phrase the first one began, so the
// first is released and holding starts anew at the second: "go|" and the sleep reason.
TEST(AbortingPhrasesTest, ResultSequencesGiveTextAndStopReason) {
  const struct {
    const char* name;
    std::vector<std::string> results;
    std::string written;
    unsigned long reason;
  } kCases[] = {
      {"phrase across two results", {"Please go to", "sleep"}, "Please||", QXRA_STOP_SLEEP},
      {"held words released when the phrase does not come", {"We go to", "town"}, "We|go to town|", QXRA_STOP_NONE},
      {"held words written at the end", {"Let us go to"}, "Let us|go to", QXRA_STOP_NONE},
      {"case and punctuation aside", {"GO, to", "Sleep."}, "||", QXRA_STOP_SLEEP},
      {"words after the phrase dropped", {"go to sleep now please"}, "|", QXRA_STOP_SLEEP},
      {"second reason", {"stop dictation"}, "|", QXRA_STOP_LEAVE_COMMAND_MODE},
      {"third reason in one result", {"then start spelling"}, "then|", QXRA_STOP_SPELLING},
      {"a word that begins no phrase passes at once", {"sleep", "to"}, "sleep|to|", QXRA_STOP_NONE},
      {"a phrase that begins inside a held one", {"go go to sleep"}, "go|", QXRA_STOP_SLEEP},
      {"punctuation between held words", {"go", ",", "to", "sleep"}, "||||", QXRA_STOP_SLEEP},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxAbortingPhrases phrases;
    phrases.Add("go to sleep", QXRA_STOP_SLEEP);
    phrases.Add("stop dictation", QXRA_STOP_LEAVE_COMMAND_MODE);
    phrases.Add("start spelling", QXRA_STOP_SPELLING);
    const Outcome outcome = Feed(phrases, c.results);
    EXPECT_EQ(outcome.written, c.written);
    EXPECT_EQ(outcome.reason, c.reason);
  }
}

// A preview is judged together with the words held from the result before it. After "Now go" the
// "go" is held: the preview "to sleep" would complete the phrase and shows nothing, while "to
// town" rules it out and shows "go to town".
TEST(AbortingPhrasesTest, PreviewsShowNoPartOfAPhrase) {
  const struct {
    const char* name;
    const char* delivered;  // a result before the preview ("" for none)
    const char* preview;
    std::string shown;
  } kCases[] = {
      {"words before a phrase's beginning", "", "Now go to", "Now"},
      {"the held beginning and its end", "Now go", "to sleep", ""},
      {"held words once the phrase cannot come", "Now go", "to town", "go to town"},
      {"nothing to hold", "", "Low high", "Low high"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxAbortingPhrases phrases;
    phrases.Add("go to sleep", QXRA_STOP_SLEEP);
    CQxWordList written, shown;
    phrases.Next(Words(c.delivered), &written);
    phrases.Preview(Words(c.preview), &shown);
    EXPECT_EQ(Text(shown), c.shown);
  }
}

TEST(AbortingPhrasesTest, WithoutPhrasesEveryWordIsWrittenAtOnce) {
  CQxAbortingPhrases phrases;
  phrases.Add(" ,. ", QXRA_STOP_SLEEP);  // says nothing: not a phrase
  EXPECT_EQ(phrases.Count(), 0u);
  EXPECT_EQ(Feed(phrases, {"go to", "sleep"}).written, "go to|sleep|");
}

TEST(AbortingPhrasesTest, DictIniNamesOneSectionPerReason) {
  QxScratchFolder scratch("dictalink-aborters");
  const CQxString path = scratch.Path("dict.ini");
  // The Aborters section gives each phrase section its stop reason as a number. "x" is no number,
  // so the section Broken is left out and two phrases of Sleep plus one of Commands make the three
  // counted.
  std::ofstream(path.str(), std::ios::binary) << "[Modus]\r\nName=Dictation Mode\r\n"
                                                 "[Aborters]\r\nSleep=0\r\nCommands=1\r\nBroken=x\r\n"
                                                 "[Sleep]\r\n1=go to sleep\r\n2=good night\r\n"
                                                 "[Commands]\r\n1=stop dictation\r\n"
                                                 "[Broken]\r\n1=never\r\n";
  CQxAbortingPhrases phrases;
  phrases.Load(CQxFileName(path));
  EXPECT_EQ(phrases.Count(), 3u);
  EXPECT_EQ(Feed(phrases, {"good night"}).reason, QXRA_STOP_SLEEP);
  CQxAbortingPhrases again;
  again.Load(CQxFileName(path));
  EXPECT_EQ(Feed(again, {"stop dictation"}).reason, QXRA_STOP_LEAVE_COMMAND_MODE);
  CQxAbortingPhrases third;
  third.Load(CQxFileName(path));
  EXPECT_EQ(Feed(third, {"never"}).reason, QXRA_STOP_NONE) << "a section without a reason was read";
  CQxAbortingPhrases shipped;
  // Reads the real dict.ini in the program folder, so changing the number of phrases there breaks
  // the count below.
  shipped.Load(CQxFileName(QxGetProgramFolder() + CQxString("dict.ini")));
  EXPECT_EQ(shipped.Count(), 3u) << "the dict.ini beside the programs";
  EXPECT_EQ(Feed(shipped, {"Go to sleep."}).reason, QXRA_STOP_SLEEP);
  CQxAbortingPhrases none;
  none.Load(CQxFileName(scratch.Path("missing.ini")));
  EXPECT_EQ(none.Count(), 0u);
}

}  // namespace
