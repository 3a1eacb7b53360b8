/*
 * Estimates probabilities from counts by taking a discount off each seen event and spreading the
 * freed mass. The look-ups by id fetch counts and pass them to GetUniProb and GetBiProb, which
 * rely on the discounts and beta in the summary; beta must therefore be recalculated when the
 * unigram discount or the counts change.
 */
#include "recognition/models/count_language_model.h"

#include <algorithm>

double CQxCountLanguageModel::GetProbability(uint16_t w) const {
  return GetUniProb(CheckIndex(w) ? GetNgram(w) : kQxEmptyUnigramValue);
}

double CQxCountLanguageModel::GetProbability(uint16_t a, uint16_t b) const {
  CQxUnigramValue value_a, value_b;
  CQxBigramValue ab;
  if (CheckIndex(b)) {
    if (CheckIndex(a)) {
      ab = GetNgram(a, b);
      value_a = GetNgram(a);
    }
    value_b = GetNgram(b);
  }
  return GetBiProb(value_a, value_b, ab);
}

double CQxCountLanguageModel::GetUniProb(const CQxUnigramValue& w) const {
  double c = w.Count();
  if (c == 0) return 0.0;
  const CQxLMSummary& s = Summary();
  double n = s.GetUnigramCountSum();
  double beta = s.GetBeta();
  double du = s.GetUnigramDiscountValue();
  double spread = beta != 0.0 ? beta / (n * s.GetNumberUnigrams()) : 0.0;
  // With beta 20, N 100, U 10 and Du 2.5 the spread is 0.02: count 3 gives 0.02 + 0.5 / 100 =
  // 0.025, count 2 just 0.02.
  return c >= du ? spread + (c - du) / n : spread;
}

double CQxCountLanguageModel::GetBiProb(const CQxUnigramValue& a, const CQxUnigramValue& b,
                                        const CQxBigramValue& ab) const {
  if (b.Count() == 0) return 0.0;
  double p = GetUniProb(b);
  // Without bigrams after a, b's unigram probability stands; this also avoids dividing by a zero
  // count of a.
  if (a.BiNum() == 0) return p;
  double c = a.Count(), s = a.BiSize(), m = a.BiNum(), k = ab.Count();
  double db = Summary().GetBigramDiscountValue();
  // Example: c 10, s 2, m 8, db 0.8, p 0.1 give 0.1 x 3.6 = 0.36; k = 5 then yields 4.56 / 10 =
  // 0.456, k = 0 yields 0.036.
  double unigram_mass = p * (s * db - m + c);
  return k != 0 ? (unigram_mass - db + k) / c : unigram_mass / c;
}

long CQxCountLanguageModel::InitializeSummary() {
  long result = CQxLanguageModel::InitializeSummary();
  if (result != 0) return result;
  Summary().SetUnigramDiscountValue(0.0);
  CalculateBeta();
  return 0;
}

void CQxCountLanguageModel::CalculateBeta() {
  double du = Summary().GetUnigramDiscountValue();
  double beta = 0.0;
  if (du != 0.0) {
    // The 32-bit counter can pass 65535, so the loop ends even for the largest 16-bit id.
    for (uint32_t w = 0; w <= Summary().GetLmSize(); ++w) {
      uint32_t count = GetNgram(static_cast<uint16_t>(w)).Count();
      if (count != 0) beta += std::min<double>(count, du);
    }
  }
  Summary().SetBeta(beta);
}
