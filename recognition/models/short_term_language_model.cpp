/*
 * Passes word counts and the id range to the short-term container and keeps the model's summary in
 * step with them.
 */
#include "recognition/models/short_term_language_model.h"

CQxShortTermLanguageModel::CQxShortTermLanguageModel() : m_container(new CQxSTNgramContainer) {}

CQxShortTermLanguageModel::~CQxShortTermLanguageModel() = default;

long CQxShortTermLanguageModel::IncreaseUnigramCount(uint16_t w, uint32_t count) {
  // Read before adding, because afterwards a word new to the model could not be told from one
  // already counted.
  uint32_t old_count = m_container->GetNgram(w).Count();
  CQxUnigram unigram(w, count);
  long result = m_container->AddNgram(unigram);
  if (result != 0) return result;
  CQxLMSummary& s = Summary();
  s.SetUnigramCountSum(s.GetUnigramCountSum() + count);
  if (old_count == 0) s.SetNumberUnigrams(s.GetNumberUnigrams() + 1);
  return 0;
}

long CQxShortTermLanguageModel::SetCtxtRange(uint16_t first, uint16_t last) {
  if (last < first) return LM_ID_OUT_OF_TABLE;
  Summary().SetSmallest(first);
  Summary().SetLargest(last);
  return m_container->SetCtxtRange(first, last);
}
