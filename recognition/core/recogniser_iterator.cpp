/*
 * Walks two lexica as one sequence, with m_short_not_started telling which is current and
 * m_variant the position within the word. Reset and operator++ both end in Settle, so between
 * calls the iterator stands on an existing pair or at the end.
 */
#include "recognition/core/recogniser_iterator.h"

CQxRecogniserIterator::CQxRecogniserIterator(const CQxLexiconInterface& lexicon,
                                             CQxLanguageModelInterface& language_model)
    : m_language_model(&language_model), m_user_words(lexicon.GetUserLexicon()),
      m_short_words(lexicon.GetSTLexicon()) {
  Reset();
}

void CQxRecogniserIterator::Reset() {
  m_user_words.Reset();
  m_short_words.Reset();
  m_short_not_started = true;
  m_variant = 0;
  Settle();
}

int CQxRecogniserIterator::IsEndOfList() const {
  return !m_short_not_started && !m_short_words.IsValid() ? 1 : 0;
}

// True when words stands on a word that has variant m_variant; otherwise moves words on until it
// does or ends (false at the end).
template <class LexIter>
bool CQxRecogniserIterator::SettleOn(LexIter& words) {
  // Stepping past the last variant moves on here: with 2 variants, m_variant = 2 fails the test
  // and the next word starts at 0.
  for (; words.IsValid(); ++words, m_variant = 0) {
    if (m_variant < words.NumberVariants()) return true;
  }
  return false;
}

void CQxRecogniserIterator::Settle() {
  if (m_short_not_started) {
    if (SettleOn(m_user_words)) return;
    m_short_not_started = false;
    m_variant = 0;
  }
  SettleOn(m_short_words);
}

CQxRecogniserIterator& CQxRecogniserIterator::operator++() {
  ++m_variant;
  Settle();
  return *this;
}

// The result lives in m_data, so the next call overwrites what an earlier reference shows.
const CQxRecogniserData& CQxRecogniserIterator::GetValue() {
  CQxPhonemeSequence phonemes;
  uint16_t id = 0;
  if (m_short_not_started) {
    id = *m_user_words;
    m_user_words(phonemes, m_variant);
  } else {
    id = *m_short_words;
    m_short_words(phonemes, m_variant);
  }
  m_data = CQxRecogniserData(id, m_language_model->GetUnigramPenalty(id), m_variant, phonemes);
  return m_data;
}
