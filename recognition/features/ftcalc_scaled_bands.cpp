/*
 * Reduces each spectral frame to every second band plus the mean level and scales these values and
 * their time differences by a running mean and mean absolute deviation. The first frames are
 * collected until the look-ahead is full or the audio ends, and start the statistics together.
 * After that each frame read releases an older one from the ring and then updates the statistics.
 * At the end of the audio the remaining frames are emitted with the statistics unchanged.
 */
#include "recognition/features/ftcalc_scaled_bands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kFtcalcScaledBandsZeroFrame[CQxFtCalc_ScaledSpectral::kValues] = {};

// (difference) * factor / deviation, 0 for a constant component.
float Normalise(double difference, double factor, double deviation) {
  return deviation > 0 ? static_cast<float>(difference * factor / deviation) : 0.0f;
}

}  // namespace

CQxFtCalc_ScaledSpectral::CQxFtCalc_ScaledSpectral(CQxAudioDataSource* audio_source)
    : CQxFeatureCalculator(audio_source) {
  Reset();
}

unsigned long CQxFtCalc_ScaledSpectral::IsDataFormatSupported(QXAUDIO_DATAFORMAT format) const {
  return CQxSpectralFrameReader::IsFormatSupported(format);
}

unsigned long CQxFtCalc_ScaledSpectral::GetFeatureCount() const {
  return CQxSpectralFrameReader::FrameCount(SourceFormat(), SourceLengthMs());
}

void CQxFtCalc_ScaledSpectral::Reset() {
  CQxFeatureCalculator::Reset();
  m_reader.Reset();
  std::memset(m_ring, 0, sizeof(m_ring));
  std::fill(std::begin(m_mean), std::end(m_mean), 0.0);
  std::fill(std::begin(m_deviation), std::end(m_deviation), 0.0);
  m_count = 0;
  m_read = m_write = 0;
  m_started = m_draining = false;
}

bool CQxFtCalc_ScaledSpectral::ReadFrame(float* values) {
  float spectral[CQxSpectralAnalysis::kFrameValues];
  if (!m_reader.Next(GetAudioSource(), spectral)) return false;
  // Bands 0, 2, up to 28 are kept; the level follows as value 15.
  for (unsigned long k = 0; k < 15; ++k) values[k] = spectral[2 * k];
  values[15] = spectral[CQxSpectralAnalysis::kBands];
  return true;
}

void CQxFtCalc_ScaledSpectral::Store(const float* values) {
  std::copy(values, values + kValues, m_ring[m_write % kRingFrames]);
  ++m_write;
}

void CQxFtCalc_ScaledSpectral::StartStatistics() {
  const unsigned long n = static_cast<unsigned long>(m_write);
  // With no frames at all the loop is skipped, avoiding a division by zero, and GetNextFeature
  // then finds nothing to output. For two frames with values 1 and 3 the mean is 2 and the
  // deviation 1.
  for (unsigned long k = 0; k < kValues && n > 0; ++k) {
    double sum = 0, deviation = 0;
    for (unsigned long t = 0; t < n; ++t) sum += m_ring[t][k];
    m_mean[k] = sum / n;
    for (unsigned long t = 0; t < n; ++t) deviation += std::fabs(m_ring[t][k] - m_mean[k]);
    m_deviation[k] = deviation / n;
  }
  m_count = n;
  m_started = true;
}

void CQxFtCalc_ScaledSpectral::UpdateStatistics(const float* x) {
  // The old count is the weight of the history. As it stops at 601, a new frame then always weighs
  // 1/602 and older ones fade gradually.
  const double n = m_count;
  m_count = std::min<unsigned long>(m_count + 1, 601);
  for (unsigned long k = 0; k < kValues; ++k) {
    m_mean[k] = (n * m_mean[k] + x[k]) / (n + 1);
    // The distance is taken from the mean just updated: with n = 1, mean 0, deviation 0 and x = 2,
    // the mean becomes 1 and the deviation 0.5.
    m_deviation[k] = (std::fabs(x[k] - m_mean[k]) + n * m_deviation[k]) / (n + 1);
  }
}

const float* CQxFtCalc_ScaledSpectral::Frame(long long t) const {
  if (t < 0 || static_cast<unsigned long long>(t) >= m_write) return kFtcalcScaledBandsZeroFrame;
  return m_ring[t % kRingFrames];
}

void CQxFtCalc_ScaledSpectral::Output(unsigned long long t, CQxVectorTpl<float>* feature) const {
  QxSizeFeature(feature, kDimension);
  CQxVectorTpl<float>& out = *feature;
  const long long at = static_cast<long long>(t);
  // The first three frames have a zero frame as before, and the last three of the utterance a zero
  // frame as after.
  const float *x = Frame(at), *before = Frame(at - 3), *after = Frame(at + 3);
  const double* mu = m_mean;
  const double* delta = m_deviation;
  // A value one deviation above its mean gives 23.
  for (unsigned long k = 0; k < 15; ++k) out[k] = Normalise(x[k] - mu[k], 23, delta[k]);
  out[15] = Normalise(x[15] - mu[15], 27.6, delta[15]);
  for (unsigned long k = 0; k < 14; ++k) out[16 + k] = Normalise(x[k] - before[k], 24.8, delta[k]);
  out[30] = Normalise(x[15] - before[15], 27.6, delta[15]);
  // The second difference is 0 for a steadily rising level: 3, 5, 7 gives 7 - 10 + 3.
  out[31] = Normalise(after[15] - 2.0 * x[15] + before[15], 27.6 * 0.76086956, delta[15]);
}

unsigned long CQxFtCalc_ScaledSpectral::GetNextFeature(CQxVectorTpl<float>* feature) {
  float values[kValues];
  if (!m_started) {
    while (m_write < kLookAhead) {
      if (!ReadFrame(values)) {
        // Stored frames are kept and m_started stays false, so the statistics start only once
        // enough frames or the end have come.
        if (!IsEndOfFeatures()) return 0;
        m_draining = true;
        break;
      }
      Store(values);
    }
    StartStatistics();
  }
  if (!m_draining) {
    if (ReadFrame(values)) {
      // The frame goes out before the new values enter ring and statistics, so it is scaled
      // without them.
      Output(m_read++, feature);
      Store(values);
      UpdateStatistics(values);
      return 1;
    }
    if (!IsEndOfFeatures()) return 0;
    m_draining = true;
  }
  if (m_read >= m_write) return 0;
  Output(m_read++, feature);
  return 1;
}
