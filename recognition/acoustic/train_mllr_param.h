// CQxAcTrainMllrParam: the settings of MLLR adaptation in fast enrollment (regression classes from a
// phonetic symbol tree, the class threshold, the offset of the extended mean vector, the number of
// passes) with the MAP record of the MAP step that follows.
// Stream form: version header (3, "Budapest"), DoMap, Threshold (u32), Alpha (double), Iterations,
// UsePhoneticTree (u32), the symbol tree's binary form, the time-alignment record, the "Bayes" record.
#ifndef RECOGNITION_ACOUSTIC_TRAIN_MLLR_PARAM_H
#define RECOGNITION_ACOUSTIC_TRAIN_MLLR_PARAM_H

#include <cstdint>

#include "recognition/acoustic/ac_parameters_base.h"
#include "recognition/acoustic/adapt_map_param.h"
#include "recognition/acoustic/phonetic_symbol_tree.h"
#include "recognition/acoustic/time_align_parameters.h"

class CQxAcTrainMllrParam : public CQxAcParametersBase {
 public:
  // Alpha 0.0, Threshold 0, Iterations 0, DoMap 1, UsePhoneticTree 1, default MAP record, empty tree,
  // default time alignment.
  CQxAcTrainMllrParam() = default;
  // DoMap 1 and a default MAP record.
  CQxAcTrainMllrParam(const CQxAcousticalAcTimeAlignParameters& time_align, const CQxPhSymbolTree& tree,
                      uint32_t threshold, uint32_t iterations, double alpha, uint32_t use_phonetic_tree);
  CQxAcTrainMllrParam(const CQxAcTrainMllrParam&) = default;
  ~CQxAcTrainMllrParam() override;
  // Copies every field, the tree deeply.
  CQxAcTrainMllrParam& operator=(const CQxAcTrainMllrParam& other) = default;
  // Another data name or version: failbit and CQxSeriousException (0, "Read", "CQxAcTrainMllrParam",
  // "", ""); the embedded records throw their own. A short stream keeps the fields read before.
  std::istream& Read(std::istream& in) override;
  std::ostream& Write(std::ostream& out) const override;

  double& Alpha() { return m_alpha; }
  const double& Alpha() const { return m_alpha; }
  uint32_t& Threshold() { return m_threshold; }
  const uint32_t& Threshold() const { return m_threshold; }
  uint32_t& Iterations() { return m_iterations; }
  const uint32_t& Iterations() const { return m_iterations; }
  uint32_t& DoMap() { return m_do_map; }
  const uint32_t& DoMap() const { return m_do_map; }
  // Kept and stored; nothing in the system switches on it.
  uint32_t& UsePhoneticTree() { return m_use_phonetic_tree; }
  const uint32_t& UsePhoneticTree() const { return m_use_phonetic_tree; }
  CQxAcAdaptMapParam& MapParam() { return m_map_param; }
  const CQxAcAdaptMapParam& MapParam() const { return m_map_param; }
  CQxPhSymbolTree& PhSymbolTree() { return m_tree; }
  const CQxPhSymbolTree& PhSymbolTree() const { return m_tree; }
  CQxAcousticalAcTimeAlignParameters& TimeAlignParam() { return m_time_align; }
  const CQxAcousticalAcTimeAlignParameters& TimeAlignParam() const { return m_time_align; }

 private:
  double m_alpha = 0.0;
  uint32_t m_threshold = 0;
  uint32_t m_iterations = 0;
  uint32_t m_do_map = 1;
  uint32_t m_use_phonetic_tree = 1;
  CQxAcAdaptMapParam m_map_param;
  CQxPhSymbolTree m_tree;
  CQxAcousticalAcTimeAlignParameters m_time_align;
};

#endif  // RECOGNITION_ACOUSTIC_TRAIN_MLLR_PARAM_H
