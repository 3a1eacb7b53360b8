// CQxAcAdaptMapParam: how strongly MAP adaptation moves a prototype towards the user's data and up to
// how many hits, for speech and for silence prototypes, with the time alignment that finds the frames.
// Stream form: version header (1, "Bayes"), MaxHitCount (u32), Alpha (double), SilMaxHitCount (u32),
// SilAlpha (double), the time-alignment record.
#ifndef RECOGNITION_ACOUSTIC_ADAPT_MAP_PARAM_H
#define RECOGNITION_ACOUSTIC_ADAPT_MAP_PARAM_H

#include <cstdint>

#include "recognition/acoustic/ac_parameters_base.h"
#include "recognition/acoustic/time_align_parameters.h"

class CQxAcAdaptMapParam : public CQxAcParametersBase {
 public:
  // Alpha 0.33, MaxHitCount 50, SilAlpha 0.33, SilMaxHitCount 1000, the default time alignment.
  CQxAcAdaptMapParam() = default;
  CQxAcAdaptMapParam(const CQxAcousticalAcTimeAlignParameters& time_align, uint32_t max_hit_count, double alpha,
                     uint32_t sil_max_hit_count, double sil_alpha);
  CQxAcAdaptMapParam(const CQxAcAdaptMapParam&) = default;
  ~CQxAcAdaptMapParam() override;
  // Another data name or version: failbit and CQxSeriousException (0, "Read", "CQxAcAdaptMapParam",
  // "", ""). A short stream keeps the fields read before.
  std::istream& Read(std::istream& in) override;
  std::ostream& Write(std::ostream& out) const override;

  virtual CQxAcAdaptMapParam& operator=(const CQxAcAdaptMapParam& other) = default;
  virtual const double& Alpha() const { return m_alpha; }
  virtual double& Alpha() { return m_alpha; }
  virtual const uint32_t& MaxHitCount() const { return m_max_hit_count; }
  virtual uint32_t& MaxHitCount() { return m_max_hit_count; }
  virtual const double& SilAlpha() const { return m_sil_alpha; }
  virtual double& SilAlpha() { return m_sil_alpha; }
  virtual const uint32_t& SilMaxHitCount() const { return m_sil_max_hit_count; }
  virtual uint32_t& SilMaxHitCount() { return m_sil_max_hit_count; }
  virtual const CQxAcousticalAcTimeAlignParameters& TimeAlignParam() const { return m_time_align; }
  virtual CQxAcousticalAcTimeAlignParameters& TimeAlignParam() { return m_time_align; }

  bool operator==(const CQxAcAdaptMapParam& o) const {
    return m_alpha == o.m_alpha && m_max_hit_count == o.m_max_hit_count && m_sil_alpha == o.m_sil_alpha &&
           m_sil_max_hit_count == o.m_sil_max_hit_count && m_time_align == o.m_time_align;
  }

 private:
  double m_alpha = 0.33;
  uint32_t m_max_hit_count = 50;
  double m_sil_alpha = 0.33;
  uint32_t m_sil_max_hit_count = 1000;
  CQxAcousticalAcTimeAlignParameters m_time_align;
};

#endif  // RECOGNITION_ACOUSTIC_ADAPT_MAP_PARAM_H
