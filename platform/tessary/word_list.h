// CQxWord and CQxWordList: spelled words of a result (spelling, start and end time in ms, the
// lexicon's flags), as the result graphemizer makes them for previews and word lists.
//
// Stream form of a word: the spelling (CQxString), u32 start time, u32 end time, u32 flags; of a word
// list: u32 n (at most kMaxWords), then the n words. A failed read leaves the word or list unchanged
// with failbit set.
#ifndef PLATFORM_TESSARY_WORD_LIST_H
#define PLATFORM_TESSARY_WORD_LIST_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/basalk.h"

class CQxWord : public CQxObject {
 public:
  CQxWord() = default;
  CQxWord(const CQxString& spelling, uint32_t start_ms, uint32_t end_ms, uint32_t flags)
      : m_spelling(spelling), m_start(start_ms), m_end(end_ms), m_flags(flags) {}
  CQxString GetObjectType() const override { return "CQxWord"; }

  const CQxString& GetSpelling() const { return m_spelling; }
  void SetSpelling(const CQxString& spelling) { m_spelling = spelling; }
  uint32_t GetStartTime() const { return m_start; }
  uint32_t GetEndTime() const { return m_end; }
  void SetTimes(uint32_t start_ms, uint32_t end_ms) { m_start = start_ms, m_end = end_ms; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }

 private:
  CQxString m_spelling;
  uint32_t m_start = 0, m_end = 0, m_flags = 0;
};

std::ostream& operator<<(std::ostream& out, const CQxWord& word);
std::istream& operator>>(std::istream& in, CQxWord& word);

class CQxWordList : public CQxObject {
 public:
  static constexpr uint32_t kMaxWords = 1000000;

  CQxString GetObjectType() const override { return "CQxWordList"; }

  unsigned long Length() const { return static_cast<unsigned long>(m_words.size()); }
  const CQxWord& operator[](unsigned long i) const { return m_words[i]; }
  CQxWord& operator[](unsigned long i) { return m_words[i]; }
  void Append(const CQxWord& word) { m_words.push_back(word); }
  void Clear() { m_words.clear(); }

  friend std::ostream& operator<<(std::ostream& out, const CQxWordList& list);
  friend std::istream& operator>>(std::istream& in, CQxWordList& list);

 private:
  std::vector<CQxWord> m_words;
};

#endif  // PLATFORM_TESSARY_WORD_LIST_H
