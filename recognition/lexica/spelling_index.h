// The spelling index of a lexicon: the ids of its words sorted by spelling in the byte order of
// CQxGrapheme, with no two equal spellings. It stores only 16-bit ids and reaches the spellings
// through CQxIDGraphemeMap, which turns an id into the spelling of the word the id manager holds
// for it. The spelling of a word must not change while its id is in an index.
#ifndef RECOGNITION_LEXICA_SPELLING_INDEX_H
#define RECOGNITION_LEXICA_SPELLING_INDEX_H

#include <cstdint>

#include "containers/argument_sorter.h"
#include "containers/id_manager.h"
#include "recognition/lexica/grapheme.h"

template <class W>
class CQxIDGraphemeMap : public CQxObject {
 public:
  explicit CQxIDGraphemeMap(const CQxIDManager<W>* words) : m_words(words) {}
  CQxString GetObjectType() const override { return "CQxIDGraphemeMap"; }
  // The spelling of the word with that id; the id must be in use (not checked).
  const CQxGrapheme& operator()(uint16_t id) const { return m_words->GetItem(id)->GetGrapheme(); }

 private:
  const CQxIDManager<W>* m_words;
};

// The order of spellings: bytes compared as unsigned, a proper prefix first (CQxGrapheme's order).
template <class K>
struct CQxCompare;
template <>
struct CQxCompare<CQxGrapheme> {
  bool operator()(const CQxGrapheme& a, const CQxGrapheme& b) const { return a.Compare(b) < 0; }
};

class CQxLexiconWord;
using CQxSpellingIndex =
    CQxArgumentSorter<uint16_t, CQxGrapheme, CQxIDGraphemeMap<CQxLexiconWord>, CQxCompare<CQxGrapheme>>;

#endif  // RECOGNITION_LEXICA_SPELLING_INDEX_H
