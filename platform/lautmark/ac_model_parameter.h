// CQxAcModelParameter: the numbered parameters of one acoustic model, kept with its references.
// The recognizer core reads the transition penalties, the pruning threshold, the recognition speed
// and the language-model weight; the trainers read and write them by number. One numbering serves
// both; each value has a constant and a changeable accessor, virtual, in number order:
//   0 language-model weight (u16, percent applied to language-model penalties)
//   1 self-loop penalty        2 forward (second transition) penalty    3 skip penalty
//     (1-3 are also the time-alignment penalties of training)
//   4 training level of the model (raised by the trainers from 8 or 9)
//   5 feature scaling factor (double)
//   6 pruning threshold (the recognizer's maximum beam)
//   7 recognition speed (double; 0 keeps the pruning threshold, higher values widen the beam)
//   8 training level reached by full (iterative or mixture) training
//   9 training level reached by fast enrollment
// Stream form: values 0-9 in order; u16 for 0, IEEE double for 5 and 7, u32 for the rest.
#ifndef PLATFORM_LAUTMARK_AC_MODEL_PARAMETER_H
#define PLATFORM_LAUTMARK_AC_MODEL_PARAMETER_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk.h"

class CQxAcModelParameter : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAcModelParameter"; }

  virtual const uint16_t& LanguageModelWeight() const { return m_lm_weight; }
  virtual uint16_t& LanguageModelWeight() { return m_lm_weight; }
  virtual const uint32_t& SelfLoopPenalty() const { return m_self_loop; }
  virtual uint32_t& SelfLoopPenalty() { return m_self_loop; }
  virtual const uint32_t& ForwardPenalty() const { return m_forward; }
  virtual uint32_t& ForwardPenalty() { return m_forward; }
  virtual const uint32_t& SkipPenalty() const { return m_skip; }
  virtual uint32_t& SkipPenalty() { return m_skip; }
  virtual const uint32_t& TrainingLevel() const { return m_training_level; }
  virtual uint32_t& TrainingLevel() { return m_training_level; }
  virtual const double& ScalingFactor() const { return m_scaling; }
  virtual double& ScalingFactor() { return m_scaling; }
  virtual const uint32_t& PruningThreshold() const { return m_pruning; }
  virtual uint32_t& PruningThreshold() { return m_pruning; }
  virtual const double& RecognitionSpeed() const { return m_speed; }
  virtual double& RecognitionSpeed() { return m_speed; }
  virtual const uint32_t& FullTrainingLevel() const { return m_full_level; }
  virtual uint32_t& FullTrainingLevel() { return m_full_level; }
  virtual const uint32_t& EnrollmentLevel() const { return m_enrollment_level; }
  virtual uint32_t& EnrollmentLevel() { return m_enrollment_level; }

  bool operator==(const CQxAcModelParameter& o) const;

  friend std::ostream& operator<<(std::ostream& out, const CQxAcModelParameter& p);
  // A short stream sets failbit and leaves the object unchanged.
  friend std::istream& operator>>(std::istream& in, CQxAcModelParameter& p);

 private:
  uint16_t m_lm_weight = 100;
  uint32_t m_self_loop = 20, m_forward = 0, m_skip = 60;
  uint32_t m_training_level = 0;
  double m_scaling = 1.0;
  uint32_t m_pruning = 2000;
  double m_speed = 0.0;
  uint32_t m_full_level = 2, m_enrollment_level = 1;
};

#endif  // PLATFORM_LAUTMARK_AC_MODEL_PARAMETER_H
