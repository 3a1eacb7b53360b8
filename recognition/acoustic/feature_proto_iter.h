// CQxFeatureProtoIter walks a block's alignment path and its feature source together and yields, frame
// by frame, the frame (as doubles) with the segment id and the mixture component it belongs to. With
// use fallback, a frame of a dummy segment counts for the segment the symbol falls back to; without,
// for component 0 of the dummy itself.
//
// CQxMixtureAccumulator adds what an iterator yields into the mixture trainer's statistics (indexed by
// segment id and component). Frames whose segment id or component the statistics do not hold are
// skipped.
#ifndef RECOGNITION_ACOUSTIC_FEATURE_PROTO_ITER_H
#define RECOGNITION_ACOUSTIC_FEATURE_PROTO_ITER_H

#include <vector>

#include "recognition/acoustic/mixture_statistic.h"
#include "recognition/acoustic/path.h"
#include "recognition/features/feature_source.h"

class CQxFeatureProtoIter : public CQxObject {
 public:
  // Both borrowed; the path's symbols must have their segments attached.
  CQxFeatureProtoIter(CQxFeatureSource* source, const CQxPath* path, unsigned long use_fallback);
  CQxString GetObjectType() const override { return "CQxFeatureProtoIter"; }

  // Back to the first frame; 1.
  unsigned long Reset();
  // 1 with the next frame (valid until the next call), its segment id and component; 0 at the end.
  // Throws CQxSeriousException (0, "Next", "CQxFeatureProtoIter", "", "Can't get next feature") when the
  // source ends before the path.
  unsigned long Next(const CQxMatrix<double>** frame, unsigned long* segment, unsigned long* component);

 private:
  unsigned long m_position = 0;
  unsigned long m_use_fallback;
  const CQxPath* m_path;
  CQxMatrix<double> m_frame;
  CQxVectorTpl<float> m_raw;
  CQxFeatureSource* m_source;
};

class CQxMixtureAccumulator : public CQxObject {
 public:
  using Statistics = std::vector<CQxMixtureStatistic<double>>;
  // Counts and sums.
  void AccumulateSums(Statistics& statistics, CQxFeatureProtoIter& frames) const;
  // Counts and sums, and the absolute deviations from the reference means.
  void AccumulateWithDeviation(Statistics& statistics, CQxFeatureProtoIter& frames) const;
  // The absolute deviations from the means of the sums gathered before over the same frames.
  void AccumulateDeviation(Statistics& statistics, CQxFeatureProtoIter& frames) const;

 private:
  enum Mode { kSums, kWithDeviation, kDeviation };
  void Accumulate(Statistics& statistics, CQxFeatureProtoIter& frames, Mode mode) const;
};

#endif  // RECOGNITION_ACOUSTIC_FEATURE_PROTO_ITER_H
