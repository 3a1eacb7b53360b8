/*
 * Edits the parallel prototype arrays of the bound segment in place: an append grows the segment
 * by one and fills the new last slot, and a removal shifts the later records down before it
 * shrinks the segment.
 */
#include "platform/lautmark/segment_base.h"

#include <algorithm>
#include <cassert>

unsigned long CQxSegmentBase::AppendProto(const uint16_t* mean, uint32_t weight) {
  assert(m_segment);
  const unsigned long index = m_segment->GetNumberProtos();
  m_segment->SetNumberProtos(index + 1);
  // The array pointer is fetched only after the resize, so it refers to the grown array.
  std::copy(mean, mean + CQxRcgSegment::kDimension, m_segment->GetFpProtos() + index * CQxRcgSegment::kDimension);
  m_segment->GetWeights()[index] = weight;
  return index;
}

void CQxSegmentBase::RemoveProto(unsigned long index) {
  const unsigned long n = m_segment ? m_segment->GetNumberProtos() : 0;
  if (index >= n) return;
  constexpr unsigned long d = CQxRcgSegment::kDimension;
  uint16_t* means = m_segment->GetFpProtos();
  // Copying forwards is correct although the ranges overlap, because the target lies before the
  // source: with n = 3 and index = 1, components 64 to 95 move to 32 to 63.
  std::copy(means + (index + 1) * d, means + n * d, means + index * d);
  uint32_t* weights = m_segment->GetWeights();
  std::copy(weights + index + 1, weights + n, weights + index);
  for (unsigned long p = index; p + 1 < n; ++p) {
    m_segment->SetHitCount(p, m_segment->GetHitCount(p + 1));
    m_segment->SetMeanDistance(p, m_segment->GetMeanDistance(p + 1));
  }
  // Shrinking comes last, as the shifts above still read record n - 1.
  m_segment->SetNumberProtos(n - 1);
}

void CQxSegmentBase::SetRcgSegmentSize(unsigned long n) {
  assert(m_segment);
  m_segment->SetNumberProtos(n);
}
