// CQxShortTermLanguageModel: counts the words of the short-term lexicon (the words added during the
// current work) and answers with their relative frequencies; it keeps no bigrams. Its id range is
// set with SetCtxtRange (also after loading: the file does not hold it).
#ifndef RECOGNITION_MODELS_SHORT_TERM_LANGUAGE_MODEL_H
#define RECOGNITION_MODELS_SHORT_TERM_LANGUAGE_MODEL_H

#include <memory>

#include "platform/basalk/qx_string.h"
#include "recognition/models/count_language_model.h"
#include "recognition/models/st_ngram_container.h"

class CQxShortTermLanguageModel : public CQxCountLanguageModel {
 public:
  CQxShortTermLanguageModel();
  ~CQxShortTermLanguageModel() override;
  CQxString GetObjectType() const override { return "CQxShortTermLanguageModel"; }
  using CQxCountLanguageModel::GetPenalty;
  using CQxCountLanguageModel::GetProbability;

  CQxUnigramValue GetNgram(uint16_t w) const override { return m_container->GetNgram(w); }
  CQxBigramValue GetNgram(uint16_t a, uint16_t b) const override { return 0; }
  // b's relative frequency, whatever a is.
  double GetProbability(uint16_t a, uint16_t b) const override {
    return GetBiProb(m_container->GetNgram(a), m_container->GetNgram(b), 0);
  }
  uint16_t GetPenalty(uint16_t a, uint16_t b) const override { return ConvertProbToLog(GetProbability(a, b)); }
  CQxAbstractNgramContainer* GetNgramContainer() override { return m_container.get(); }
  // Adds to w's count; 2000 outside the range.
  long IncreaseUnigramCount(uint16_t w, uint32_t count) override;
  // Always 2020.
  long IncreaseBigramCount(uint16_t a, uint16_t b, uint32_t count) override { return LM_BIGRAM_TO_SHORT_TERM; }

  // 2000 when last < first; otherwise the summary's smallest and largest become the range and the
  // container's result is returned.
  long SetCtxtRange(uint16_t first, uint16_t last);
  CQxSTNgramContainer& GetContainer() { return *m_container; }

 private:
  std::unique_ptr<CQxSTNgramContainer> m_container;
};

#endif  // RECOGNITION_MODELS_SHORT_TERM_LANGUAGE_MODEL_H
