// CQxAcTrainMllrParam: the settings of MLLR adaptation in fast enrollment (regression classes from a
// phonetic symbol tree, the class threshold, the offset of the extended mean vector, the number of
// passes) with the MAP record of the MAP step that follows, the growth of the user's references after
// it (the frames above which a prototype splits, 0 for none, the MAP passes after a split and the
// rounds of split and passes), and
// the language-model weight the enrolled references take (their model parameter 0, which only dictation
// reads; 0 keeps the weight they had).
// Stream form: version header (6, "Budapest"), DoMap, Threshold (u32), Alpha (double), Iterations,
// UsePhoneticTree (u32), the symbol tree's binary form, the time-alignment record, the "Bayes" record,
// the enrolled language-model weight (u32), SplitFrames, SplitPasses, SplitRounds (u32). Version 5 ends
// with SplitPasses (one round), version 4 with the weight (no split), version 3 with the "Bayes" record
// (weight 0, no split).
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
  // default time alignment, enrolled weight 0, no split (one round).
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
  // Percent, as the references' model parameter 0; 0: the enrollment leaves that parameter alone.
  uint32_t& EnrolledLanguageModelWeight() { return m_enrolled_weight; }
  const uint32_t& EnrolledLanguageModelWeight() const { return m_enrolled_weight; }
  // A speech prototype with more than SplitFrames of the user's frames in the last pass splits (0: none
  // does); SplitPasses MAP passes follow the split.
  uint32_t& SplitFrames() { return m_split_frames; }
  const uint32_t& SplitFrames() const { return m_split_frames; }
  uint32_t& SplitPasses() { return m_split_passes; }
  const uint32_t& SplitPasses() const { return m_split_passes; }
  // Rounds of a split and SplitPasses passes; round r (from 0) splits above SplitFrames * 2^r frames.
  uint32_t& SplitRounds() { return m_split_rounds; }
  const uint32_t& SplitRounds() const { return m_split_rounds; }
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
  uint32_t m_enrolled_weight = 0;
  uint32_t m_split_frames = 0;
  uint32_t m_split_passes = 0;
  uint32_t m_split_rounds = 1;
  CQxAcAdaptMapParam m_map_param;
  CQxPhSymbolTree m_tree;
  CQxAcousticalAcTimeAlignParameters m_time_align;
};

#endif  // RECOGNITION_ACOUSTIC_TRAIN_MLLR_PARAM_H
