// CQxRecogniserIterator: walks every (word, pronunciation variant) pair of a lexicon interface:
// the user lexicon's words in its iterator's order, each with its variants 0 … count − 1, then
// the attached short-term lexicon's words likewise; words without variants give no pair. Each pair
// comes with the word's unigram penalty from the language-model interface.
//
// The lexica must not change while an iterator walks them. Neither interface is owned; a lexicon
// interface without a user or short-term lexicon walks what it has.
#ifndef RECOGNITION_CORE_RECOGNISER_ITERATOR_H
#define RECOGNITION_CORE_RECOGNISER_ITERATOR_H

#include <cstdint>

#include "platform/basalk.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/lexica/short_lex_iter.h"
#include "recognition/lexica/user_lex_iter.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/core/recogniser_data.h"

class CQxRecogniserIterator : public CQxObject {
 public:
  // Positions at the first pair.
  CQxRecogniserIterator(const CQxLexiconInterface& lexicon, CQxLanguageModelInterface& language_model);
  CQxString GetObjectType() const override { return "CQxRecogniserIterator"; }

  // Back to the first pair.
  void Reset();
  // 1 when both lexica are walked to their ends (GetValue must not be called then).
  int IsEndOfList() const;
  // The current pair; asks the language model for the word's unigram penalty.
  const CQxRecogniserData& GetValue();
  CQxRecogniserIterator& operator++();

 private:
  // Moves from the current position to the next existing pair (or to the end).
  void Settle();
  template <class LexIter>
  bool SettleOn(LexIter& words);

  CQxLanguageModelInterface* m_language_model;
  CQxUserLexIter m_user_words;
  CQxShortLexIter m_short_words;
  bool m_short_not_started = true;
  uint16_t m_variant = 0;
  CQxRecogniserData m_data;
};

#endif  // RECOGNITION_CORE_RECOGNISER_ITERATOR_H
