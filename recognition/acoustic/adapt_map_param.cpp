/*
 * Saves and restores the MAP adaptation settings as one versioned binary record with the
 * time-alignment record nested at its end. Write and Read share the same form constant and must
 * keep the same field order, since the numbers carry no tags that would reveal a swap.
 */
#include "recognition/acoustic/adapt_map_param.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"
#include "recognition/acoustic/record_header.h"

namespace {
constexpr QxRecordForm kAdaptMapParamForm = {"Bayes", 1, 1, 0, "Read", "CQxAcAdaptMapParam", "", ""};
}

CQxAcAdaptMapParam::CQxAcAdaptMapParam(const CQxAcousticalAcTimeAlignParameters& time_align,
                                       uint32_t max_hit_count, double alpha, uint32_t sil_max_hit_count,
                                       double sil_alpha)
    : m_alpha(alpha),
      m_max_hit_count(max_hit_count),
      m_sil_alpha(sil_alpha),
      m_sil_max_hit_count(sil_max_hit_count),
      m_time_align(time_align) {}

CQxAcAdaptMapParam::~CQxAcAdaptMapParam() = default;

std::ostream& CQxAcAdaptMapParam::Write(std::ostream& out) const {
  QxWriteRecordHeader(out, kAdaptMapParamForm);
  QxWriteU32(out, m_max_hit_count);
  QxWriteF64(out, m_alpha);
  QxWriteU32(out, m_sil_max_hit_count);
  QxWriteF64(out, m_sil_alpha);
  return out << m_time_align;
}

std::istream& CQxAcAdaptMapParam::Read(std::istream& in) {
  QxReadRecordHeader(in, kAdaptMapParamForm);
  // The && chain stops at the first number that fails, so the members after it keep their values
  // and the nested record is not attempted.
  if (QxReadU32(in, &m_max_hit_count) && QxReadF64(in, &m_alpha) && QxReadU32(in, &m_sil_max_hit_count) &&
      QxReadF64(in, &m_sil_alpha))
    in >> m_time_align;
  return in;
}
