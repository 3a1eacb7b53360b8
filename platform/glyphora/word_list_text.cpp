/*
 * Writes word lists as text and records where each word landed. One helper, Write, serves both the
 * constructor and GetSubText, so a range reads by the same rules as a whole list. FromText goes
 * the other way, splitting at blanks and keeping the source text. The words can be edited later,
 * while the text and positions stay as first built.
 */
#include "platform/glyphora/word_list_text.h"

#include <string>

#include "platform/glyphora/result_formattor.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Writes words[first..last] to *text; first and last characters of each word go to the positions when
// given. The one place that decides how a word list reads as text.
void Write(const CQxWordList& words, unsigned long first, unsigned long last, const CQxFormatStrings& format,
           std::string* text, std::vector<long>* firsts, std::vector<long>* lasts) {
  const uint16_t separator = format.GetSeparator();
  bool after_layout = false;
  for (unsigned long i = first; i <= last && i < words.Length(); ++i) {
    const CQxWord& word = words[i];
    const long layout = format.LayoutWordOf(word.GetFlags());
    // Comparing with first rather than 0 keeps a sub-text from starting with a separator;
    // after_layout drops the one that would follow a tab or line break.
    const bool blank = i > first && layout < 0 && !after_layout && !(word.GetFlags() & QXTF_NO_LEADING_BLANK);
    if (blank && separator != 0 && separator <= 0xFF) text->push_back(static_cast<char>(separator));
    const std::string& written =
        layout < 0 ? word.GetSpelling().str() : format.GetLayoutText(static_cast<QxLayoutWord>(layout)).str();
    if (firsts) firsts->push_back(static_cast<long>(text->size()));
    text->append(written);
    // When nothing was written for the word this gives first - 1: with "a " written so far, first
    // is 2 and last is 1.
    if (lasts) lasts->push_back(static_cast<long>(text->size()) - 1);
    after_layout = layout >= 0;
  }
}
}  // namespace

CQxWordListText::CQxWordListText(const CQxWordList& words, const CQxFormatStrings& format)
    : m_words(words), m_format(format) {
  std::string text;
  if (words.Length() > 0) Write(words, 0, words.Length() - 1, format, &text, &m_first, &m_last);
  m_text = CQxString(text);
}

CQxWordListText CQxWordListText::FromText(const CQxString& text, const CQxFormatStrings& format) {
  CQxWordListText list(format);
  const std::string& chars = text.str();
  for (size_t at = 0; at < chars.size();) {
    if (IsBlank(chars[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < chars.size() && !IsBlank(chars[end])) ++end;
    list.m_words.Append(CQxWord(CQxString(chars.substr(at, end - at)), 0, 0, 0));
    list.m_first.push_back(static_cast<long>(at));
    list.m_last.push_back(static_cast<long>(end) - 1);
    at = end;
  }
  // The source is stored as it came, not rewritten, because the positions index into it: in "a  b"
  // the "b" lies at 3.
  list.m_text = text;
  return list;
}

long CQxWordListText::GetCharPosition(unsigned long index) const {
  return index < m_first.size() ? m_first[index] : -1;
}

long CQxWordListText::GetLastCharPosition(unsigned long index) const {
  return index < m_last.size() ? m_last[index] : -1;
}

CQxString CQxWordListText::GetSubText(unsigned long first, unsigned long last) const {
  std::string text;
  // Without position lists Write only builds the text, so m_first and m_last keep describing
  // m_text.
  Write(m_words, first, last, m_format, &text, nullptr, nullptr);
  return CQxString(text);
}

CQxString QxWordListToText(const CQxWordList& words, const CQxFormatStrings& format) {
  return CQxWordListText(words, format).GetText();
}
