// CQxTimeInfo: a duration in milliseconds, or no time at all (all 32 bits set), as the acoustic
// adaptation reports speech and training times. The parts of a missing time are all 0.
#ifndef RECOGNITION_ACOUSTIC_TIME_INFO_H
#define RECOGNITION_ACOUSTIC_TIME_INFO_H

#include "platform/basalk/qx_string.h"

class CQxTimeInfo : public CQxObject {
 public:
  static constexpr unsigned long kNoTime = 0xFFFFFFFFul;

  CQxTimeInfo() = default;
  explicit CQxTimeInfo(unsigned long ms) : m_ms(ms) {}
  CQxString GetObjectType() const override { return "CQxTimeInfo"; }

  void SetTime(unsigned long ms) { m_ms = ms; }
  unsigned long GetTime() const { return m_ms; }
  unsigned long IsValidTime() const { return m_ms != kNoTime ? 1 : 0; }
  unsigned long Hours() const { return IsValidTime() ? m_ms / 3600000ul : 0; }
  unsigned long Minutes() const { return IsValidTime() ? (m_ms / 60000ul) % 60 : 0; }
  unsigned long Seconds() const { return IsValidTime() ? (m_ms / 1000ul) % 60 : 0; }
  unsigned long Millisecs() const { return IsValidTime() ? m_ms % 1000ul : 0; }

 private:
  unsigned long m_ms = kNoTime;
};

#endif  // RECOGNITION_ACOUSTIC_TIME_INFO_H
