// CQxUserLexIter: walks the unmarked words of a user lexicon in spelling order. Its constructor
// brings the transcriptions into memory for the walk (the lexicon's LockVariants).
#ifndef RECOGNITION_LEXICA_USER_LEX_ITER_H
#define RECOGNITION_LEXICA_USER_LEX_ITER_H

#include "recognition/lexica/index_iterator.h"
#include "recognition/lexica/user_lexicon.h"

class CQxUserLexIter : public CQxIndexIterator<CQxUserLexIter> {
 public:
  CQxUserLexIter() = default;
  explicit CQxUserLexIter(const CQxUserLexicon* lexicon);
  CQxString GetObjectType() const override { return "CQxUserLexIter"; }

  uint16_t ClassID() const { return Word().GetClassID(); }
  uint32_t GrammarFlag() const { return Word().GetGrammarFlag(); }
  uint32_t Flags() const { return Word().GetFlags(); }
  uint16_t Date() const { return Word().GetDate(); }
};

#endif  // RECOGNITION_LEXICA_USER_LEX_ITER_H
