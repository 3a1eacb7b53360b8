// CQxAcAdaptParamSet: the adaptation parameters the store files per language ("AcAdaptation"): the MAP
// settings with which registered dictations adapt the references.
// Stream form: version header (1, "AcAdaptation"), the "Bayes" record.
#ifndef RECOGNITION_ACOUSTIC_ADAPT_PARAM_SET_H
#define RECOGNITION_ACOUSTIC_ADAPT_PARAM_SET_H

#include "recognition/acoustic/ac_parameters_base.h"
#include "recognition/acoustic/adapt_map_param.h"

class CQxAcAdaptParamSet : public CQxAcParametersBase {
 public:
  CQxAcAdaptParamSet() = default;
  explicit CQxAcAdaptParamSet(const CQxAcAdaptMapParam& map_param) : m_map_param(map_param) {}
  CQxAcAdaptParamSet(const CQxAcAdaptParamSet&) = default;
  ~CQxAcAdaptParamSet() override;
  // Another data name or version: failbit and CQxSeriousException (0, "Read", "CQxAcAdaptParamSet",
  // "", ""); the MAP record throws its own.
  std::istream& Read(std::istream& in) override;
  std::ostream& Write(std::ostream& out) const override;

  virtual CQxAcAdaptParamSet& operator=(const CQxAcAdaptParamSet& other) = default;
  virtual const CQxAcAdaptMapParam& MapParam() const { return m_map_param; }
  virtual CQxAcAdaptMapParam& MapParam() { return m_map_param; }

 private:
  CQxAcAdaptMapParam m_map_param;
};

#endif  // RECOGNITION_ACOUSTIC_ADAPT_PARAM_SET_H
