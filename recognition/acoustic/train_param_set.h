// CQxAcTrainParamSet: the training parameters the store files per language ("Quick"): when fast
// enrollment is chosen over the iterative trainers, the recommended training times, and the
// parameters of both trainers, and the references a user's first enrollment starts from.
// Stream form (version 3): version header (3, "Quick"), Threshold, Split1, Split2 and the recommended
// times 0, 1, 2 (six u32, ms), the CQxAcousticalTrainParameters record, the "Budapest" record, then for
// each sex (male, female) u32 1 and the enrollment start's references ("QXAR" form) or u32 0 for none.
// Version 2 ends after the "Budapest" record; version 1 holds only Threshold, Split1 and Split2, in
// minutes, before the two records.
#ifndef RECOGNITION_ACOUSTIC_TRAIN_PARAM_SET_H
#define RECOGNITION_ACOUSTIC_TRAIN_PARAM_SET_H

#include <cstdint>
#include <memory>

#include "platform/lautmark/acoustical_references.h"
#include "recognition/acoustic/ac_parameters_base.h"
#include "recognition/acoustic/acoustical_train_parameters.h"
#include "recognition/acoustic/train_mllr_param.h"

inline constexpr uint32_t kQxMinuteMs = 60000;
inline constexpr uint32_t kQxRecommendedTime0Ms = 60 * kQxMinuteMs;
inline constexpr uint32_t kQxRecommendedTime1Ms = 120 * kQxMinuteMs;
inline constexpr uint32_t kQxRecommendedTime2Ms = 240 * kQxMinuteMs;

class CQxAcTrainParamSet : public CQxAcParametersBase {
 public:
  // Threshold 10 minutes, Split1 and Split2 60 minutes, recommended times 60, 120 and 240 minutes.
  CQxAcTrainParamSet() = default;
  // The recommended times at their defaults.
  CQxAcTrainParamSet(const CQxAcousticalTrainParameters& sd_param, const CQxAcTrainMllrParam& mllr_param,
                     uint32_t threshold_ms, uint32_t split1_ms, uint32_t split2_ms);
  CQxAcTrainParamSet(const CQxAcTrainParamSet&) = default;
  CQxAcTrainParamSet& operator=(const CQxAcTrainParamSet&) = default;
  ~CQxAcTrainParamSet() override;
  // Reads versions 1 and 2. Another data name or version: failbit and CQxSeriousException (0, "Read",
  // "CQxAcTrainParamSet", "", ""); the member records throw their own. A short stream keeps the fields
  // read before.
  std::istream& Read(std::istream& in) override;
  std::ostream& Write(std::ostream& out) const override;

  virtual const CQxAcTrainMllrParam& MllrParam() const { return m_mllr_param; }
  virtual CQxAcTrainMllrParam& MllrParam() { return m_mllr_param; }
  virtual const CQxAcousticalTrainParameters& SdParam() const { return m_sd_param; }
  virtual CQxAcousticalTrainParameters& SdParam() { return m_sd_param; }
  // Training time (ms) of the references below which Split1 applies.
  virtual const uint32_t& Threshold() const { return m_threshold; }
  virtual uint32_t& Threshold() { return m_threshold; }
  // Speech time (ms) below which fast enrollment is chosen, for references trained less than
  // Threshold (Split1) or Threshold and more (Split2).
  virtual const uint32_t& Split1() const { return m_split1; }
  virtual uint32_t& Split1() { return m_split1; }
  virtual const uint32_t& Split2() const { return m_split2; }
  virtual uint32_t& Split2() { return m_split2; }
  // The training time to recommend for references already trained `trainings` times for
  // training_time_ms: 0 trainings give time 0 below Threshold and time 1 from it on, 1 gives time 1,
  // more give time 2.
  virtual const uint32_t& RecommendedTime(uint32_t trainings, uint32_t training_time_ms) const;
  // Recommended time 0, 1, or 2 for any other type.
  virtual uint32_t& RecommendedTime(uint32_t type);

  // The references that take the place of a user's references of that sex (0 male, 1 female) which no
  // training of the user has touched (training level 0), when their training starts: a start made for
  // enrollment, on a front end of its own. Null when there is none (or for another sex).
  const CQxAcousticalReferences* EnrollmentStart(uint32_t sex) const;
  void SetEnrollmentStart(uint32_t sex, const CQxAcousticalReferences& references);

 private:
  uint32_t m_threshold = 10 * kQxMinuteMs;
  uint32_t m_split1 = 60 * kQxMinuteMs;
  uint32_t m_split2 = 60 * kQxMinuteMs;
  uint32_t m_recommended[3] = {kQxRecommendedTime0Ms, kQxRecommendedTime1Ms, kQxRecommendedTime2Ms};
  CQxAcTrainMllrParam m_mllr_param;
  CQxAcousticalTrainParameters m_sd_param;
  // Shared by copies: never changed once set.
  std::shared_ptr<const CQxAcousticalReferences> m_enrollment_start[2];
};

#endif  // RECOGNITION_ACOUSTIC_TRAIN_PARAM_SET_H
