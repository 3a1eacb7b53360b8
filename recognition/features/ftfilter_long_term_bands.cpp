/*
 * Keeps the input's recent frames in a ring together with per-value sums over them, so the running
 * mean costs one addition and one subtraction per value, however long the history. GetNextFeature
 * first gathers 51 frames, then writes out the frame at m_read before taking in the one it has
 * just read, and once the input has ended hands out the remaining frames one per call. TakeIn
 * advances m_write while Output only reads, so the counters and m_draining tell each call where to
 * resume.
 */
#include "recognition/features/ftfilter_long_term_bands.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr float kFtfilterLongTermBandsZeroFrame[CQxFtFilterLTS_Spectral::kInputValues] = {};

float LimitLongTermBand(double v) { return static_cast<float>(std::clamp(v, -128.0, 127.0)); }

}  // namespace

CQxFtFilterLTS_Spectral::CQxFtFilterLTS_Spectral(CQxFeatureSource* input, const CQxLtsFeatureDsc& descriptor)
    : CQxFeatureFilter(input), m_descriptor(descriptor), m_input_frame(kInputValues) {
  // The base class is fully constructed by now, so its destructor runs when this throws.
  if (!input || input->GetFeatureDescriptor().GetID() != QX_FEATURE_SPECTRAL)
    throw CQxSeriousException(0, "CQxFtFilterLTS_Spectral", "CQxFtFilterLTS_Spectral", "", "Invalid feature source");
  ResetFilter();
}

void CQxFtFilterLTS_Spectral::Reset() {
  CQxFeatureFilter::Reset();
  ResetFilter();
}

void CQxFtFilterLTS_Spectral::ResetFilter() {
  std::memset(m_ring, 0, sizeof(m_ring));
  std::fill(std::begin(m_sums), std::end(m_sums), 0.0);
  m_count = 0;
  m_read = m_write = 0;
  m_draining = false;
}

void CQxFtFilterLTS_Spectral::TakeIn(const CQxVectorTpl<float>& frame) {
  float* slot = m_ring[m_write % kRingFrames];
  // Once m_count is 601 the slot still holds the frame from 601 steps earlier, which must leave
  // the sums before it is overwritten: frame 601 lands in slot 0 and frame 0 is subtracted.
  for (unsigned long k = 0; k < kInputValues; ++k) m_sums[k] += frame[k];
  if (m_count < kRingFrames)
    ++m_count;
  else
    for (unsigned long k = 0; k < kInputValues; ++k) m_sums[k] -= slot[k];
  for (unsigned long k = 0; k < kInputValues; ++k) slot[k] = frame[k];
  ++m_write;
}

const float* CQxFtFilterLTS_Spectral::Frame(long long t) const {
  // Output can ask for t - 3 and t + 3 without checks of its own. A time more than 601 frames
  // behind m_write would read a newer frame from the same slot; Output reaches back 54 at most.
  if (t < 0 || static_cast<unsigned long long>(t) >= m_write) return kFtfilterLongTermBandsZeroFrame;
  return m_ring[t % kRingFrames];
}

void CQxFtFilterLTS_Spectral::Output(unsigned long long t, CQxVectorTpl<float>* feature) const {
  const long long at = static_cast<long long>(t);
  const float *x = Frame(at), *before = Frame(at - 3), *after = Frame(at + 3);
  const bool have_after = t + 3 < m_write;
  double mean[kInputValues];
  for (unsigned long k = 0; k < kInputValues; ++k) mean[k] = (m_sums[k] + 1) / m_count;
  CQxVectorTpl<float>& out = *feature;
  if (m_descriptor.GetDimension() == 63) {
    QxSizeFeature(feature, 63);
    for (unsigned long k = 0; k < kInputValues; ++k) out[k] = static_cast<float>(x[k] - mean[k]);
    for (unsigned long i = 0; i < 16; ++i) {
      const unsigned long j = 2 * i;
      out[31 + i] = x[j] - before[j];
      out[47 + i] = have_after ? after[j] - 2 * x[j] + before[j] : 0.0f;
    }
    return;
  }
  QxSizeFeature(feature, 32);
  for (unsigned long i = 0; i < 15; ++i) out[i] = static_cast<float>(x[2 * i] - mean[2 * i]);
  out[15] = LimitLongTermBand(x[30] - mean[30]);
  // The first three frames have no frame three before them: they take the one three after instead.
  const float* other = t >= 3 ? before : after;
  const float sign = t >= 3 ? 1.0f : -1.0f;
  // For t < 3 the sign turns x(t) - x(t+3) into x(t+3) - x(t), so the delta stays later minus
  // earlier.
  for (unsigned long i = 0; i < 14; ++i) out[16 + i] = sign * (x[2 * i] - other[2 * i]);
  out[30] = LimitLongTermBand(sign * (x[30] - other[30]));
  out[31] = have_after ? LimitLongTermBand(after[30] - 2.0 * x[30] + before[30]) : 0.0f;
}

unsigned long CQxFtFilterLTS_Spectral::GetNextFeature(CQxVectorTpl<float>* feature) {
  CQxFeatureSource* input = Input();
  // Returning 0 before the input has ended keeps the frames gathered so far, and a later call goes
  // on from the same m_count.
  while (m_count <= 50 && !m_draining) {
    if (!input->GetNextFeature(&m_input_frame)) {
      // An input that ends sooner is normalised by the mean of what it gave.
      if (!input->IsEndOfFeatures()) return 0;
      m_draining = true;
      break;
    }
    TakeIn(m_input_frame);
  }
  if (!m_draining) {
    while (m_write < m_read + 4) {
      if (!input->GetNextFeature(&m_input_frame)) {
        if (!input->IsEndOfFeatures()) return 0;
        m_draining = true;
        break;
      }
      TakeIn(m_input_frame);
    }
  }
  if (!m_draining) {
    // Output must precede TakeIn: frame t is normalised with frames up to t + 50, and the other
    // order would bring frame t + 51 into its mean.
    if (input->GetNextFeature(&m_input_frame)) {
      Output(m_read++, feature);
      TakeIn(m_input_frame);
      return 1;
    }
    if (!input->IsEndOfFeatures()) return 0;
    m_draining = true;
  }
  if (m_read >= m_write) return 0;
  Output(m_read++, feature);
  return 1;
}
