/*
 * Keeps one unigram element per id of a contiguous range and finds it by subtracting the first id.
 * Reads, additions and deletions go through ElementOf, which tests both the range and the table
 * length. AddNgram leaves the summary to its caller, while DeleteUnigram corrects it itself.
 */
#include "recognition/models/st_ngram_container.h"

#include <new>

CQxSTNgramContainer::~CQxSTNgramContainer() { m_unigrams.Clear(); }

const CQxUnigramElem* CQxSTNgramContainer::ElementOf(uint16_t id) const {
  if (id < m_first || id > m_last) return nullptr;
  uint32_t at = id - m_first;
  return at < m_unigrams.Len() ? &m_unigrams.Elem(at) : nullptr;
}

CQxUnigramElem* CQxSTNgramContainer::ElementOf(uint16_t id) {
  return const_cast<CQxUnigramElem*>(static_cast<const CQxSTNgramContainer*>(this)->ElementOf(id));
}

CQxUnigramValue CQxSTNgramContainer::GetNgram(uint16_t id) const {
  const CQxUnigramElem* e = ElementOf(id);
  return e ? CQxUnigramValue(*e) : kQxEmptyUnigramValue;
}

long CQxSTNgramContainer::AddNgram(CQxUnigram& unigram) {
  CQxUnigramElem* e = ElementOf(unigram.EntryID());
  if (e == nullptr) return LM_ID_OUT_OF_TABLE;
  e->SetCount(e->Count() + unigram.Count());
  return 0;
}

long CQxSTNgramContainer::DeleteUnigram(uint16_t id, CQxLMSummary& summary) {
  CQxUnigramElem* e = ElementOf(id);
  if (e == nullptr) return LM_ID_OUT_OF_TABLE;
  // Only a nonzero count is taken out, so deleting a word twice changes the summary once.
  if (e->Count() != 0) {
    summary.SetUnigramCountSum(summary.GetUnigramCountSum() - e->Count());
    summary.SetNumberUnigrams(summary.GetNumberUnigrams() - 1);
  }
  e->Reset();
  return 0;
}

long CQxSTNgramContainer::DeleteNgram(CQxChunkScalarValueList<unsigned short> ids, CQxLMSummary& summary) {
  if (ids.Length() == 0) return LM_EMPTY_WORD_LIST;
  if (ids.Length() > kQxMaxWordsPerRequest) return LM_TOO_MANY_WORDS;
  for (uint32_t i = 0; i < ids.Length(); ++i) {
    long result = DeleteUnigram(ids.Get(i), summary);
    // Words deleted before the failing id stay deleted, and the summary already reflects them.
    if (result != 0) return result;
  }
  return 0;
}

long CQxSTNgramContainer::SetCtxtRange(uint16_t first, uint16_t last) {
  if (last < first) return LM_ID_OUT_OF_TABLE;
  m_first = first;
  m_last = last;
  try {
    // Both ends belong to the range: 100 to 109 needs 109 - 100 + 1 = 10 elements.
    m_unigrams.Reallocate(static_cast<unsigned long>(last - first) + 1);
  } catch (const std::bad_alloc&) {
    return LM_MEMORY_EXHAUSTED;
  }
  return 0;
}
