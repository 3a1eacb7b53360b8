// CQxProgress: the percentage of a running reorganisation, as reply 42 and notice 44 carry it.
// Stream form: u32 percentage (4 little-endian bytes).
#ifndef RECOGNITION_LANGUAGE_ADAPTATION_PROGRESS_H
#define RECOGNITION_LANGUAGE_ADAPTATION_PROGRESS_H

#include <atomic>
#include <istream>
#include <ostream>

#include "platform/basalk.h"

class CQxProgress : public CQxObject {
 public:
  CQxProgress() = default;
  CQxProgress(const CQxProgress& other) : m_percent(other.GetPercent()) {}
  CQxProgress& operator=(const CQxProgress& other) {
    m_percent = other.GetPercent();
    return *this;
  }
  CQxString GetObjectType() const override { return "CQxProgress"; }

  // Written by a worker thread, read by the user-interface thread.
  unsigned long GetPercent() const { return m_percent.load(); }
  void SetPercent(unsigned long percent) { m_percent = percent; }

 private:
  std::atomic<unsigned long> m_percent{0};
};

inline std::ostream& operator<<(std::ostream& out, const CQxProgress& progress) {
  QxWriteU32(out, static_cast<uint32_t>(progress.GetPercent()));
  return out;
}
// On a short stream failbit is set and the progress is unchanged.
inline std::istream& operator>>(std::istream& in, CQxProgress& progress) {
  uint32_t percent = 0;
  if (QxReadU32(in, &percent)) progress.SetPercent(percent);
  return in;
}

#endif  // RECOGNITION_LANGUAGE_ADAPTATION_PROGRESS_H
