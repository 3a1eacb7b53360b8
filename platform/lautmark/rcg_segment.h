// CQxRcgSegment: one recognition segment of the acoustic references, a set of prototypes (mixture
// means) with their weights, hit counts and mean distances. The master copy of a prototype is 32 u16
// components holding (value + 128) × 256; the trainers work on it. For scoring, the segment derives
// from it a compact form (ConvertForDistanceCalc): per prototype 32 bytes and a sign record; the
// recognizer core reads that form only.
//
// A weight of kDummyWeight marks a dummy prototype; a segment without prototypes or whose first
// prototype is a dummy is a dummy segment, and recognizers use its fallback segment instead.
//
// Stream form: u32 fallback id, u32 n (at most kMaxPrototypes), then n records of 32 u16 components,
// u32 weight, u32 hit count, u32 mean distance.
#ifndef PLATFORM_LAUTMARK_RCG_SEGMENT_H
#define PLATFORM_LAUTMARK_RCG_SEGMENT_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/basalk.h"

// Sign record of a prototype in distance form: bit k of signature is the top bit of component k's
// byte value (0-255), sum the sum of the 32 halved components, bucket the preselection estimate that
// the recognizer core writes while it scores.
struct MSB_t {
  uint32_t signature;
  uint32_t sum;
  uint32_t bucket;
};

// One prototype in distance form: 32 bytes, each the component's byte value (0-255), halved (0-127)
// when converted with halve 1. Aligned for 16-byte vector loads.
struct alignas(16) QxDistanceProto {
  uint8_t byte[32];
};

class CQxRcgSegment : public CQxObject {
 public:
  static constexpr unsigned kDimension = 32;
  static constexpr uint32_t kDummyWeight = 0xFFFF;
  static constexpr uint32_t kMaxPrototypes = 4096;

  CQxString GetObjectType() const override { return "CQxRcgSegment"; }

  unsigned long GetNumberProtos() const { return static_cast<unsigned long>(m_weights.size()); }
  // Resizes to n prototypes; new ones are zero with weight 0. Drops the distance form.
  void SetNumberProtos(unsigned long n);
  // n × 32 components, row-major; valid until the number of prototypes changes.
  uint16_t* GetFpProtos() { return m_means.data(); }
  const uint16_t* GetFpProtos() const { return m_means.data(); }
  uint32_t* GetWeights() { return m_weights.data(); }
  const uint32_t* GetWeights() const { return m_weights.data(); }
  uint32_t GetHitCount(unsigned long proto) const { return m_hit_counts[proto]; }
  void SetHitCount(unsigned long proto, uint32_t count) { m_hit_counts[proto] = count; }
  uint32_t GetMeanDistance(unsigned long proto) const { return m_mean_distances[proto]; }
  void SetMeanDistance(unsigned long proto, uint32_t distance) { m_mean_distances[proto] = distance; }
  // Sum of the hit counts of all prototypes.
  uint64_t GetTotalHitCount() const;

  // Makes the segment one dummy prototype.
  void SetDummyProto();
  bool IsDummyProto() const { return m_weights.empty() || m_weights[0] == kDummyWeight; }

  unsigned long GetFallBackID() const { return m_fallback_id; }
  void SetFallBackID(unsigned long id) { m_fallback_id = id; }

  // Derives the distance form from the master copy (again on every call, so it follows changed
  // means): bytes are component >> 8, halved when halve is 1. UndoConvertForDistanceCalc drops it.
  // Both are idempotent.
  void ConvertForDistanceCalc(int halve);
  void UndoConvertForDistanceCalc();
  bool IsConverted() const { return m_converted; }
  // Distance form; null unless converted.
  const QxDistanceProto* GetProtoPtr() const { return m_converted ? m_distance_protos.data() : nullptr; }
  MSB_t* GetMSBPtr() { return m_converted ? m_msb.data() : nullptr; }

  bool SameMaster(const CQxRcgSegment& o) const;

  friend std::ostream& operator<<(std::ostream& out, const CQxRcgSegment& segment);
  // A short or oversized record sets failbit and leaves the segment unchanged.
  friend std::istream& operator>>(std::istream& in, CQxRcgSegment& segment);

 private:
  unsigned long m_fallback_id = 0;
  std::vector<uint16_t> m_means;
  std::vector<uint32_t> m_weights, m_hit_counts, m_mean_distances;
  bool m_converted = false;
  std::vector<QxDistanceProto> m_distance_protos;
  std::vector<MSB_t> m_msb;
};

#endif  // PLATFORM_LAUTMARK_RCG_SEGMENT_H
