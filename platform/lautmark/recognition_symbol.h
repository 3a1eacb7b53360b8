// CQxRecognitionSymbol: one recognition symbol of the inventory, a phoneme in its left (P1) and
// right (P2) context, with its acoustic shape (segments, states per segment) and its fallback, the
// context-free symbol of the same phoneme. Its segments live in the acoustic references: segment k of
// symbol i is segment id i × the inventory's DefSegCount + k (see CQxRecSymInventory).
#ifndef PLATFORM_LAUTMARK_RECOGNITION_SYMBOL_H
#define PLATFORM_LAUTMARK_RECOGNITION_SYMBOL_H

#include "platform/lautmark/rcg_segment.h"
#include "platform/lautmark/segment_base.h"

class CQxRecognitionSymbol : public CQxObject {
 public:
  CQxRecognitionSymbol() = default;
  CQxRecognitionSymbol(signed char p0, signed char p1, signed char p2) : m_p0(p0), m_p1(p1), m_p2(p2) {}
  CQxString GetObjectType() const override { return "CQxRecognitionSymbol"; }

  unsigned long GetID() const { return m_id; }
  signed char GetPhoneme() const { return m_p0; }
  signed char GetLeftContext() const { return m_p1; }
  signed char GetRightContext() const { return m_p2; }
  unsigned long GetSegCount() const { return m_seg_count; }
  unsigned long GetStatesPerSeg() const { return m_states_per_seg; }
  // The index of the symbol's last HMM state (segments × states per segment − 1).
  unsigned long GetLastState() const { return m_seg_count * m_states_per_seg - 1; }
  // 1 for a context-free phoneme (both contexts NotAnID), else 0.
  unsigned long GetCompositionFlags() const { return m_p1 == 0 && m_p2 == 0 ? 1 : 0; }
  unsigned long GetFallBackID() const { return m_fallback_id; }
  const CQxRecognitionSymbol* GetFallBackRef() const { return m_fallback; }

  // Segment id of segment k (clamped to the symbol's last segment). With fallback 1 and segments
  // attached, a dummy segment answers with the fallback symbol's segment instead.
  unsigned long GetSegID(unsigned long k, int fallback) const;
  // The attached segment k (null before AttachSegments or past the end).
  CQxRcgSegment* GetSegRef(unsigned long k) const { return k < m_seg_count ? m_segments[k] : nullptr; }
  // The fall-back rule, shared by alignment, training and the distance cache: with fallback 1, while
  // the segment reached is a dummy and the symbol names another symbol as fall-back, segment k of the
  // fall-back symbol is taken instead. Null when a symbol on the way has no segment k.
  CQxRcgSegment* GetSegRef(unsigned long k, int fallback) const;
  // The attached training segment k (null before AttachTrainSegments or past the end).
  CQxSegmentBase* GetTrainSegRef(unsigned long k) const { return k < m_seg_count ? m_train_segments[k] : nullptr; }

 private:
  friend class CQxRecSymInventory;
  static constexpr unsigned long kMaxSegments = 8;
  signed char m_p0 = 0, m_p1 = 0, m_p2 = 0;
  unsigned long m_id = 0, m_seg_count = 1, m_states_per_seg = 1, m_first_segment = 0, m_fallback_id = 0;
  const CQxRecognitionSymbol* m_fallback = nullptr;
  CQxRcgSegment* m_segments[kMaxSegments] = {};
  CQxSegmentBase* m_train_segments[kMaxSegments] = {};
};

#endif  // PLATFORM_LAUTMARK_RECOGNITION_SYMBOL_H
