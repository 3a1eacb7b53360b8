// CQxLogLanguageModel: the initial (background) model of a context, a back-off bigram model read from
// its file that stores penalties instead of counts. Most look-ups read a stored penalty; an unstored
// bigram costs the second word's penalty plus the history's back-off penalty (sums saturate at
// 65,535). The maximal penalty is the largest stored unigram penalty (2500 when none is stored).
// File: summary, then the initial container's part (initial_ngram_container.h).
#ifndef RECOGNITION_MODELS_LOG_LANGUAGE_MODEL_H
#define RECOGNITION_MODELS_LOG_LANGUAGE_MODEL_H

#include <memory>

#include "containers/chunk_scalar_value_list.h"
#include "platform/basalk/qx_string.h"
#include "recognition/models/initial_concentrator.h"
#include "recognition/models/initial_ngram_container.h"
#include "recognition/models/language_model.h"

class CQxLogLanguageModel : public CQxLanguageModel {
 public:
  CQxLogLanguageModel();
  ~CQxLogLanguageModel() override;
  CQxString GetObjectType() const override { return "CQxLogLanguageModel"; }

  CQxBigramValue GetNgram(uint16_t a, uint16_t b) const override { return m_container->GetNgram(a, b); }
  CQxUnigramValue GetNgram(uint16_t w) const override { return m_container->GetNgram(w); }
  CQxBigram NextBigram() override { return m_container->NextBigram(); }
  void ResetIterator() override { m_container->ResetIterator(0); }
  // The stored penalty; the maximal penalty outside [smallest, largest] or when none is stored.
  uint16_t GetPenalty(uint16_t w) const override;
  // The stored bigram penalty, else GetBiPenalty; the maximal penalty when b is outside the range.
  uint16_t GetPenalty(uint16_t a, uint16_t b) const override;
  double GetProbability(uint16_t a, uint16_t b) const override { return ConvertLogToProb(GetPenalty(a, b)); }
  double GetProbability(uint16_t w) const override { return ConvertLogToProb(GetPenalty(w)); }
  double GetUniProb(const CQxUnigramValue& w) const override { return ConvertLogToProb(GetUniPenalty(w)); }
  double GetBiProb(const CQxUnigramValue& a, const CQxUnigramValue& b, const CQxBigramValue& ab) const override {
    return ConvertLogToProb(GetBiPenalty(a, b, ab));
  }
  CQxAbstractNgramContainer* GetNgramContainer() override { return m_container.get(); }
  // Discounts 2.5 and 0.8, smallest 0, largest = LM size, maximal penalty = the largest stored
  // unigram penalty (kept at 2500 when none is stored).
  long InitializeSummary() override;

  // Takes over a model built outside, then recomputes indexes and summary.
  virtual CQxLogLanguageModel& operator=(const CQxInitialConcentrator& built);
  // Deep copy: summary, maximal penalty and container.
  virtual CQxLogLanguageModel& operator=(const CQxLogLanguageModel& other);
  // Removes the listed words and renormalises what remains (unigrams, each history's bigrams and
  // back-off penalties). Ids above the largest id are ignored. 1002 or a container result; the model
  // is unchanged on failure.
  virtual long DeleteNgram(CQxChunkScalarValueList<unsigned short>& ids);

  // w's stored penalty, or the maximal penalty when it is 0.
  uint16_t GetUniPenalty(const CQxUnigramValue& w) const {
    return w.Count() != 0 ? static_cast<uint16_t>(w.Count()) : GetMaximalPenalty();
  }
  // k when stored; else b's penalty plus a's back-off penalty (when a has one); the maximal penalty
  // when b has no penalty.
  uint16_t GetBiPenalty(const CQxUnigramValue& a, const CQxUnigramValue& b, const CQxBigramValue& ab) const {
    if (b.Count() == 0) return GetMaximalPenalty();
    if (a.BiNum() == 0) return static_cast<uint16_t>(b.Count());
    return ab.Count() != 0 ? static_cast<uint16_t>(ab.Count()) : QxAddPenalties(b.Count(), a.BiNum());
  }

 private:
  std::unique_ptr<CQxInitialNgramContainer> m_container;
};

#endif  // RECOGNITION_MODELS_LOG_LANGUAGE_MODEL_H
