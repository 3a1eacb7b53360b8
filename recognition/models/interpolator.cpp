/*
 * Limits the number of weights to kQxNumberOfWeights and copies that many; unused entries stay
 * 0.0.
 */
#include "recognition/models/interpolator.h"

#include <algorithm>

CQxInterpolator::CQxInterpolator(uint32_t number_of_models)
    : m_number(std::min<uint32_t>(number_of_models, kQxNumberOfWeights)) {}

CQxInterpolator::~CQxInterpolator() = default;

void CQxInterpolator::SetWeights(const double* weights) {
  for (uint32_t i = 0; i < m_number; ++i) m_weights[i] = weights[i];
}
