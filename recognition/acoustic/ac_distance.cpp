/*
 * The calculator scans a segment's prototypes for the smallest distance to one frame; the cache
 * stores that result under symbol and segment number. The feature is not part of the key, so Reset
 * must run before each new frame, or GetDistance returns the previous frame's value.
 */
#include "recognition/acoustic/ac_distance.h"

#include <cstring>

#include "recognition/core/proto_distance.h"

void CQxAcDistanceCalculator::ComputeDistance(const CQxPackedFeature& feature, const CQxRcgSegment* segment,
                                              CQxAcDistance* out) const {
  CQxAcDistance best{kNoDistance, 0};
  const QxDistanceProto* protos = segment ? segment->GetProtoPtr() : nullptr;
  if (protos) {
    // The core's stored form of a feature byte v: v / 2 + 128.
    alignas(16) uint8_t stored[32];
    // Gives 128 to 255 and drops the lowest bit: 200 and 201 both become 228.
    for (int k = 0; k < 32; ++k) stored[k] = static_cast<uint8_t>(feature[k] / 2 + 128);
    const uint32_t* weights = segment->GetWeights();
    for (unsigned long p = 0; p < segment->GetNumberProtos(); ++p) {
      const uint32_t d = QxProtoDistancePlain(stored, protos[p].byte, weights[p]);
      if (d < static_cast<uint32_t>(best.m_distance)) best = {static_cast<int32_t>(d), static_cast<uint32_t>(p)};
    }
  }
  *out = best;
}

CQxAcDistanceCache::CQxAcDistanceCache(const CQxRecSymInventory& inventory, const CQxAcDistanceCalculator& calculator)
    : m_calculator(calculator), m_entries(inventory.GetNumOfRecSyms() * kSegmentsPerSymbol) {
  // New elements hold distance 0, which would read as a measured result.
  Reset();
}

void CQxAcDistanceCache::Reset() {
  for (CQxAcDistance& e : m_entries) e.m_distance = static_cast<int32_t>(kEmpty);
}

void CQxAcDistanceCache::GetDistance(const CQxPackedFeature& feature, const CQxRecognitionSymbol& symbol,
                                     unsigned long segment, CQxAcDistance* out) {
  const unsigned long index = symbol.GetID() * kSegmentsPerSymbol + segment;
  // Segment 3 of symbol 4 gives index 15, which is segment 0 of symbol 5, so checking the index
  // alone would mix symbols.
  if (segment >= kSegmentsPerSymbol || index >= m_entries.size()) {
    m_calculator.ComputeDistance(feature, symbol.GetSegRef(segment, 1), out);
    return;
  }
  CQxAcDistance& entry = m_entries[index];
  if (static_cast<uint32_t>(entry.m_distance) == kEmpty)
    m_calculator.ComputeDistance(feature, symbol.GetSegRef(segment, 1), &entry);
  *out = entry;
}
