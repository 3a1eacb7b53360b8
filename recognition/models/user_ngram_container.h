// CQxUserNgramContainer: the n-gram tables of a user model. Counts only grow; new bigrams wait in a
// session list (sorted, no duplicates) and are merged into the bigram table in one pass when the
// session finishes; bigram counts above 64,511 are kept in a table of at most 1,024 32-bit counts,
// referred to from the 16-bit element by a code with the top six bits set (0xFC00 | position).
// File part (after the summary): unigram list (version 1: 6-byte CQxUnigramSmallValue, else 10-byte
// CQxUnigramValue), bigram list, and from version 3 the large-count list (u32 each).
#ifndef RECOGNITION_MODELS_USER_NGRAM_CONTAINER_H
#define RECOGNITION_MODELS_USER_NGRAM_CONTAINER_H

#include "containers/bigram_search.h"
#include "containers/chunk_scalar_value_list.h"
#include "containers/lm_chunk_scalar_value_list.h"
#include "recognition/models/base_ngram_container.h"

// Largest count a bigram element holds itself; codes from 0xFC00 on refer to the large counts.
inline constexpr uint32_t kQxMaxSmallBigramCount = 64511;
inline constexpr uint16_t kQxLargeCountCode = 0xFC00;

class CQxUserNgramContainer : public CQxBaseNgramContainer<CQxUnigramElem> {
 public:
  CQxUserNgramContainer();
  ~CQxUserNgramContainer() override;

  // As the base, with large counts resolved.
  CQxBigramValue GetNgram(uint16_t id1, uint16_t id2) const override;
  CQxUnigramValue GetNgram(uint16_t id) const override { return CQxBaseNgramContainer::GetNgram(id); }
  CQxBigram NextBigram() override;
  // Adds the count to a known bigram at once; a new one waits in the session list. With append set,
  // appends to the table (fresh models only; the caller calls InitBigramIndexes(0) at the end); a
  // count above 64,511 is then stored as a large count and `bigram` receives its code.
  // Returns 0, 2000 (an id past the unigram table) or 2070 (history with count 0).
  long AddNgram(CQxBigram& bigram, uint32_t append) override;
  // Adds the count to a known word; a new word grows the table.
  long AddNgram(CQxUnigram& unigram) override;
  long SaveUnigrams(std::ostream& out) const override;
  long LoadUnigrams(std::istream& in) override;
  long SaveBigrams(std::ostream& out) const override;
  long LoadBigrams(std::istream& in) override;

  CQxUserNgramContainer& operator=(const CQxUserNgramContainer& other);
  // Empties the session list. Returns 0.
  virtual long StartSession();
  // Merges the session's bigrams (one reallocation, each old element moved at most once); *merged
  // receives their number. 2080 (more than 1,000,000 pending) and 2050 (table would pass 3,000,000)
  // change nothing.
  virtual long FinishSession(uint32_t& merged);

  // Stores v (above 64,511): reuses the entry of old code o when it is a reference, else appends
  // a new entry while there is room, else v becomes 64,511. v receives the code.
  void StoreLargeCount(uint32_t& v, uint16_t o);
  // The large count a reference refers to; c itself when it refers to nothing.
  uint32_t LookUpLargeCount(uint16_t c) const;
  uint32_t NumberOfPendingBigrams() const { return m_session.Len(); }

 protected:
  static bool IsReference(uint32_t code) { return (code & kQxLargeCountCode) == kQxLargeCountCode; }
  uint32_t RealCount(uint32_t code) const { return IsReference(code) ? LookUpLargeCount(static_cast<uint16_t>(code)) : code; }

  CQxLMChunkScalarValueList<CQxTempBigram> m_session;
  CQxBigramSearch<CQxTempBigram> m_search;
  CQxChunkScalarValueList<unsigned long> m_large_counts;
};

#endif  // RECOGNITION_MODELS_USER_NGRAM_CONTAINER_H
