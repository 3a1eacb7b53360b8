// CQxWeightCalculator: decides the weights with which the concentrator mixes the initial, user and
// short-term models (by default from how much the user model has learned) and keeps the penalty
// offset of the initial model: -120 x ln (initial weight), or 2500 when that weight is 0.
#ifndef RECOGNITION_MODELS_WEIGHT_CALCULATOR_H
#define RECOGNITION_MODELS_WEIGHT_CALCULATOR_H

#include <cstdint>

#include "containers/ptr_list.h"
#include "platform/basalk/object.h"
#include "recognition/models/language_model.h"

inline constexpr int kQxNumberOfWeights = 3;

class CQxWeightCalculator : public CQxObject {
 public:
  // models: element 0 the initial model, element 1 the user model (the list is copied, the models
  // are not owned).
  explicit CQxWeightCalculator(const CQxPtrList<CQxLanguageModel*>& models);
  ~CQxWeightCalculator() override;

  // The automatic weights: the user weight grows linearly with the user model's unigram count sum
  // up to the maximal user weight at the saturation count; the short-term weight stays. Returns 0.
  virtual long CalculateWeights();
  // Takes the three weights (initial, user, short-term) and derives the penalty offset.
  void SetWeights(const double weights[kQxNumberOfWeights]);
  // A saturation count of 0 is refused (it would make the weights NaN); the maximal user weight is
  // taken only strictly between 0 and 1.
  void SetWeightFunctionConstants(uint32_t saturation_count, double maximal_user_weight);

  const double* GetWeights() const { return m_weights; }
  double GetPenaltyOffset() const { return m_penalty_offset; }
  uint32_t GetSaturationCount() const { return m_saturation_count; }
  double GetMaximalUserWeight() const { return m_maximal_user_weight; }

 private:
  void DeriveOffset();

  double m_weights[kQxNumberOfWeights] = {0.5, 0.5, 0.1};
  CQxPtrList<CQxLanguageModel*> m_models;
  double m_penalty_offset = kQxDefaultMaximalPenalty;
  double m_maximal_user_weight = 0.7;
  uint32_t m_saturation_count = 16384;
};

#endif  // RECOGNITION_MODELS_WEIGHT_CALCULATOR_H
