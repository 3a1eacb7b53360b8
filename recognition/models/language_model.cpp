/*
 * Provides what the models share: conversion between penalties and probabilities, and storage as a
 * summary followed by the n-gram container. Saving and loading reach the container through a
 * virtual call, so a model without one gets an error code. The stream operators wrap the two and
 * turn a non-zero code into an exception.
 */
#include "recognition/models/language_model.h"

#include <cmath>
#include <istream>
#include <new>
#include <ostream>

#include "platform/basalk/exceptions.h"
#include "recognition/models/lm_codes.h"

CQxLanguageModel::CQxLanguageModel() {
  m_summary.SetUnigramDiscountValue(0.0);
  m_summary.SetBigramDiscountValue(0.8);
}

CQxLanguageModel::~CQxLanguageModel() = default;

double CQxLanguageModel::ConvertLogToProb(uint16_t penalty) const {
  if (penalty > m_maximal_penalty) return 0.0;
  return std::exp(-static_cast<double>(penalty) / kQxPenaltyScale);
}

uint16_t CQxLanguageModel::ConvertProbToLog(double q) const {
  // Zero, negative and NaN input all get the maximal penalty; the negated test is what catches
  // NaN.
  if (!(q > 0.0)) return m_maximal_penalty;  // also NaN
  double v = -kQxPenaltyScale * std::log(q);
  // The result never drops to 0, which the penalty cache reads as not cached; probabilities of 1
  // or more end here too.
  if (v < 1.0) return 1;
  if (v >= 65535.0) return 65535;
  return static_cast<uint16_t>(v);
}

// Builds a table indexed by id, so later membership tests need no search. Ids above largest are
// ignored and duplicates do no harm.
long CQxLanguageModel::FlagIds(const CQxChunkScalarValueList<unsigned short>& ids, uint32_t largest,
                               std::vector<bool>* flagged) {
  try {
    flagged->assign(largest + 1u, false);
  } catch (const std::bad_alloc&) {
    return LM_MEMORY_EXHAUSTED;
  }
  for (uint32_t i = 0; i < ids.Length(); ++i) {
    if (ids.Get(i) <= largest) (*flagged)[ids.Get(i)] = true;
  }
  return 0;
}

long CQxLanguageModel::Save(std::ostream& out) {
  CQxAbstractNgramContainer* container = GetNgramContainer();
  if (!out) return LM_WRITE_FAILURE;
  if (container == nullptr) return LM_NO_CONTAINER;
  out << m_summary;
  if (!out) return LM_WRITE_FAILURE;
  return container->Save(out);
}

long CQxLanguageModel::Load(std::istream& in) {
  CQxAbstractNgramContainer* container = GetNgramContainer();
  if (!in) return LM_READ_FAILURE;
  if (container == nullptr) return LM_NO_CONTAINER;
  in >> m_summary;
  if (!in) return LM_READ_FAILURE;
  // The container must know the file version before it reads its part, and the version is known
  // only once the summary is in.
  container->SetFileVersion(m_summary.GetFileVersion());
  long result = container->Load(in);
  if (result != 0) return result;
  // Runs last and is virtual, so a derived model can compute values from the loaded counts; the
  // discounts it sets replace those read from the file.
  return InitializeSummary();
}

long CQxLanguageModel::InitializeSummary() {
  m_summary.SetUnigramDiscountValue(2.5);
  m_summary.SetBigramDiscountValue(0.8);
  return 0;
}

std::ostream& operator<<(std::ostream& out, CQxLanguageModel& model) {
  long result = model.Save(out);
  if (result != 0) throw CQxSeriousException(result, "operator<<", model.GetObjectType(), "", "");
  return out;
}

std::istream& operator>>(std::istream& in, CQxLanguageModel& model) {
  long result = model.Load(in);
  if (result != 0) throw CQxSeriousException(result, "operator>>", model.GetObjectType(), "", "");
  return in;
}
