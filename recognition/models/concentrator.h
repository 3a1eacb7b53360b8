// CQxConcentrator: the language model the recognizer consults. Mixes the initial, user and
// short-term models of a context by linear interpolation with weights and answers in penalties. An
// event only the initial model knows costs its stored penalty plus the penalty offset (the same as
// scaling its probability by the initial weight), so the common case needs no logarithm. It has no
// container: Save and Load return 2031.
#ifndef RECOGNITION_MODELS_CONCENTRATOR_H
#define RECOGNITION_MODELS_CONCENTRATOR_H

#include <cstdint>

#include "containers/ptr_list.h"
#include "platform/basalk/qx_string.h"
#include "recognition/models/interpolator.h"
#include "recognition/models/language_model.h"
#include "recognition/models/log_language_model.h"
#include "recognition/models/weight_calculator.h"

// How far the sum of weights given to SetWeights may lie from 1 (0.7 + 0.2 + 0.1 is not exactly 1
// in double arithmetic).
inline constexpr double kQxWeightSumTolerance = 1e-9;

class CQxConcentrator : public CQxLanguageModel {
 public:
  // models: the initial (a CQxLogLanguageModel), user and short-term model, not owned; [first, last]
  // the short-term lexicon's ids. Calculates the automatic weights.
  CQxConcentrator(const CQxPtrList<CQxLanguageModel*>& models, uint16_t first, uint16_t last);
  ~CQxConcentrator() override;
  CQxString GetObjectType() const override { return "CQxConcentrator"; }

  CQxBigramValue GetNgram(uint16_t a, uint16_t b) const override { return 0; }
  CQxUnigramValue GetNgram(uint16_t w) const override { return kQxEmptyUnigramValue; }
  uint16_t GetPenalty(uint16_t w) const override;
  uint16_t GetPenalty(uint16_t a, uint16_t b) const override { return GetBigramPenalty(a, b); }
  double GetProbability(uint16_t a, uint16_t b) const override { return ConvertLogToProb(GetPenalty(a, b)); }
  double GetProbability(uint16_t w) const override { return ConvertLogToProb(GetPenalty(w)); }
  CQxAbstractNgramContainer* GetNgramContainer() override { return nullptr; }

  // Penalty of b after a.
  uint16_t GetBigramPenalty(uint16_t a, uint16_t b) const;
  // The automatic weights again (after the user model learned). Returns 0.
  long Calculate();
  // Fixed weights (initial, user, short-term) whose sum lies within kQxWeightSumTolerance of 1;
  // otherwise 2200 and nothing changes. An initial weight of 0 sets the maximal penalty to 2500.
  long SetWeights(const double weights[kQxNumberOfWeights]);
  // Takes effect at the next Calculate.
  void SetWeightFunctionConstants(uint32_t saturation_count, double maximal_user_weight) {
    m_calculator.SetWeightFunctionConstants(saturation_count, maximal_user_weight);
  }
  const double* GetWeights() const { return m_interpolator.GetWeights(); }
  // The calculator's offset, truncated.
  uint32_t GetPenaltyOffset() const { return m_offset; }
  uint32_t IsAutomatic() const { return m_automatic; }

 private:
  void TakeWeights(const double* weights);

  const CQxLogLanguageModel* m_initial;
  CQxLanguageModel* m_user;
  CQxLanguageModel* m_short_term;
  CQxWeightCalculator m_calculator;
  CQxInterpolator m_interpolator;
  uint16_t m_first;
  uint16_t m_last;
  uint32_t m_offset = 0;
  uint32_t m_automatic = 1;
};

#endif  // RECOGNITION_MODELS_CONCENTRATOR_H
