// CQxGraphemeLexIter: walks the unmarked words of a user lexicon whose spellings begin with one of
// several prefixes: all words of the first prefix in spelling order, then those of the next. A
// prefix no word begins with is dropped, as is one that has no range (empty, longer than 99
// bytes, or ending in byte 255).
#ifndef RECOGNITION_LEXICA_GRAPHEME_LEX_ITER_H
#define RECOGNITION_LEXICA_GRAPHEME_LEX_ITER_H

#include <cstdint>

#include "containers/chunk_value_list.h"
#include "recognition/lexica/user_lexicon.h"

class CQxGraphemeLexIter : public CQxObject {
 public:
  CQxGraphemeLexIter(const CQxUserLexicon& lexicon, CQxChunkValueList<CQxString> prefixes);
  CQxString GetObjectType() const override { return "CQxGraphemeLexIter"; }

  // Words over all prefixes (a word matching two prefixes counts twice).
  unsigned long RangeSize() const;
  CQxGraphemeLexIter& First();
  CQxGraphemeLexIter& Last();
  CQxGraphemeLexIter& operator++();
  CQxGraphemeLexIter& operator--();
  CQxGraphemeLexIter operator++(int);
  CQxGraphemeLexIter operator--(int);
  int IsValid() const { return m_range_begin <= m_current && m_current < m_range_end ? 1 : 0; }
  int operator!() const { return IsValid(); }
  const CQxLexiconWord& operator*() const { return *m_words->GetItem(*m_current); }

 private:
  // The ids of the words that begin with the prefix; false when there are none.
  bool Range(const CQxString& prefix, const uint16_t** begin, const uint16_t** end) const;
  void EnterPrefix(long number);

  const CQxIDManager<CQxLexiconWord>* m_words;
  const CQxSpellingIndex* m_index;
  CQxChunkValueList<CQxString> m_prefixes;
  long m_prefix = 0;
  long m_prefix_count = 0;
  const uint16_t* m_range_begin = nullptr;
  const uint16_t* m_range_end = nullptr;
  const uint16_t* m_current = nullptr;
};

#endif  // RECOGNITION_LEXICA_GRAPHEME_LEX_ITER_H
