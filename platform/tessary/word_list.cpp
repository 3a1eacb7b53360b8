/*
 * Writes and reads spelled words, singly and as lists; the list operators call the word operators
 * for each element, so a change to the word form changes the list form too.
 */
#include "platform/tessary/word_list.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxWord& w) {
  out << w.GetSpelling();
  QxWriteU32(out, w.GetStartTime());
  QxWriteU32(out, w.GetEndTime());
  QxWriteU32(out, w.GetFlags());
  return out;
}

std::istream& operator>>(std::istream& in, CQxWord& word) {
  CQxString spelling;
  uint32_t start, end, flags;
  if (!(in >> spelling) || !QxReadU32(in, &start) || !QxReadU32(in, &end) || !QxReadU32(in, &flags)) return in;
  // The three numbers have no initial values and are used just here, after all four reads
  // succeeded.
  word = CQxWord(spelling, start, end, flags);
  return in;
}

std::ostream& operator<<(std::ostream& out, const CQxWordList& list) {
  QxWriteU32(out, static_cast<uint32_t>(list.m_words.size()));
  for (const CQxWord& w : list.m_words) out << w;
  return out;
}

std::istream& operator>>(std::istream& in, CQxWordList& list) {
  uint32_t n = 0;
  if (!QxReadCount(in, CQxWordList::kMaxWords, 16, &n)) return in;
  std::vector<CQxWord> words;
  for (uint32_t i = 0; i < n; ++i) {
    CQxWord word;
    if (!(in >> word)) return in;
    words.push_back(word);
  }
  // Reached once all n words are read; a count of 0 makes the list empty.
  list.m_words = std::move(words);
  return in;
}
