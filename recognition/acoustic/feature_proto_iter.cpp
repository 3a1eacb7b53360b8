/*
 * Pairs the frames of a feature source with the elements of an alignment path and adds them into
 * statistics per segment and component. Each successful Next takes one frame and one path element,
 * so source and path move in step, and Reset takes both back. The accumulator's public methods
 * share one loop that runs the iterator to its end and does not rewind it, so a second pass over
 * the same frames needs a Reset first.
 */
#include "recognition/acoustic/feature_proto_iter.h"

#include <cmath>

CQxFeatureProtoIter::CQxFeatureProtoIter(CQxFeatureSource* source, const CQxPath* path, unsigned long use_fallback)
    : m_use_fallback(use_fallback), m_path(path), m_source(source) {
  // A null source gives dimension 0 here, and Next then returns 0 before it touches the frame.
  const unsigned long dimension = source ? source->GetFeatureDescriptor().GetDimension() : 0;
  m_frame.SetSize(1, dimension);
  m_raw.SetLength(dimension);
}

unsigned long CQxFeatureProtoIter::Reset() {
  m_position = 0;
  if (m_source) m_source->Reset();
  return 1;
}

unsigned long CQxFeatureProtoIter::Next(const CQxMatrix<double>** frame, unsigned long* segment,
                                        unsigned long* component) {
  if (!m_path || !m_source || m_position >= m_path->Length()) return 0;
  // A vector whose length differs from the dimension taken at construction also throws, because
  // the copy below relies on equal sizes.
  if (!m_source->GetNextFeature(&m_raw) || m_raw.Length() != m_frame.Columns())
    throw CQxSeriousException(0, "Next", "CQxFeatureProtoIter", "", "Can't get next feature");
  for (unsigned long k = 0; k < m_frame.Columns(); ++k) m_frame(0, k) = m_raw[k];
  *frame = &m_frame;
  const CQxPathElem& e = (*m_path)[m_position++];
  const CQxRecognitionSymbol* symbol = e.GetRecSymPtr();
  // An element without a symbol still uses up its frame and returns 1, so that later frames stay
  // matched to their elements.
  if (!symbol) {
    *segment = ~0ul;  // matches no statistics
    *component = 0;
    return 1;
  }
  const CQxRcgSegment* own = symbol->GetSegRef(e.GetSegNr());
  // A symbol without a segment counts as a dummy too.
  const bool dummy = !own || own->IsDummyProto();
  *segment = symbol->GetSegID(e.GetSegNr(), m_use_fallback && dummy ? 1 : 0);
  *component = !m_use_fallback && dummy ? 0 : e.GetProtoNr();
  return 1;
}

void CQxMixtureAccumulator::AccumulateSums(Statistics& statistics, CQxFeatureProtoIter& frames) const {
  Accumulate(statistics, frames, kSums);
}

void CQxMixtureAccumulator::AccumulateWithDeviation(Statistics& statistics, CQxFeatureProtoIter& frames) const {
  Accumulate(statistics, frames, kWithDeviation);
}

void CQxMixtureAccumulator::AccumulateDeviation(Statistics& statistics, CQxFeatureProtoIter& frames) const {
  Accumulate(statistics, frames, kDeviation);
}

void CQxMixtureAccumulator::Accumulate(Statistics& statistics, CQxFeatureProtoIter& frames, Mode mode) const {
  const CQxMatrix<double>* x = nullptr;
  unsigned long segment = 0, component = 0;
  while (frames.Next(&x, &segment, &component)) {
    if (segment >= statistics.size() || component >= statistics[segment].components.size()) continue;
    CQxMixtureStatistic<double>& record = statistics[segment];
    CQxMixtureComponent<double>& c = record.components[component];
    const unsigned long dimension = std::min(x->Columns(), c.sum.Columns());
    for (unsigned long k = 0; k < dimension; ++k) {
      const double v = (*x)(0, k);
      if (mode == kDeviation) {
        // The mean comes from an earlier pass, so this mode must leave sums and counts alone; the
        // max avoids a division by zero. With sum 30 and count 10 the mean is 3, and a value of 5
        // adds 2.
        c.deviation(0, k) += std::fabs(c.sum(0, k) / std::max<uint32_t>(c.count, 1) - v);
        record.total.deviation(0, k) += std::fabs(record.total.sum(0, k) / std::max<uint32_t>(record.total.count, 1) - v);
        continue;
      }
      c.sum(0, k) += v;
      record.total.sum(0, k) += v;
      if (mode == kWithDeviation) {
        c.deviation(0, k) += std::fabs(c.mean(0, k) - v);
        record.total.deviation(0, k) += std::fabs(record.total.mean(0, k) - v);
      }
    }
    // Counts rise once per frame, not per vector component, and a deviation pass must not count
    // its frames again.
    if (mode != kDeviation) {
      ++c.count;
      ++record.total.count;
    }
  }
}
