// CQxAcousticalAcTimeAlignParameters: the penalties and the pruning threshold with which training and
// adaptation align a block's frames to its states. A plain value; the aligning belongs to others.
// Stream form: version header (0x10000, "CQxAcousticalAcTimeAlignParameters"), then Pen0, Pen1, Pen2
// and PruningThresh as four u32.
#ifndef RECOGNITION_ACOUSTIC_TIME_ALIGN_PARAMETERS_H
#define RECOGNITION_ACOUSTIC_TIME_ALIGN_PARAMETERS_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk/log_file.h"

class CQxAcousticalAcTimeAlignParameters : public CQxObject {
 public:
  // 30, 0, 30 and 1000.
  CQxAcousticalAcTimeAlignParameters() = default;
  CQxAcousticalAcTimeAlignParameters(uint32_t pen0, uint32_t pen1, uint32_t pen2, uint32_t pruning_thresh);
  ~CQxAcousticalAcTimeAlignParameters() override;
  CQxString GetObjectType() const override { return "CQxAcousticalAcTimeAlignParameters"; }

  void Init(uint32_t pen0, uint32_t pen1, uint32_t pen2, uint32_t pruning_thresh);
  uint32_t& Pen0() { return m_pen0; }
  const uint32_t& Pen0() const { return m_pen0; }
  uint32_t& Pen1() { return m_pen1; }
  const uint32_t& Pen1() const { return m_pen1; }
  uint32_t& Pen2() { return m_pen2; }
  const uint32_t& Pen2() const { return m_pen2; }
  uint32_t& PruningThresh() { return m_pruning_thresh; }
  const uint32_t& PruningThresh() const { return m_pruning_thresh; }
  // "Pen0:", "Pen1:", "Pen2:", "PruningThresh:" as labelled numbers.
  void Log(const CQxLogFile& log) const;

  bool operator==(const CQxAcousticalAcTimeAlignParameters& o) const {
    return m_pen0 == o.m_pen0 && m_pen1 == o.m_pen1 && m_pen2 == o.m_pen2 && m_pruning_thresh == o.m_pruning_thresh;
  }

  friend std::ostream& operator<<(std::ostream& out, const CQxAcousticalAcTimeAlignParameters& p);
  // Another data name or version: failbit and CQxSeriousException (13, "operator>>", the class name,
  // "Wrong filetype" or "Unknown file version", ""). A short body keeps the values read before it.
  friend std::istream& operator>>(std::istream& in, CQxAcousticalAcTimeAlignParameters& p);

 private:
  uint32_t m_pen0 = 30, m_pen1 = 0, m_pen2 = 30, m_pruning_thresh = 1000;
};

#endif  // RECOGNITION_ACOUSTIC_TIME_ALIGN_PARAMETERS_H
