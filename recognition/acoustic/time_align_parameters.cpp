/*
 * Moves one record of four unsigned settings between memory, a binary stream and a log. The stream
 * operators share a single form constant and the same field order, so a change to the order or the
 * number of fields has to be made in both. The header is checked before a field is touched, and
 * the values themselves pass without a range check.
 */
#include "recognition/acoustic/time_align_parameters.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"
#include "recognition/acoustic/labelled_log.h"
#include "recognition/acoustic/record_header.h"

namespace {
// The lowest and highest accepted versions are equal, so a stream with another version is refused.
constexpr QxRecordForm kTimeAlignParametersForm = {"CQxAcousticalAcTimeAlignParameters", 0x10000, 0x10000, 13, "operator>>",
                                "CQxAcousticalAcTimeAlignParameters", "Wrong filetype", "Unknown file version"};
}

CQxAcousticalAcTimeAlignParameters::CQxAcousticalAcTimeAlignParameters(uint32_t pen0, uint32_t pen1, uint32_t pen2,
                                                                       uint32_t pruning_thresh)
    : m_pen0(pen0), m_pen1(pen1), m_pen2(pen2), m_pruning_thresh(pruning_thresh) {}

CQxAcousticalAcTimeAlignParameters::~CQxAcousticalAcTimeAlignParameters() = default;

void CQxAcousticalAcTimeAlignParameters::Init(uint32_t pen0, uint32_t pen1, uint32_t pen2, uint32_t pruning_thresh) {
  m_pen0 = pen0;
  m_pen1 = pen1;
  m_pen2 = pen2;
  m_pruning_thresh = pruning_thresh;
}

void CQxAcousticalAcTimeAlignParameters::Log(const CQxLogFile& log) const {
  QxLogLabelledNumber(log, "Pen0", m_pen0);
  QxLogLabelledNumber(log, "Pen1", m_pen1);
  QxLogLabelledNumber(log, "Pen2", m_pen2);
  QxLogLabelledNumber(log, "PruningThresh", m_pruning_thresh);
}

std::ostream& operator<<(std::ostream& out, const CQxAcousticalAcTimeAlignParameters& p) {
  QxWriteRecordHeader(out, kTimeAlignParametersForm);
  for (uint32_t v : {p.m_pen0, p.m_pen1, p.m_pen2, p.m_pruning_thresh}) QxWriteU32(out, v);
  return out;
}

std::istream& operator>>(std::istream& in, CQxAcousticalAcTimeAlignParameters& p) {
  QxReadRecordHeader(in, kTimeAlignParametersForm);
  // Stops at the first value that cannot be read. A stream ending after Pen0 leaves the new Pen0
  // beside the old PruningThresh, so callers have to test the stream before using the record.
  for (uint32_t* v : {&p.m_pen0, &p.m_pen1, &p.m_pen2, &p.m_pruning_thresh})
    if (!QxReadU32(in, v)) break;
  return in;
}
