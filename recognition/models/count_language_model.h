// CQxCountLanguageModel: base of the models estimated from counts (user, short-term, phoneme). Turns
// counts into probabilities by absolute discounting and interpolation with the unigram distribution;
// the counts themselves are kept by the derived model's container.
#ifndef RECOGNITION_MODELS_COUNT_LANGUAGE_MODEL_H
#define RECOGNITION_MODELS_COUNT_LANGUAGE_MODEL_H

#include "recognition/models/language_model.h"

class CQxCountLanguageModel : public CQxLanguageModel {
 public:
  // ConvertProbToLog of the virtual GetProbability, so a derived model's own probability is used.
  uint16_t GetPenalty(uint16_t a, uint16_t b) const override { return ConvertProbToLog(GetProbability(a, b)); }
  uint16_t GetPenalty(uint16_t w) const override { return ConvertProbToLog(GetProbability(w)); }
  // 0.0 for ids outside [smallest, largest].
  double GetProbability(uint16_t a, uint16_t b) const override;
  double GetProbability(uint16_t w) const override;
  // beta / (N x U) + max(c - Du, 0) / N; 0.0 for count 0.
  double GetUniProb(const CQxUnigramValue& w) const override;
  // Discounted bigram probability of b after a, interpolated with b's unigram probability.
  double GetBiProb(const CQxUnigramValue& a, const CQxUnigramValue& b, const CQxBigramValue& ab) const override;
  // The base's, then unigram discount 0.0 and CalculateBeta.
  long InitializeSummary() override;

  virtual long IncreaseUnigramCount(uint16_t w, uint32_t count) = 0;
  virtual long IncreaseBigramCount(uint16_t a, uint16_t b, uint32_t count) = 0;
  // beta = sum over the words with a count of min(count, Du); 0.0 when Du is 0.
  virtual void CalculateBeta();
};

#endif  // RECOGNITION_MODELS_COUNT_LANGUAGE_MODEL_H
