// Frame distances for time alignment and training. CQxAcDistanceCalculator measures a packed feature
// vector against the prototypes of a recognition segment with the recognizer core's own distance
// (QxProtoDistancePlain), so that alignment and recognition agree bit for bit. CQxAcDistanceCache
// keeps one result per segment and frame, so that every segment is measured at most once per frame
// however many states share it.
//
// The segments must be in their halved distance form (the inventory's ConvertForDistanceCalc(1)):
// prototype bytes 0-127.
#ifndef RECOGNITION_ACOUSTIC_AC_DISTANCE_H
#define RECOGNITION_ACOUSTIC_AC_DISTANCE_H

#include <cstdint>
#include <vector>

#include "platform/lautmark.h"
#include "platform/numerel.h"

// A packed feature vector: 32 bytes, component + 128 (recognition/features/feature_vector.h).
using CQxPackedFeature = CQxVector<unsigned char, 32>;

struct CQxAcDistance {
  int32_t m_distance = 0;
  uint32_t m_proto = 0;
};

class CQxAcDistanceCalculator : public CQxObject {
 public:
  static constexpr int32_t kNoDistance = 32768;  // result when no prototype comes below it

  CQxString GetObjectType() const override { return "CQxAcDistanceCalculator"; }
  // The best prototype of segment for the frame: d(k) = w(k) + 2 x sum |f / 2 - p|, the first of
  // equal distances winning; (32768, 0) when none comes below 32768, when segment is null or holds
  // no distance form.
  void ComputeDistance(const CQxPackedFeature& feature, const CQxRcgSegment* segment, CQxAcDistance* out) const;
};

class CQxAcDistanceCache : public CQxObject {
 public:
  static constexpr unsigned long kSegmentsPerSymbol = 3;

  // Three entries per symbol of the inventory, all empty. Keeps references to both (not owned).
  CQxAcDistanceCache(const CQxRecSymInventory& inventory, const CQxAcDistanceCalculator& calculator);
  CQxString GetObjectType() const override { return "CQxAcDistanceCache"; }

  // Empties every entry; once per frame.
  void Reset();
  // The distance of the frame to segment number segment of symbol (fall-back rule applied), computed
  // on first use in this frame. Segment numbers past the cache's three are computed every time.
  void GetDistance(const CQxPackedFeature& feature, const CQxRecognitionSymbol& symbol, unsigned long segment,
                   CQxAcDistance* out);

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  const CQxAcDistanceCalculator& m_calculator;
  std::vector<CQxAcDistance> m_entries;
};

#endif  // RECOGNITION_ACOUSTIC_AC_DISTANCE_H
