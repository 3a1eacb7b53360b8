/*
 * Defines the punctuation words and turns written text into runs of tokens in which punctuation
 * stands as words of its own. QxSpokenPunctuationRuns feeds the text line by line to a Cutter,
 * which ends a run wherever something cannot be expressed in known tokens, so that tokens adjacent
 * in a run were really adjacent in the text. QxRunsWithout then takes given sentences out of such
 * runs, splitting them at the gaps. Both use the written forms of the punctuation table as tokens.
 */
#include "data/english/english_punctuation.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "platform/glyphora/result_formattor.h"
#include "platform/tessary/format_strings.h"

namespace {

constexpr uint32_t kAfter = QXTF_NO_SPACE_BEFORE;                   // written onto the word before
constexpr uint32_t kEnd = QXTF_NO_SPACE_BEFORE | QXTF_SENTENCE_END;  // and the next word begins a sentence
constexpr uint32_t kBefore = QXTF_NO_SPACE_AFTER;                   // the next word is written onto it
// A line break: joins both neighbours, no blank in front of it even alone, a sentence begins after it.
constexpr uint32_t kBreak = QXTF_NO_SPACE_BEFORE | QXTF_NO_SPACE_AFTER | QXTF_SENTENCE_END | QXTF_NO_LEADING_BLANK;

// ASCII only and independent of the locale; an accented letter is therefore no letter here and
// ends the run.
bool IsTextLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char LowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Expects a lower-case word without its period. One-letter words count as well, so that initials
// do not look like sentence ends.
bool IsShortForm(const std::string& word) {
  static const std::unordered_set<std::string> kShortForms = {"mr", "mrs", "ms", "dr", "st", "jr", "sr",
                                                                 "vs", "etc", "prof"};
  return word.size() <= 1 || kShortForms.count(word) != 0;
}

// Cuts one text into runs of known tokens.
class Cutter {
 public:
  // The vocabulary is held by reference and the runs by pointer, so both must outlive the Cutter.
  Cutter(const std::unordered_set<std::string>& vocabulary, std::vector<std::vector<std::string>>* runs)
      : m_vocabulary(vocabulary), m_runs(runs) {}

  // Takes one line without its line end. State carries over between calls: a run goes on across
  // lines, and the two flags remember which break, if any, must precede the next text.
  void Line(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
      // Only noted, not emitted: several blank lines give one paragraph, and blank lines with no
      // run open give none.
      m_paragraph = !m_run.empty();
      return;
    }
    if (line.substr(first) == "%") {
      Flush();
      return;
    }
    // A paragraph takes precedence over a line break. A line that stopped in mid-sentence gets
    // neither, because it was merely wrapped.
    if (!m_run.empty() && m_paragraph) Emit("\r\n\r\n");
    else if (!m_run.empty() && m_line_ended) Emit("\r\n");
    m_paragraph = m_line_ended = false;
    char before = ' ';
    // Goes one step past the end, where a blank stands in for the missing character, so that the
    // line's last word is ended too.
    for (size_t i = first; i <= line.size(); ++i) {
      const char c = i < line.size() ? line[i] : ' ';
      // An apostrophe belongs to a word only once the word has begun, as in "don't".
      if (IsTextLetter(c) || (c == '\'' && !m_word.empty())) {
        m_word += LowerLetter(c);
        before = c;
        continue;
      }
      // Must come before the switch, so that the word is emitted ahead of the mark that follows
      // it.
      const std::string word = EndWord();
      const char next = i + 1 < line.size() ? line[i + 1] : ' ';
      switch (c) {
        case ' ':
        case '\t':
          break;
        case ',': case ';': case ':': case '?': case '!':
          Emit(std::string(1, c));
          break;
        case '.':
          // Each dot of an ellipsis ends the run, as does the dot of a short form: in "Dr. Smith"
          // nothing tells that a sentence ends, so no "." is learned there.
          if (next == '.' || before == '.' || (!word.empty() && IsShortForm(word))) Flush();
          else Emit(".");
          break;
        case '"':
          // A straight quote opens after a blank, an opening bracket or the line start, and closes
          // elsewhere.
          Emit(before == ' ' || before == '\t' || before == '(' || before == '[' ? "\x93" : "\x94");
          break;
        case '(': case '[':
          Emit("(");
          break;
        case ')': case ']':
          Emit(")");
          break;
        case '-':
          if (!(IsTextLetter(before) && IsTextLetter(next))) Flush();  // a hyphenated word's parts are words
          break;
        case '\'':
          break;  // a quote mark at a word's start
        default:
          Flush();
      }
      before = c;
    }
    EndWord();
    const std::string& last = m_run.empty() ? std::string() : m_run.back();
    // Looks at the last token only, so a line that ends in a closing quote does not count as
    // ended.
    m_line_ended = last == "." || last == "?" || last == "!";
  }

  void Flush() {
    // A single token has no neighbour to learn from and is dropped. The clear is needed after the
    // move as well, which leaves the run in an unspecified state.
    if (m_run.size() >= 2) m_runs->push_back(std::move(m_run));
    m_run.clear();
    m_paragraph = m_line_ended = false;
  }

 private:
  // The word just read (without quote marks at its edges), emitted when known; the run ends otherwise.
  std::string EndWord() {
    // The swap empties m_word for the next word. The word is returned even when unknown, since the
    // caller still has to check it for a short form.
    std::string word;
    word.swap(m_word);
    while (!word.empty() && word.back() == '\'') word.pop_back();
    if (word.empty()) return word;
    if (m_vocabulary.count(word) != 0) Emit(word);
    else Flush();
    return word;
  }
  void Emit(const std::string& token) { m_run.push_back(token); }

  const std::unordered_set<std::string>& m_vocabulary;
  std::vector<std::vector<std::string>>* m_runs;
  std::vector<std::string> m_run;
  std::string m_word;
  bool m_paragraph = false, m_line_ended = false;
};

}  // namespace

// The order matters: QxBuildEnglishContext numbers the marks by their position here, so moving or
// inserting an entry changes the ids in newly built models. The table is static, so the reference
// stays valid.
const std::vector<QxEnglishPunctuation>& QxEnglishPunctuationWords() {
  const uint32_t new_line = CQxFormatStrings::kDefaultMarks[QXLW_NEW_LINE];
  const uint32_t paragraph = CQxFormatStrings::kDefaultMarks[QXLW_PARAGRAPH];
  static const std::vector<QxEnglishPunctuation> kWords = {
      {",", kAfter, {"comma"}, false},
      {".", kEnd, {"period", "full stop"}, true},
      {"?", kEnd, {"question mark"}, true},
      {"!", kEnd, {"exclamation mark", "exclamation point"}, true},
      {":", kAfter, {"colon"}, false},
      {";", kAfter, {"semi colon"}, false},
      {"\x93", kBefore, {"open quote", "quote", "begin quote"}, false},
      {"\x94", kAfter, {"close quote", "unquote", "end quote"}, false},
      {"(", kBefore, {"open parenthesis", "open bracket"}, false},
      {")", kAfter, {"close parenthesis", "close bracket"}, false},
      {"\r\n", kBreak | new_line, {"new line"}, true},
      {"\r\n\r\n", kBreak | paragraph, {"new paragraph"}, true},
  };
  return kWords;
}

std::vector<std::vector<std::string>> QxSpokenPunctuationRuns(const std::string& text,
                                                              const std::unordered_set<std::string>& vocabulary) {
  std::vector<std::vector<std::string>> runs;
  Cutter cutter(vocabulary, &runs);
  size_t start = 0;
  // Text that ends in a line feed yields one more empty line, which is harmless because the final
  // Flush clears the flag it sets.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    cutter.Line(line);
    start = end + 1;
  }
  cutter.Flush();
  return runs;
}

// Compares tokens exactly, so the excluded sentences must be in lower case and without
// punctuation, like the words of the runs. Without "no thanks", the run "yes . no thanks . ok then
// ." becomes "yes ." and "ok then .".
std::vector<std::vector<std::string>> QxRunsWithout(std::vector<std::vector<std::string>> runs,
                                                    const std::unordered_set<std::string>& excluded) {
  if (excluded.empty()) return runs;
  // The excluded sentences' words, by their first word.
  std::unordered_map<std::string, std::vector<std::vector<std::string>>> by_first;
  for (const std::string& sentence : excluded) {
    std::istringstream in(sentence);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (!words.empty()) by_first[words.front()].push_back(std::move(words));
  }
  // The punctuation words: whether each ends a sentence, and whether it is written onto the word before.
  std::unordered_map<std::string, std::pair<bool, bool>> marks;
  for (const QxEnglishPunctuation& mark : QxEnglishPunctuationWords())
    marks[mark.written] = {mark.ends_sentence, (mark.flags & QXTF_NO_SPACE_BEFORE) != 0};
  const auto holds_excluded = [&](const std::vector<std::string>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
      const auto found = by_first.find(words[i]);
      if (found == by_first.end()) continue;
      // Finds the excluded words anywhere inside the sentence, as long as they follow each other
      // without a gap.
      for (const std::vector<std::string>& sentence : found->second)
        if (sentence.size() <= words.size() - i && std::equal(sentence.begin(), sentence.end(), words.begin() + i))
          return true;
    }
    return false;
  };
  std::vector<std::vector<std::string>> kept;
  std::vector<std::string> run;
  const auto flush = [&] {
    if (run.size() >= 2) kept.push_back(std::move(run));
    run.clear();
  };
  for (const std::vector<std::string>& whole : runs) {
    size_t start = 0;
    bool dropped = false;
    while (start < whole.size()) {
      // The marks that follow a dropped sentence (a closing quote, a line break) go with it.
      const auto after = marks.find(whole[start]);
      if (dropped && after != marks.end() && after->second.second) {
        ++start;
        continue;
      }
      size_t end = start;
      std::vector<std::string> words;
      for (; end < whole.size(); ++end) {
        const auto mark = marks.find(whole[end]);
        // Marks inside a sentence, such as commas, are left out of the comparison but stay in the
        // kept run.
        if (mark == marks.end()) words.push_back(whole[end]);
        else if (mark->second.first) break;
      }
      // Takes the closing mark into the sentence; the limit covers a run that stops without one.
      end = std::min(end + 1, whole.size());
      dropped = holds_excluded(words);
      // Ends the run at the gap, so the words before and after a dropped sentence never become
      // neighbours.
      if (dropped) flush();
      else run.insert(run.end(), whole.begin() + start, whole.begin() + end);
      start = end;
    }
    flush();
  }
  return kept;
}
