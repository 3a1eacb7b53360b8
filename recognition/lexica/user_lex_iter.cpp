/*
 * Starts a walk over a lexicon's main index and swaps its transcriptions in; null skips both.
 */
#include "recognition/lexica/user_lex_iter.h"

CQxUserLexIter::CQxUserLexIter(const CQxUserLexicon* lexicon)
    : CQxIndexIterator<CQxUserLexIter>(lexicon ? &lexicon->GetIDManager() : nullptr,
                                       lexicon ? &lexicon->GetSpellingIndex() : nullptr) {
  if (lexicon) lexicon->LockVariants();
}
