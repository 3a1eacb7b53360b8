// CQxSegmentBase: the training side's view of one recognition segment of the acoustic references. The
// trainers and adaptors grow, shrink and rebind the segment through it; the segment itself (prototypes,
// weights, hit counts, mean distances) stays in the references. It also carries the fallback segment a
// dummy segment is trained towards and the composition flags of the symbols that use the segment.
//
// CQxAcousticalReferencesBase: what training references offer the recognition-symbol inventory
// (AttachTrainSegments): a segment view per segment id and a way to size the set. The training
// references that implement it belong to the trainers.
#ifndef PLATFORM_LAUTMARK_SEGMENT_BASE_H
#define PLATFORM_LAUTMARK_SEGMENT_BASE_H

#include <cstdint>

#include "platform/lautmark/rcg_segment.h"

class CQxSegmentBase : public CQxObject {
 public:
  // Bound to segment (not owned; may be null until SetRcgSegmentPtr).
  explicit CQxSegmentBase(CQxRcgSegment* segment = nullptr) : m_segment(segment) {}
  CQxString GetObjectType() const override { return "CQxSegmentBase"; }

  // Appends a prototype with the 32 components of mean and weight (hit count and mean distance 0);
  // returns its index. Requires a bound segment.
  unsigned long AppendProto(const uint16_t* mean, uint32_t weight);
  // Removes prototype index, moving the later ones down; an index past the end does nothing.
  void RemoveProto(unsigned long index);
  // Resizes the bound segment to n prototypes (new ones zero with weight 0).
  void SetRcgSegmentSize(unsigned long n);
  void SetRcgSegmentPtr(CQxRcgSegment* segment) { m_segment = segment; }
  CQxRcgSegment* GetRcgSegmentPtr() const { return m_segment; }
  // The segment a dummy segment falls back to (not owned; null when none).
  CQxRcgSegment* GetFallbackRcgSegPtr() const { return m_fallback; }
  void SetFallbackRcgSegPtr(CQxRcgSegment* segment) { m_fallback = segment; }

  // Adds flags (CQxRecognitionSymbol::GetCompositionFlags of a symbol using the segment) to the
  // segment's composition flags (CQxRecSymInventory::SetCompositionFlags). Trainers may override to
  // react; the base only gathers them.
  virtual void AddCompositionFlags(unsigned long flags) { m_composition_flags |= flags; }
  unsigned long GetCompositionFlags() const { return m_composition_flags; }
  void ClearCompositionFlags() { m_composition_flags = 0; }

 private:
  CQxRcgSegment* m_segment;
  CQxRcgSegment* m_fallback = nullptr;
  unsigned long m_composition_flags = 0;
};

class CQxAcousticalReferencesBase : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAcousticalReferencesBase"; }
  // Sizes the set to segments segment views.
  virtual void ReallocateArray(unsigned long segments) = 0;
  // The view of segment id segment; null past the end.
  virtual CQxSegmentBase* GetBaseSegmentPtr(unsigned long segment) = 0;
};

#endif  // PLATFORM_LAUTMARK_SEGMENT_BASE_H
