// CQxInterpolator: holds the weights in force and forms the weighted sum of the models'
// probabilities for the concentrator.
#ifndef RECOGNITION_MODELS_INTERPOLATOR_H
#define RECOGNITION_MODELS_INTERPOLATOR_H

#include <cstdint>

#include "platform/basalk/object.h"
#include "recognition/models/weight_calculator.h"

class CQxInterpolator : public CQxObject {
 public:
  // number_of_models: how many weights are used (at most 3).
  explicit CQxInterpolator(uint32_t number_of_models);
  ~CQxInterpolator() override;

  // Sum of weight_i x p_i over the models.
  virtual double Interpolate(const double* probabilities) const {
    double sum = 0.0;
    for (uint32_t i = 0; i < m_number; ++i) sum += m_weights[i] * probabilities[i];
    return sum;
  }
  // Takes the first n of the given weights.
  void SetWeights(const double* weights);
  const double* GetWeights() const { return m_weights; }

 private:
  double m_weights[kQxNumberOfWeights] = {0.0, 0.0, 0.0};
  uint32_t m_number;
};

#endif  // RECOGNITION_MODELS_INTERPOLATOR_H
