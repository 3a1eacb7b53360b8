/*
 * Resolves segment k of a symbol to an id or a pointer, moving to the fallback symbol when the
 * attached segment is a dummy.
 */
#include "platform/lautmark/recognition_symbol.h"

unsigned long CQxRecognitionSymbol::GetSegID(unsigned long k, int fallback) const {
  // Silence has one segment, so k = 2 becomes 0 there.
  if (k >= m_seg_count) k = m_seg_count - 1;
  if (fallback && m_fallback && m_fallback != this && m_segments[k] && m_segments[k]->IsDummyProto())
    return m_fallback->GetSegID(k, 0);
  return m_first_segment + k;
}

CQxRcgSegment* CQxRecognitionSymbol::GetSegRef(unsigned long k, int fallback) const {
  const CQxRecognitionSymbol* symbol = this;
  CQxRcgSegment* segment = symbol->GetSegRef(k);
  // Ends at the latest at a monophone, which is its own fallback.
  while (fallback && segment && segment->IsDummyProto() && symbol->m_fallback && symbol->m_fallback != symbol) {
    symbol = symbol->m_fallback;
    segment = symbol->GetSegRef(k);
  }
  return segment;
}
