/*
 * Computes one raw frame of cepstra and energy per 10 ms from PCM or codec audio and stores it in
 * a ring with running sums. Output frames are built later from the ring: cepstra minus their mean,
 * deltas, energy, all scaled and limited. GetNextFeature first fills the look-ahead, then emits
 * one frame for each one read, and after the end of the audio drains the rest. Reading, output and
 * take-in share m_taken and m_output, so their order decides which frames a mean covers.
 */
#include "recognition/features/ftcalc_cepstral.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "recognition/features/codec_frame.h"
#include "recognition/features/lpc_cepstrum.h"

namespace {

constexpr int kWindowSamples = 400;
constexpr int kShiftSamples = 160;
constexpr unsigned long kSamplesPerMs = 16;
constexpr float kFtcalcCepstralZeroFrame[CQxFtCalc_Cepstral::kRawSize] = {};

// Components 0-9: 15, 10-15: 20, 16-19: 40, 20-24: 15, 25-27: 20, 28-29: 40, 30-31: 1.
constexpr float kDefaultScaling[CQxFtCalc_Cepstral::kDimension] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 20, 20, 20, 20, 20, 20, 40, 40, 40, 40,
    15, 15, 15, 15, 15, 20, 20, 20, 40, 40, 1,  1};

// The symmetric 400-point Hamming window.
const double* HammingWindow() {
  static const auto* window = [] {
    static double w[kWindowSamples];
    for (int n = 0; n < kWindowSamples; ++n) w[n] = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / 399);
    return w;
  }();
  return window;
}

// The limits match the byte packing: -128 packs to 0 and 127 to 255.
float LimitCepstral(double v) { return static_cast<float>(std::clamp(v, -128.0, 127.0)); }

}  // namespace

CQxFtCalc_Cepstral::CQxFtCalc_Cepstral(CQxAudioDataSource* audio_source) : CQxFeatureCalculator(audio_source) {
  std::copy(std::begin(kDefaultScaling), std::end(kDefaultScaling), m_scaling);
  // Ring, sums and filter state get their first values here; the call also resets the audio source
  // passed in.
  Reset();
}

unsigned long CQxFtCalc_Cepstral::IsDataFormatSupported(QXAUDIO_DATAFORMAT format) const {
  return format == QXAUDIO_DATAFORMAT_CODEC || format == QXAUDIO_DATAFORMAT_PCM16_16KHZ;
}

void CQxFtCalc_Cepstral::SetScalingVector(const CQxVectorTpl<float>& scaling) {
  for (unsigned long i = 0; i < std::min<unsigned long>(scaling.Length(), kDimension); ++i) m_scaling[i] = scaling[i];
}

unsigned long CQxFtCalc_Cepstral::GetFeatureCount() const {
  const unsigned long ms = SourceLengthMs();
  if (SourceFormat() == QXAUDIO_DATAFORMAT_CODEC) return ms / 10;
  // 25 ms gives 1 frame and 100 ms gives 75 / 10 + 1 = 8; the test keeps the unsigned subtraction
  // from wrapping around.
  return ms < 25 ? 0 : (ms - 25) / 10 + 1;
}

void CQxFtCalc_Cepstral::Reset() {
  CQxFeatureCalculator::Reset();
  // With nothing held, the next PCM read fills all 25 ms, so the old window contents need no
  // clearing.
  m_held_ms = 0;
  m_last_input = m_last_output = 0;
  std::memset(m_ring, 0, sizeof(m_ring));
  std::fill(std::begin(m_sums), std::end(m_sums), 0.0);
  m_taken = m_output = 0;
  m_draining = false;
}

bool CQxFtCalc_Cepstral::ReadRawFrame(float* raw) {
  switch (SourceFormat()) {
    case QXAUDIO_DATAFORMAT_PCM16_16KHZ: return ReadPcmFrame(raw);
    case QXAUDIO_DATAFORMAT_CODEC: return ReadCodecFrame(raw);
    default: QxThrowUnknownAudioFormat();
  }
}

bool CQxFtCalc_Cepstral::ReadPcmFrame(float* raw) {
  // Top the window up to 25 ms; the DC filter runs on the new samples only.
  const unsigned long need_ms = 25 - m_held_ms;
  // The first frame needs 25 ms, later ones 10 ms. A failed read returns before window or filter
  // state changes, so the call can be repeated when more audio arrives.
  if (!QxReadAudio(GetAudioSource(), need_ms, &m_block)) return false;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m_block.GetData());
  double* target = m_window + m_held_ms * kSamplesPerMs;
  for (unsigned long n = 0; n < need_ms * kSamplesPerMs; ++n) {
    const double x = static_cast<int16_t>(bytes[2 * n] | (bytes[2 * n + 1] << 8));
    m_last_output = x - m_last_input + 0.985 * m_last_output;
    m_last_input = x;
    target[n] = m_last_output;
  }
  double windowed[kWindowSamples];
  const double* hamming = HammingWindow();
  // The weighted samples go to a separate array because the last 15 ms of m_window are reused at
  // other window positions in the next frame.
  for (int n = 0; n < kWindowSamples; ++n) windowed[n] = m_window[n] * hamming[n];
  std::memmove(m_window, m_window + kShiftSamples, (kWindowSamples - kShiftSamples) * sizeof(double));
  m_held_ms = 15;

  double r[kQxLpcOrder + 1], a[kQxLpcOrder + 1], c[kQxLpcOrder + 1];
  QxAutocorrelation(windowed, kWindowSamples, kQxLpcOrder, r);
  QxLevinsonDurbin(r, kQxLpcOrder, a);
  double weight = 1;
  // Coefficient k is multiplied by 0.9883 to the power k, about 0.9767 for k = 2, which draws the
  // predictor's poles inward and widens sharp spectral peaks.
  for (int k = 1; k <= kQxLpcOrder; ++k) a[k] *= (weight *= 0.9883);
  QxLpcToCepstrum(a, kQxLpcOrder, c);
  for (int n = 1; n <= kQxLpcOrder; ++n) raw[n - 1] = static_cast<float>(c[n]);
  // The floor of 1 keeps the logarithm finite for silence, which then gives about -280 and is
  // limited to -127.
  raw[20] = static_cast<float>(std::clamp(18 * std::log(0.0025 * std::max(r[0], 1.0)) - 172, -127.0, 127.0));
  return true;
}

bool CQxFtCalc_Cepstral::ReadCodecFrame(float* raw) {
  if (!QxReadAudio(GetAudioSource(), 10, &m_block)) return false;
  const unsigned char* frame = reinterpret_cast<const unsigned char*>(m_block.GetData());
  double k[kQxLpcOrder + 1], a[kQxLpcOrder + 1], c[kQxLpcOrder + 1];
  if (!QxCodecReflection(frame, k))
    throw CQxSeriousException(63, "GetNextFeature", "CQxFtCalc_Cepstral", "", "Invalid codec frame");
  QxStepUp(k, kQxLpcOrder, a);
  QxLpcToCepstrum(a, kQxLpcOrder, c);
  for (int n = 1; n <= kQxLpcOrder; ++n) raw[n - 1] = static_cast<float>(c[n]);
  raw[20] = static_cast<float>(QxCodecEnergy(frame));
  return true;
}

void CQxFtCalc_Cepstral::TakeIn(const float* raw) {
  float* slot = m_ring[m_taken % kRingFrames];
  // Once the ring is full, the slot still holds the oldest frame; its cepstra must leave the sums
  // before the copy overwrites them.
  if (m_taken >= kRingFrames)
    for (int k = 0; k < 20; ++k) m_sums[k] -= slot[k];
  std::copy(raw, raw + kRawSize, slot);
  for (int k = 0; k < 20; ++k) m_sums[k] += raw[k];
  ++m_taken;
}

const float* CQxFtCalc_Cepstral::Raw(long long t) const {
  if (t < 0 || static_cast<unsigned long long>(t) >= m_taken) return kFtcalcCepstralZeroFrame;
  return m_ring[t % kRingFrames];
}

void CQxFtCalc_Cepstral::Output(unsigned long long t, CQxVectorTpl<float>* feature) const {
  QxSizeFeature(feature, kDimension);
  CQxVectorTpl<float>& out = *feature;
  // The index must be signed: for frame 0 the deltas ask for frame -3, which Raw answers with
  // zeros.
  const long long at = static_cast<long long>(t);
  const float* x = Raw(at);
  // The divisor is the number of frames in the sums, at most 601. It is never 0, as GetNextFeature
  // calls Output only after a frame has been taken in.
  const double divisor = m_taken < 602 ? static_cast<double>(m_taken) : 601.0;
  double value[kDimension];
  for (int k = 0; k < 20; ++k) value[k] = x[k] - m_sums[k] / divisor;
  for (int m = 0; m < 10; ++m) {
    double delta = 0;
    // Each delta covers two neighbouring cepstra. If both rise by 1 per frame, the sum is 2 * 28 =
    // 56 and the delta 56 / 12, about 4.67, the same as 28 / 6 for the energy.
    for (int e = -3; e <= 3; ++e) delta += e * (Raw(at + e)[2 * m] + Raw(at + e)[2 * m + 1]);
    value[20 + m] = delta / 12;
  }
  value[30] = x[20];
  double energy_delta = 0;
  for (int e = -3; e <= 3; ++e) energy_delta += e * Raw(at + e)[20];
  value[31] = energy_delta / 6;
  for (unsigned long k = 0; k < kDimension; ++k) out[k] = LimitCepstral(value[k] * m_scaling[k]);
}

unsigned long CQxFtCalc_Cepstral::GetNextFeature(CQxVectorTpl<float>* feature) {
  float raw[kRawSize];
  if (!m_draining) {
    while (m_taken < kLookAhead) {
      if (!ReadRawFrame(raw)) {
        // Frames taken so far stay in the ring, so a later call resumes filling the look-ahead
        // where this one stopped.
        if (!IsEndOfFeatures()) return 0;
        m_draining = true;
        break;
      }
      TakeIn(raw);
    }
  }
  if (!m_draining) {
    if (ReadRawFrame(raw)) {
      // Output comes before TakeIn, so the frame just read is not yet in the mean: frame 0 is
      // normalised over frames 0 to 50.
      Output(m_output++, feature);
      TakeIn(raw);
      return 1;
    }
    if (!IsEndOfFeatures()) return 0;
    m_draining = true;
  }
  // While draining, nothing more is taken in, so the mean stays fixed and every remaining frame
  // comes out once; an utterance of 10 raw frames is normalised over those 10. Only Reset leaves
  // this state.
  if (m_output >= m_taken) return 0;
  Output(m_output++, feature);
  return 1;
}
