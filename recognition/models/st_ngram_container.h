// CQxSTNgramContainer: the unigram counts of the short-term model over the contiguous id range of the
// short-term lexicon (element i holds word first + i). It keeps no bigrams. Streaming and sessions are
// the user container's; the range is not stored and is set again with SetCtxtRange after loading.
#ifndef RECOGNITION_MODELS_ST_NGRAM_CONTAINER_H
#define RECOGNITION_MODELS_ST_NGRAM_CONTAINER_H

#include "containers/chunk_scalar_value_list.h"
#include "recognition/models/lm_summary.h"
#include "recognition/models/user_ngram_container.h"

class CQxSTNgramContainer : public CQxUserNgramContainer {
 public:
  CQxSTNgramContainer() = default;
  ~CQxSTNgramContainer() override;

  // The value of a word of the range, else the empty value.
  CQxUnigramValue GetNgram(uint16_t id) const override;
  // Always 0.
  CQxBigramValue GetNgram(uint16_t id1, uint16_t id2) const override { return 0; }
  // 2000 outside the range, else adds the count. Bigrams are refused with 2020.
  long AddNgram(CQxUnigram& unigram) override;
  long AddNgram(CQxBigram& bigram, uint32_t append) override { return LM_BIGRAM_TO_SHORT_TERM; }
  // Resets the word's element and takes its count out of the summary. 2000 outside the range.
  virtual long DeleteUnigram(uint16_t id, CQxLMSummary& summary);
  // DeleteUnigram for each id until one fails; 2110 for an empty list, 2010 above 400,000 ids.
  virtual long DeleteNgram(CQxChunkScalarValueList<unsigned short> ids, CQxLMSummary& summary);

  // Stores the range (inclusive) and sizes the table to it: 0; 2000 when last < first; 1002 when the
  // table cannot be sized.
  long SetCtxtRange(uint16_t first, uint16_t last);
  uint16_t GetFirst() const { return m_first; }
  uint16_t GetLast() const { return m_last; }

 private:
  // The element of a word of the range; null outside it (or past a table loaded shorter).
  CQxUnigramElem* ElementOf(uint16_t id);
  const CQxUnigramElem* ElementOf(uint16_t id) const;

  uint16_t m_first = 0;
  uint16_t m_last = 0;
};

#endif  // RECOGNITION_MODELS_ST_NGRAM_CONTAINER_H
