// CQxInitialConcentrator: what an outside model builder hands over to an initial language model: a
// summary and an initial n-gram container filled with penalties. This system builds no initial models
// itself; it only takes one over (CQxLogLanguageModel::operator=).
#ifndef RECOGNITION_MODELS_INITIAL_CONCENTRATOR_H
#define RECOGNITION_MODELS_INITIAL_CONCENTRATOR_H

#include "platform/basalk/object.h"
#include "recognition/models/initial_ngram_container.h"
#include "recognition/models/lm_summary.h"

class CQxInitialConcentrator : public CQxObject {
 public:
  CQxLMSummary& Summary() { return m_summary; }
  const CQxLMSummary& Summary() const { return m_summary; }
  CQxInitialNgramContainer& Container() { return m_container; }
  const CQxInitialNgramContainer& Container() const { return m_container; }

 private:
  CQxLMSummary m_summary;
  CQxInitialNgramContainer m_container;
};

#endif  // RECOGNITION_MODELS_INITIAL_CONCENTRATOR_H
