// CQxShortLexIter: walks the words of a short-term lexicon in spelling order.
#ifndef RECOGNITION_LEXICA_SHORT_LEX_ITER_H
#define RECOGNITION_LEXICA_SHORT_LEX_ITER_H

#include "recognition/lexica/index_iterator.h"
#include "recognition/lexica/short_term_lexicon.h"

// Adapts the generic index iterator to short-term lexicons by giving it the lexicon's id manager
// and spelling index.
class CQxShortLexIter : public CQxIndexIterator<CQxShortLexIter> {
 public:
  CQxShortLexIter() = default;
  // A null lexicon is accepted: both base arguments become null instead of being fetched through
  // it.
  explicit CQxShortLexIter(const CQxShortTermLexicon* lexicon)
      : CQxIndexIterator<CQxShortLexIter>(lexicon ? &lexicon->GetIDManager() : nullptr,
                                          lexicon ? &lexicon->GetSpellingIndex() : nullptr) {}
  CQxString GetObjectType() const override { return "CQxShortLexIter"; }
};

#endif  // RECOGNITION_LEXICA_SHORT_LEX_ITER_H
