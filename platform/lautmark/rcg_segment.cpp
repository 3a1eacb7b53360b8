/*
 * Maintains the master prototypes in parallel arrays, with 32 means and one weight, hit count and
 * mean distance per prototype, and derives the byte form for scoring from them. SetNumberProtos
 * keeps the arrays the same length and discards the derived form, which would otherwise describe
 * the old count. The stream carries master data only, so a segment that has just been read must be
 * converted before it is scored.
 */
#include "platform/lautmark/rcg_segment.h"

#include <istream>
#include <ostream>

void CQxRcgSegment::SetNumberProtos(unsigned long n) {
  m_means.resize(static_cast<size_t>(n) * kDimension, 0);
  m_weights.resize(n, 0);
  m_hit_counts.resize(n, 0);
  m_mean_distances.resize(n, 0);
  UndoConvertForDistanceCalc();
}

uint64_t CQxRcgSegment::GetTotalHitCount() const {
  uint64_t total = 0;
  for (uint32_t c : m_hit_counts) total += c;
  return total;
}

void CQxRcgSegment::SetDummyProto() {
  // Shrinking to one prototype keeps the first one's means and counts; only its weight is
  // overwritten.
  SetNumberProtos(1);
  m_weights[0] = kDummyWeight;
}

void CQxRcgSegment::ConvertForDistanceCalc(int halve) {
  const size_t n = m_weights.size();
  m_distance_protos.resize(n);
  m_msb.resize(n);
  for (size_t p = 0; p < n; ++p) {
    uint32_t signature = 0, sum = 0;
    for (unsigned k = 0; k < kDimension; ++k) {
      // A component of 0xC000 gives 192: it sets bit k, adds 96 to sum, and is stored as 192, or
      // as 96 with halve. The sum uses halved values in both modes, so it is at most 32 × 127 =
      // 4064.
      const unsigned value = m_means[p * kDimension + k] >> 8;
      if (value & 0x80) signature |= 1u << k;
      sum += value >> 1;
      m_distance_protos[p].byte[k] = static_cast<uint8_t>(halve ? value >> 1 : value);
    }
    m_msb[p] = {signature, sum, 0};
  }
  m_converted = true;
}

void CQxRcgSegment::UndoConvertForDistanceCalc() {
  m_distance_protos.clear();
  m_msb.clear();
  m_converted = false;
}

// Compares master data only; whether either segment is converted does not affect the result.
bool CQxRcgSegment::SameMaster(const CQxRcgSegment& o) const {
  return m_fallback_id == o.m_fallback_id && m_means == o.m_means && m_weights == o.m_weights &&
         m_hit_counts == o.m_hit_counts && m_mean_distances == o.m_mean_distances;
}

std::ostream& operator<<(std::ostream& out, const CQxRcgSegment& segment) {
  QxWriteU32(out, static_cast<uint32_t>(segment.m_fallback_id));
  const size_t n = segment.m_weights.size();
  QxWriteU32(out, static_cast<uint32_t>(n));
  for (size_t p = 0; p < n; ++p) {
    for (unsigned k = 0; k < CQxRcgSegment::kDimension; ++k)
      QxWriteU16(out, segment.m_means[p * CQxRcgSegment::kDimension + k]);
    QxWriteU32(out, segment.m_weights[p]);
    QxWriteU32(out, segment.m_hit_counts[p]);
    QxWriteU32(out, segment.m_mean_distances[p]);
  }
  return out;
}

std::istream& operator>>(std::istream& in, CQxRcgSegment& segment) {
  // 76 bytes per prototype: 64 for the components and 12 for the three u32 fields.
  constexpr size_t kRecordBytes = CQxRcgSegment::kDimension * 2 + 12;
  uint32_t fallback = 0, n = 0;
  if (!QxReadU32(in, &fallback) || !QxReadCount(in, CQxRcgSegment::kMaxPrototypes, kRecordBytes, &n)) return in;
  CQxRcgSegment r;
  r.m_fallback_id = fallback;
  r.SetNumberProtos(n);
  for (uint32_t p = 0; p < n; ++p) {
    for (unsigned k = 0; k < CQxRcgSegment::kDimension; ++k)
      if (!QxReadU16(in, &r.m_means[p * CQxRcgSegment::kDimension + k])) return in;
    if (!QxReadU32(in, &r.m_weights[p]) || !QxReadU32(in, &r.m_hit_counts[p]) ||
        !QxReadU32(in, &r.m_mean_distances[p]))
      return in;
  }
  // The local segment was never converted, so a successful read also drops the target's old
  // distance form.
  segment = std::move(r);
  return in;
}
