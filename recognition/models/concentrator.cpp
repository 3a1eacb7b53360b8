/*
 * Answers penalty look-ups from three models mixed under one set of weights. The weights come from
 * the calculator or from SetWeights, and both routes end in TakeWeights, which keeps the
 * interpolator and the penalty offset in step. Look-ups read that state: a word counted by the
 * initial model alone takes its stored penalty plus the offset, while other known words are
 * interpolated as probabilities and converted back.
 */
#include "recognition/models/concentrator.h"

#include <cassert>
#include <cmath>

CQxConcentrator::CQxConcentrator(const CQxPtrList<CQxLanguageModel*>& models, uint16_t first, uint16_t last)
    : m_initial(dynamic_cast<const CQxLogLanguageModel*>(models.Get(0))),
      m_user(models.Get(1)),
      m_short_term(models.Get(2)),
      m_calculator(models),
      m_interpolator(models.Length()),
      m_first(first),
      m_last(last) {
  assert(models.Length() == 3 && m_initial != nullptr);
  Calculate();
  // Needs the weights Calculate has just set. The maximal penalty is the initial model's penalty
  // for id 0 plus the cost of its weight; a weight of 0 has no finite logarithm and adds nothing.
  double initial_weight = m_calculator.GetWeights()[0];
  uint32_t extra = initial_weight != 0.0 ? static_cast<uint32_t>(-kQxPenaltyScale * std::log(initial_weight)) : 0;
  SetMaximalPenalty(QxAddPenalties(m_initial->GetPenalty(0), extra));
}

CQxConcentrator::~CQxConcentrator() = default;

void CQxConcentrator::TakeWeights(const double* weights) {
  m_interpolator.SetWeights(weights);
  double offset = m_calculator.GetPenaltyOffset();
  // Large offsets stop at 65535, and a NaN fails the comparison and ends there too; 69.9 becomes
  // 69.
  m_offset = offset < 65535.0 ? static_cast<uint32_t>(offset) : 65535u;
}

long CQxConcentrator::Calculate() {
  long result = m_calculator.CalculateWeights();
  if (result == 0) TakeWeights(m_calculator.GetWeights());
  return result;
}

long CQxConcentrator::SetWeights(const double weights[kQxNumberOfWeights]) {
  double sum = 0.0 + weights[0] + weights[1] + weights[2];
  // Negated so that a NaN sum is refused as well, before any member changes.
  if (!(std::fabs(sum - 1.0) <= kQxWeightSumTolerance)) return LM_WEIGHTS_NOT_ONE;
  m_automatic = 0;
  if (weights[0] == 0.0) SetMaximalPenalty(kQxDefaultMaximalPenalty);
  // Must precede TakeWeights, which reads the offset back from the calculator.
  m_calculator.SetWeights(weights);
  TakeWeights(weights);
  return 0;
}

uint16_t CQxConcentrator::GetPenalty(uint16_t w) const {
  CQxUnigramValue initial = m_initial->GetNgram(w), user = m_user->GetNgram(w), short_term = m_short_term->GetNgram(w);
  if (initial.Count() != 0 && user.Count() == 0 && short_term.Count() == 0) {
    return QxAddPenalties(initial.Count(), m_offset);
  }
  const double p[kQxNumberOfWeights] = {m_initial->GetUniProb(initial), m_user->GetUniProb(user),
                                        m_short_term->GetUniProb(short_term)};
  return ConvertProbToLog(m_interpolator.Interpolate(p));
}

uint16_t CQxConcentrator::GetBigramPenalty(uint16_t a, uint16_t b) const {
  // Ids of the short-term lexicon are judged by the short-term model alone, scaled by its weight.
  if (b >= m_first && b <= m_last) {
    const double p[kQxNumberOfWeights] = {0.0, 0.0, m_short_term->GetProbability(a, b)};
    return ConvertProbToLog(m_interpolator.Interpolate(p));
  }
  CQxUnigramValue initial_b = m_initial->GetNgram(b), user_b = m_user->GetNgram(b);
  if (initial_b.Count() == 0 && user_b.Count() == 0) return GetMaximalPenalty();
  CQxUnigramValue initial_a = m_initial->GetNgram(a);
  CQxBigramValue initial_ab = m_initial->GetNgram(a, b);
  // The check above leaves b known to the initial model here, so its penalty can be used without a
  // logarithm.
  if (user_b.Count() == 0) return QxAddPenalties(m_initial->GetBiPenalty(initial_a, initial_b, initial_ab), m_offset);
  const double p[kQxNumberOfWeights] = {
      initial_b.Count() != 0 ? m_initial->GetBiProb(initial_a, initial_b, initial_ab) : 0.0,
      m_user->GetBiProb(m_user->GetNgram(a), user_b, m_user->GetNgram(a, b)), 0.0};
  return ConvertProbToLog(m_interpolator.Interpolate(p));
}
