/*
 * Extends the library's word-pair test to the word before an utterance and runs it over a path as
 * a cheap filter ahead of the full walk.
 */
#include "recognition/managers/grammar_language_model.h"

uint32_t CQxGrammarLanguageModel::IsValidTransition(uint32_t a, uint32_t b) const {
  if (m_artificial_begin != 0 && a == m_artificial_begin && IsValidTerminal(b)) return IsFirstTerminal(b);
  return CQxExtendedGrammar::IsValidTransition(a, b);
}

uint32_t CQxGrammarLanguageModel::IsValidPath(const CQxGrammarIDList& ids, uint32_t* key) const {
  *key = 0;
  // Starting here puts the first id through the sentence-beginning test when an artificial begin
  // is set.
  uint32_t previous = m_artificial_begin;
  for (unsigned long i = 0; i < ids.Length(); ++i) {
    const uint32_t id = ids[static_cast<long>(i)];
    if (!IsValidTransition(previous, id)) return 0;
    previous = id;
  }
  return IsValid(ids, key);
}
