/*
 * Wraps the MAP record in an outer header, so two headers follow each other in the stream, and
 * Read must take them in the order Write put them.
 */
#include "recognition/acoustic/adapt_param_set.h"

#include <istream>
#include <ostream>

#include "recognition/acoustic/record_header.h"

namespace {
constexpr QxRecordForm kAdaptParamSetForm = {"AcAdaptation", 1, 1, 0, "Read", "CQxAcAdaptParamSet", "", ""};
}

CQxAcAdaptParamSet::~CQxAcAdaptParamSet() = default;

std::ostream& CQxAcAdaptParamSet::Write(std::ostream& out) const {
  QxWriteRecordHeader(out, kAdaptParamSetForm);
  return m_map_param.Write(out);
}

std::istream& CQxAcAdaptParamSet::Read(std::istream& in) {
  QxReadRecordHeader(in, kAdaptParamSetForm);
  return m_map_param.Read(in);
}
