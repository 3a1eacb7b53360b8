/*
 * Appends delivered words to the document's result, and does nothing once the document is gone.
 */
#include "clients/dictalink/collected_data.h"

void CQxCollectedData::AddResult(const CQxWordList& words) {
  if (m_document == nullptr) return;
  CQxWordList& result = m_document->GetResult().GetCorrectedResult();
  for (unsigned long i = 0; i < words.Length(); ++i) result.Append(words[i]);
}
