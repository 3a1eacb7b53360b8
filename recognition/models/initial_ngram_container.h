// CQxInitialNgramContainer: the tables of the initial (background) model over small unigram
// elements, which hold penalties: unigram penalty (count), back-off penalty (bigram number), bigram
// penalty (bigram count). File part: a list of 6-byte CQxUnigramSmallValue records (whatever the
// file version), then the bigram list.
#ifndef RECOGNITION_MODELS_INITIAL_NGRAM_CONTAINER_H
#define RECOGNITION_MODELS_INITIAL_NGRAM_CONTAINER_H

#include "recognition/models/base_ngram_container.h"

class CQxInitialNgramContainer : public CQxBaseNgramContainer<CQxUnigramSmallElem> {
 public:
  ~CQxInitialNgramContainer() override;
  long SaveUnigrams(std::ostream& out) const override { return WriteUnigramList<CQxUnigramSmallValue>(out); }
  long LoadUnigrams(std::istream& in) override { return ReadUnigramList<CQxUnigramSmallValue>(in); }
};

#endif  // RECOGNITION_MODELS_INITIAL_NGRAM_CONTAINER_H
