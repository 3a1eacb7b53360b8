/*
 * Looks up each result word's text and flags by id and joins them with its times, in the path
 * itself or in a separate list.
 */
#include "recognition/core/result_graphemizer.h"

CQxWord CQxResultGraphemizer::Spell(const CQxResultWord& word) const {
  CQxString spelling;
  uint32_t flags = 0;
  try {
    spelling = m_lexicon->GetGrapheme(word.GetWordID()).Text();
    flags = m_lexicon->GetFlags(word.GetWordID());
  } catch (const CQxWarningException& e) {
    // Other warnings go on to the caller. Both values are reset because GetFlags may throw after
    // spelling is set.
    if (e.GetErrorCode() != LEX_ID_INVALID) throw;
    spelling = CQxString();
    flags = 0;
  }
  return CQxWord(spelling, word.GetStartTime(), word.GetEndTime(), flags);
}

void CQxResultGraphemizer::SetGraphemes(CQxResultWordPath& path) const {
  for (unsigned long i = 0; i < path.Length(); ++i) path[i].GetWord() = Spell(path[i]);
}

void CQxResultGraphemizer::CreateWordList(CQxWordList& list, const CQxResultWordPath& path) const {
  for (unsigned long i = 0; i < path.Length(); ++i) list.Append(Spell(path[i]));
}
