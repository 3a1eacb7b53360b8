/*
 * Keeps the acoustic models as a vector of segments indexed by model id, together with their
 * parameters, training data and front-end descriptor. Lookups check the index against the vector,
 * then hand out pointers into it or pass the question to the segment. The stream operators check a
 * tag and version first, and store the front end and the other descriptions ahead of the segments.
 */
#include "platform/lautmark/acoustical_references.h"

#include <istream>
#include <ostream>

CQxAcousticalReferences::CQxAcousticalReferences(unsigned long segments) { SetNumOfSegments(segments); }

// Shrinking destroys the segments at the end. Growing may move the others, so pointers from the
// Get...Ptr methods must be fetched again afterwards.
void CQxAcousticalReferences::SetNumOfSegments(unsigned long count) { m_segments.resize(count); }

CQxRcgSegment* CQxAcousticalReferences::GetSegmentPtr(unsigned long segment, int) {
  return segment < m_segments.size() ? &m_segments[segment] : nullptr;
}

const CQxRcgSegment* CQxAcousticalReferences::GetSegmentPtr(unsigned long segment, int) const {
  return segment < m_segments.size() ? &m_segments[segment] : nullptr;
}

uint64_t CQxAcousticalReferences::GetHitCount() const {
  uint64_t total = 0;
  for (const CQxRcgSegment& s : m_segments) total += s.GetTotalHitCount();
  return total;
}

void CQxAcousticalReferences::ConvertForDistanceCalc(int halve) {
  // Only the segments present now are converted; those added by a later SetNumOfSegments have not
  // had this call.
  for (CQxRcgSegment& s : m_segments) s.ConvertForDistanceCalc(halve);
}

void CQxAcousticalReferences::UndoConvertForDistanceCalc() {
  for (CQxRcgSegment& s : m_segments) s.UndoConvertForDistanceCalc();
}

unsigned long CQxAcousticalReferences::GetNumberProtos(unsigned long model) const {
  return model < m_segments.size() ? m_segments[model].GetNumberProtos() : 0;
}

const QxDistanceProto* CQxAcousticalReferences::GetProtoPtr(unsigned long model) const {
  return model < m_segments.size() ? m_segments[model].GetProtoPtr() : nullptr;
}

const uint32_t* CQxAcousticalReferences::GetWeightPtr(unsigned long model) const {
  return model < m_segments.size() ? m_segments[model].GetWeights() : nullptr;
}

MSB_t* CQxAcousticalReferences::GetMSBPtr(unsigned long model) {
  return model < m_segments.size() ? m_segments[model].GetMSBPtr() : nullptr;
}

std::ostream& operator<<(std::ostream& out, const CQxAcousticalReferences& references) {
  QxWriteU32(out, CQxAcousticalReferences::kStreamTag);
  QxWriteU32(out, CQxAcousticalReferences::kStreamVersion);
  out << references.m_model_parameter << references.m_general_info << references.m_train_result
      << references.m_front_end;
  QxWriteU32(out, static_cast<uint32_t>(references.m_segments.size()));
  for (const CQxRcgSegment& s : references.m_segments) out << s;
  return out;
}

std::istream& operator>>(std::istream& in, CQxAcousticalReferences& references) {
  uint32_t tag = 0, version = 0, count = 0;
  if (!QxReadU32(in, &tag) || !QxReadU32(in, &version)) return in;
  if (tag != CQxAcousticalReferences::kStreamTag || version != CQxAcousticalReferences::kStreamVersion) {
    // The stream itself is still good here, so failbit must be set by hand for callers to notice
    // the refusal.
    in.setstate(std::ios::failbit);
    return in;
  }
  CQxAcousticalReferences r;
  // Every segment takes at least its two u32 counts.
  if (!(in >> r.m_model_parameter >> r.m_general_info >> r.m_train_result >> r.m_front_end) ||
      !QxReadCount(in, CQxAcousticalReferences::kMaxSegments, 8, &count))
    return in;
  // The count has passed the limit check by now, so a damaged stream cannot ask for more than
  // kMaxSegments segments.
  r.m_segments.resize(count);
  for (CQxRcgSegment& s : r.m_segments)
    if (!(in >> s)) return in;
  // Reached only after the last segment was read. The old segments are replaced, so pointers into
  // them end here.
  references = std::move(r);
  return in;
}
