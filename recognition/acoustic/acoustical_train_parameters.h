// CQxAcousticalTrainParameters: what the iterative and mixture trainers are run with: the learn
// profile, the time alignment of the training blocks and the prototype limits of the mixture trainer.
// Stream form: version header (0x10002, "CQxAcousticalTrainParameters"), the time-alignment record,
// MaxProtos, MaxProtosComposite, MinProt, MinSplitProt, MinVarScal, MinVarScalComposite (six u32), the
// learn-profile record, ScalingFactor (double). Whether Init has run is not stored.
#ifndef RECOGNITION_ACOUSTIC_ACOUSTICAL_TRAIN_PARAMETERS_H
#define RECOGNITION_ACOUSTIC_ACOUSTICAL_TRAIN_PARAMETERS_H

#include <cstdint>

#include "recognition/acoustic/ac_parameters_base.h"
#include "recognition/acoustic/learn_profile.h"
#include "recognition/acoustic/time_align_parameters.h"

class CQxAcousticalTrainParameters : public CQxAcParametersBase {
 public:
  // Everything 0, the learn profile empty, not initialized.
  CQxAcousticalTrainParameters();
  ~CQxAcousticalTrainParameters() override;
  CQxString GetObjectType() const override { return "CQxAcousticalTrainParameters"; }
  // Another data name or version: failbit and CQxSeriousException (13, "operator>>", the class name,
  // "Wrong filetype" or "Unknown file version", ""); the embedded records throw likewise.
  std::istream& Read(std::istream& in) override;
  std::ostream& Write(std::ostream& out) const override;

  // Sets the time alignment, the limits and the learn profile, then marks the parameters initialized.
  // A bad profile throws the profile's CQxSeriousException and leaves initialized as it was.
  virtual void Init(uint32_t pen0, uint32_t pen1, uint32_t pen2, uint32_t max_protos, uint32_t max_protos_composite,
                    uint32_t min_prot, uint32_t min_split_prot, uint32_t min_var_scal,
                    uint32_t min_var_scal_composite, uint32_t pruning_thresh, const char* learn_profile);
  // The time alignment, the limits and the learn profile as labelled numbers (not ScalingFactor).
  virtual void Log(const CQxLogFile& log) const;

  uint32_t IsInitialized() const { return m_initialized; }
  uint32_t Pen0() const { return m_time_align.Pen0(); }
  uint32_t Pen1() const { return m_time_align.Pen1(); }
  uint32_t Pen2() const { return m_time_align.Pen2(); }
  uint32_t PruningThresh() const { return m_time_align.PruningThresh(); }
  uint32_t MaxProtos() const { return m_max_protos; }
  uint32_t MaxProtosComposite() const { return m_max_protos_composite; }
  uint32_t MinProt() const { return m_min_prot; }
  uint32_t MinSplitProt() const { return m_min_split_prot; }
  uint32_t MinVarScal() const { return m_min_var_scal; }
  uint32_t MinVarScalComposite() const { return m_min_var_scal_composite; }
  double& ScalingFactor() { return m_scaling_factor; }
  const double& ScalingFactor() const { return m_scaling_factor; }
  CQxAcousticalAcTimeAlignParameters& TimeAlignParam() { return m_time_align; }
  const CQxAcousticalAcTimeAlignParameters& TimeAlignParam() const { return m_time_align; }

  uint32_t GetNrIterations() const { return m_profile.GetNrIterations(); }
  uint32_t DoScratch(uint32_t i) const { return m_profile.DoScratch(i); }
  uint32_t DoFind(uint32_t i) const { return m_profile.DoFind(i); }
  uint32_t DoSplit(uint32_t i) const { return m_profile.DoSplit(i); }
  uint32_t DoRead(uint32_t i) const { return m_profile.DoRead(i); }
  uint32_t DoWrite(uint32_t i) const { return m_profile.DoWrite(i); }
  uint32_t DoStartLinear() const { return m_profile.DoStartLinear(); }
  uint32_t GetPercentage(uint32_t i) const { return m_profile.GetPercentage(i); }
  // Percentage of i + 1 minus that of i.
  uint32_t GetPercentageDiff(uint32_t i) const { return GetPercentage(i + 1) - GetPercentage(i); }

 private:
  uint32_t m_initialized = 0;
  CQxAtrLearnProfile m_profile;
  CQxAcousticalAcTimeAlignParameters m_time_align;
  uint32_t m_max_protos = 0, m_max_protos_composite = 0, m_min_prot = 0, m_min_split_prot = 0;
  uint32_t m_min_var_scal = 0, m_min_var_scal_composite = 0;
  double m_scaling_factor = 0.0;
};

#endif  // RECOGNITION_ACOUSTIC_ACOUSTICAL_TRAIN_PARAMETERS_H
