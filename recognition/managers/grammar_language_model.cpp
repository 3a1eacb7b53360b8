#include "recognition/managers/grammar_language_model.h"

#include <vector>

uint32_t CQxGrammarLanguageModel::IsValidTransition(uint32_t a, uint32_t b) const {
  if (m_artificial_begin != 0 && a == m_artificial_begin && IsValidTerminal(b)) return IsFirstTerminal(b);
  return CQxExtendedGrammar::IsValidTransition(a, b);
}

uint32_t CQxGrammarLanguageModel::IsValidPath(const CQxResultWord* word, uint32_t b) const {
  uint32_t next = b;
  for (const CQxResultWord* w = word; w != nullptr; w = w->GetBackPtr()) {
    if (!IsValidTransition(w->GetWordID(), next)) return 0;
    next = w->GetWordID();
  }
  const uint32_t starts = IsValidTransition(m_artificial_begin, next);
  if (!starts || word == nullptr) return starts;
  return IsValid(PathIds(word, b));
}

uint32_t CQxGrammarLanguageModel::PathKey(const CQxResultWord* word, uint32_t b) const {
  return StatesKey(PathIds(word, b));
}

CQxGrammarIDList CQxGrammarLanguageModel::PathIds(const CQxResultWord* word, uint32_t b) {
  std::vector<uint32_t> backwards;
  for (const CQxResultWord* w = word; w != nullptr; w = w->GetBackPtr()) backwards.push_back(w->GetWordID());
  CQxGrammarIDList ids;
  for (auto it = backwards.rbegin(); it != backwards.rend(); ++it) ids.Append(*it);
  ids.Append(b);
  return ids;
}
