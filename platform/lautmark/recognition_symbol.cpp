#include "platform/lautmark/recognition_symbol.h"

unsigned long CQxRecognitionSymbol::GetSegID(unsigned long k, int fallback) const {
  if (k >= m_seg_count) k = m_seg_count - 1;
  if (fallback && m_fallback && m_fallback != this && m_segments[k] && m_segments[k]->IsDummyProto())
    return m_fallback->GetSegID(k, 0);
  return m_first_segment + k;
}
