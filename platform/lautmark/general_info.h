// CQxGeneralInfo: the training history kept with acoustic references: total training time, number
// of trainings and the prototype counts of the last training. Written by the trainers.
// Stream form: u32 training time (ms), u32 trainings, u32 basic, u32 composite, u32 dummy prototypes.
#ifndef PLATFORM_LAUTMARK_GENERAL_INFO_H
#define PLATFORM_LAUTMARK_GENERAL_INFO_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk.h"

class CQxGeneralInfo : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxGeneralInfo"; }

  uint32_t TrainingTimeGet() const { return m_training_time_ms; }
  void TrainingTimeSet(uint32_t ms) { m_training_time_ms = ms; }
  uint32_t GetNrTrainings() const { return m_trainings; }
  void IncrementNrTrainings() { ++m_trainings; }
  uint32_t GetNrBasicProtos() const { return m_basic; }
  void SetNrBasicProtos(uint32_t n) { m_basic = n; }
  uint32_t GetNrCompositeProtos() const { return m_composite; }
  void SetNrCompositeProtos(uint32_t n) { m_composite = n; }
  uint32_t GetNrDummyProtos() const { return m_dummy; }
  void SetNrDummyProtos(uint32_t n) { m_dummy = n; }

  bool operator==(const CQxGeneralInfo& o) const {
    return m_training_time_ms == o.m_training_time_ms && m_trainings == o.m_trainings && m_basic == o.m_basic &&
           m_composite == o.m_composite && m_dummy == o.m_dummy;
  }

  friend std::ostream& operator<<(std::ostream& out, const CQxGeneralInfo& info);
  // A short stream sets failbit and leaves the object unchanged.
  friend std::istream& operator>>(std::istream& in, CQxGeneralInfo& info);

 private:
  uint32_t m_training_time_ms = 0, m_trainings = 0, m_basic = 0, m_composite = 0, m_dummy = 0;
};

#endif  // PLATFORM_LAUTMARK_GENERAL_INFO_H
