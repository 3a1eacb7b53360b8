// The training view of acoustic references that the iterative trainer works on. CQxSegmentTrain
// gathers, per prototype of one recognition segment, the frames aligned to it in one iteration (sum of
// feature bytes, frame count, sum of distances); CQxAcousticalReferencesTrain holds one per segment of
// the references and, at the end of an iteration, re-estimates the prototypes (from scratch, by
// recalculation or by splitting) and writes them back into the references' recognition segments.
//
// Prototypes are written as 32 u16 components, mean byte value × 256, rounded. A prototype weight is
// trunc(ln(segment count / proto count) × 7 + 0.5); 0xFFFF marks a dummy. No operation divides by a
// zero count, whatever order the operations are called in: a prototype without frames is written as it
// stands (RecalculateProtos and SplitProtos remove it), and a segment that has no prototype when a
// frame reaches it gets one.
#ifndef RECOGNITION_ACOUSTIC_ACOUSTICAL_REFERENCES_TRAIN_H
#define RECOGNITION_ACOUSTIC_ACOUSTICAL_REFERENCES_TRAIN_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/basalk/log_file.h"
#include "platform/lautmark.h"
#include "platform/numerel.h"
#include "recognition/acoustic/acoustical_train_parameters.h"
#include "recognition/acoustic/block_base.h"

using CQxAcousticalTrainResults = CQxTrainResult;
using CQxProtoAccumulator = CQxVector<unsigned long, 32>;

class CQxSegmentTrain : public CQxSegmentBase {
 public:
  explicit CQxSegmentTrain(CQxRcgSegment* segment = nullptr) : CQxSegmentBase(segment) {}
  CQxString GetObjectType() const override { return "CQxSegmentTrain"; }

  // 1 when the composition flags are exactly those of a context-free symbol.
  unsigned long IsBasicSoloPhonemeSegment() const { return GetCompositionFlags() == 1 ? 1 : 0; }

  // Segment count 0; every proto count, variance and accumulator 0.
  void Clear();
  unsigned long GetNrAcProtos() const { return static_cast<unsigned long>(m_proto_counts.size()); }
  uint32_t GetSegmentCount() const { return m_segment_count; }
  void SetSegmentCount(uint32_t n) { m_segment_count = n; }
  void IncrementSegmentCount() { ++m_segment_count; }
  uint32_t GetSegmentReferenceCount() const { return m_reference_count; }
  void SetSegmentReferenceCount(uint32_t n) { m_reference_count = n; }
  void IncrementSegmentReferenceCount() { ++m_reference_count; }
  uint32_t GetProtoCount(unsigned long i) const { return m_proto_counts[i]; }
  void SetProtoCount(unsigned long i, uint32_t n) { m_proto_counts[i] = n; }
  void IncrementProtoCount(unsigned long i) { ++m_proto_counts[i]; }
  int32_t GetVarianceOfProto(unsigned long i) const { return m_variances[i]; }
  void SetVarianceOfProto(unsigned long i, int32_t v) { m_variances[i] = v; }
  // Adds d when it is positive; the sum stops at the largest i32 instead of wrapping.
  void IncrementVarianceOfProto(unsigned long i, int32_t d) {
    if (d > 0) m_variances[i] = d > INT32_MAX - m_variances[i] ? INT32_MAX : m_variances[i] + d;
  }
  // With more than one frame, the variance becomes the mean distance, rounded.
  void MeanVarianceOfProto(unsigned long i);
  CQxProtoAccumulator* GetAccProtoPtr(unsigned long i) { return &m_accumulators[i]; }
  const CQxProtoAccumulator* GetAccProtoPtr(unsigned long i) const { return &m_accumulators[i]; }

  // Resizes the arrays to n, keeping the first entries; new entries are 0.
  void SetSize(unsigned long n);
  // Appends a prototype to the recognition segment (zero mean, weight 0) and to the arrays; its index.
  unsigned long AppendProto();
  // Takes prototype i out of the arrays and the recognition segment; its frames leave the segment count.
  void RemoveProto(unsigned long i);
  // One prototype with count 1, variance 0, zero accumulator; segment count 1; the recognition segment
  // becomes one dummy prototype.
  void GenerateDummyProto();
  // 1 without prototypes or with one whose recognition-segment weight is the dummy mark.
  unsigned long IsDummyProto() const;
  // Writes means, hit counts and mean distances into the recognition segment (resized to fit).
  void CalculateRcgSegment();
  // The sum of the proto counts; logs when it differs from the segment count.
  uint32_t CheckSegmentCount(const CQxLogFile& log) const;

 private:
  uint32_t m_segment_count = 0;
  uint32_t m_reference_count = 0;
  std::vector<uint32_t> m_proto_counts;
  std::vector<CQxProtoAccumulator> m_accumulators;
  std::vector<int32_t> m_variances;
};

class CQxAcousticalReferencesTrain : public CQxAcousticalReferencesBase {
 public:
  // n unbound training segments, no references.
  explicit CQxAcousticalReferencesTrain(unsigned long n = 0);
  CQxString GetObjectType() const override { return "CQxAcousticalReferencesTrain"; }

  // SplitProtos keeps a prototype it splits at its mean and adds one moved from it along
  // kSplitComponent by kSplitOffset feature values; the fast enrollment splits the same way.
  static constexpr unsigned long kSplitComponent = 15;
  static constexpr unsigned long kSplitOffset = 2;

  // Binds one training segment to each segment of references (not owned) and sizes it; null leaves none.
  void SetRcgSegmentPointers(CQxAcousticalReferences* references);
  void ReallocateArray(unsigned long n) override;
  CQxSegmentBase* GetBaseSegmentPtr(unsigned long i) override { return GetSegmentPtr(i); }
  // Each training segment as many prototypes as its recognition segment. Throws CQxSeriousException
  // (12, "ResizeAllSegments", "CQxAcousticalReferencesTrain", "m_pAcRef not set", "") without references.
  void ResizeAllSegments();
  // Clears and re-gathers the composition flags of the segments from the inventory (throws as above).
  void UpdateCompositionFlags(CQxRecSymInventory* inventory);
  // Gives every symbol's training segment j the recognition segment its dummies fall back to.
  void UpdateFallbackRcgSegPtrs(CQxRecSymInventory* inventory);
  // Clears every segment, updates flags and fall-backs, resets the train results. Returns 0.
  int32_t InitIteration(uint32_t iteration, CQxRecSymInventory* inventory);
  // Once per block (marked by the block's flag): counts the segments' occurrences in its sequence.
  int32_t AccumulateRefStatist(CQxBlockBase* block, CQxRecSymInventory& inventory);
  // Accumulates the frames of an aligned block by its path. Throws CQxSeriousException (45,
  // "AccumulateBlock", "CQxAcousticalReferencesTrain", "Couldn't get feature", "") when the block has
  // fewer frames than its path.
  int32_t AccumulateBlock(CQxBlockBase* block, CQxAcousticalTrainResults& results);
  // Re-estimation; see the file comment. interrupt: SplitProtos throws CQxWarningException (0,
  // "SplitProtos", "CQxAcousticalReferencesTrain", "", "") when it becomes nonzero while the limits are
  // being fitted.
  int32_t RecalculateProtos(CQxAcousticalTrainResults& results, const CQxAcousticalTrainParameters& parameters);
  int32_t ScratchProtos(CQxAcousticalTrainResults& results);
  int32_t SplitProtos(CQxAcousticalTrainResults& results, const CQxAcousticalTrainParameters& parameters,
                      const std::atomic<uint32_t>* interrupt = nullptr);
  int32_t CalculateRcgSegments();
  void CheckUnseenSegments(const CQxLogFile& log) const;
  void LogReferenceCounts(const CQxLogFile& log) const;

  unsigned long GetNumOfSegments() const { return static_cast<unsigned long>(m_segments.size()); }
  CQxSegmentTrain& GetSegment(unsigned long i) { return *m_segments[i]; }
  // Null past the end.
  CQxSegmentTrain* GetSegmentPtr(unsigned long i) { return i < m_segments.size() ? m_segments[i].get() : nullptr; }
  unsigned long GetNumberProtos(unsigned long i) const { return m_segments[i]->GetNrAcProtos(); }
  CQxAcousticalReferences* GetAcousticalReferences() const { return m_references; }
  uint32_t GetNrProtos() const;
  uint32_t GetNrBasicProtos() const { return m_references->GetGeneralInfo().GetNrBasicProtos(); }
  uint32_t GetNrCompositeProtos() const { return m_references->GetGeneralInfo().GetNrCompositeProtos(); }
  uint32_t GetNrDummyProtos() const { return m_references->GetGeneralInfo().GetNrDummyProtos(); }
  uint32_t GetNrDeletedProtos() const { return m_references->GetTrainResult().GetNrDeletedProtos(); }
  CQxGeneralInfo& GetGeneralInfo() { return m_references->GetGeneralInfo(); }
  CQxAcousticalTrainResults& GetTrainResult() { return m_references->GetTrainResult(); }

 private:
  struct Counts {
    uint32_t basic = 0, composite = 0, dummy = 0, removed = 0;
  };
  void RequireReferences(const char* function) const;
  // Averages every prototype's variance and stores the mean sigma in results.
  void SetMeanSigma(CQxAcousticalTrainResults& results);
  void StoreCounts(const Counts& counts, uint32_t deleted, CQxAcousticalTrainResults& results);

  std::vector<std::unique_ptr<CQxSegmentTrain>> m_segments;
  CQxAcousticalReferences* m_references = nullptr;
  // Frames, silence frames and the distance sum of the other frames since InitIteration.
  uint64_t m_frames = 0, m_silence_frames = 0, m_score_sum = 0;
};

#endif  // RECOGNITION_ACOUSTIC_ACOUSTICAL_REFERENCES_TRAIN_H
