/*
 * Turns the amount of text the user model has learned into mixing weights that add up to 1, and
 * refreshes the penalty offset with each change of the weights.
 */
#include "recognition/models/weight_calculator.h"

#include <cmath>

CQxWeightCalculator::CQxWeightCalculator(const CQxPtrList<CQxLanguageModel*>& models) : m_models(models) {}

CQxWeightCalculator::~CQxWeightCalculator() = default;

void CQxWeightCalculator::DeriveOffset() {
  m_penalty_offset = m_weights[0] > 0.0 ? -kQxPenaltyScale * std::log(m_weights[0]) : kQxDefaultMaximalPenalty;
}

long CQxWeightCalculator::CalculateWeights() {
  const double short_term = m_weights[2];
  if (m_models.Get(0)->GetSummary()->GetNumberUnigrams() == 0) {
    m_weights[0] = 0.0;
    m_weights[1] = 1.0 - short_term;
  } else {
    double n = m_models.Get(1)->GetSummary()->GetUnigramCountSum();
    // With the default constants and a sum of 8,192, u is 0.35; a short-term weight of 0.1 then
    // gives 0.585 and 0.315, and an offset of about 64.
    double u = n > m_saturation_count ? m_maximal_user_weight : m_maximal_user_weight / m_saturation_count * n;
    m_weights[0] = (1.0 - u) * (1.0 - short_term);
    m_weights[1] = u * (1.0 - short_term);
  }
  DeriveOffset();
  return 0;
}

void CQxWeightCalculator::SetWeights(const double weights[kQxNumberOfWeights]) {
  for (int i = 0; i < kQxNumberOfWeights; ++i) m_weights[i] = weights[i];
  DeriveOffset();
}

void CQxWeightCalculator::SetWeightFunctionConstants(uint32_t saturation_count, double maximal_user_weight) {
  // New constants take effect at the next CalculateWeights; the present weights stay.
  if (saturation_count != 0) m_saturation_count = saturation_count;
  if (maximal_user_weight > 0.0 && maximal_user_weight < 1.0) m_maximal_user_weight = maximal_user_weight;
}
