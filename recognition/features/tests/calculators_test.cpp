// The three calculators against straightforward double-precision references on synthetic signals,
// their look-ahead, frame counts, silence and format handling.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "recognition/features/codec_frame.h"
#include "recognition/features/ftcalc_cepstral.h"
#include "recognition/features/ftcalc_scaled_bands.h"
#include "recognition/features/ftcalc_bands.h"
#include "recognition/features/lpc_cepstrum.h"
#include "recognition/features/tests/feature_test_support.h"

namespace {

using Frames = std::vector<std::vector<double>>;
constexpr double kPi = std::numbers::pi;

// ---- Cepstral reference ---------------------------------------------------------------------------

// Predictor by Gaussian elimination of the normal equations (independent of Levinson-Durbin).
std::vector<double> Predictor(const std::vector<double>& r) {
  const int order = 20;
  std::vector<double> a(order + 1, 0.0);
  // Without energy the matrix would be all zeros and the first pivot a division by zero.
  if (r[0] <= 0) return a;
  std::vector<std::vector<double>> m(order, std::vector<double>(order + 1));
  for (int i = 0; i < order; ++i) {
    // Row i states that the sum over j of a[j + 1] r[|i - j|] equals r[i + 1]; the extra last
    // column holds the right-hand side.
    for (int j = 0; j < order; ++j) m[i][j] = r[std::abs(i - j)];
    m[i][order] = r[i + 1];
  }
  // Column c is cleared in the rows above and below the pivot, so each unknown falls out of a
  // single division at the end, with no back-substitution. Rows are not exchanged: the
  // autocorrelation matrix of a finite signal with energy is positive definite, so its pivots are
  // positive.
  for (int c = 0; c < order; ++c)
    for (int i = 0; i < order; ++i)
      if (i != c) {
        // The factor is taken before the inner loop, whose first step overwrites m[i][c]. That
        // loop can start at c because row c is already zero to the left of it.
        const double f = m[i][c] / m[c][c];
        for (int j = c; j <= order; ++j) m[i][j] -= f * m[c][j];
      }
  for (int i = 0; i < order; ++i) a[i + 1] = m[i][order] / m[i][i];
  return a;
}

std::vector<double> CepstrumOf(const std::vector<double>& a) {
  std::vector<double> c(21, 0.0);
  for (int n = 1; n <= 20; ++n) {
    c[n] = a[n];
    // With a[1] = 0.5 and the other weights 0 this gives c[1] = 0.5, c[2] = 0.5 * 0.5 * 0.5 =
    // 0.125 and c[3] = 2/3 * 0.125 * 0.5 = 0.0417, that is 0.5^n / n.
    for (int k = 1; k < n; ++k) c[n] += static_cast<double>(k) / n * c[k] * a[n - k];
  }
  for (int n = 1; n <= 20; ++n) c[n] *= 1 + 10 * std::sin(kPi * n / 20);
  return c;
}

// Raw frames (20 cepstra, energy) of PCM.
Frames CepstralRawFrames(const std::vector<int16_t>& x) {
  std::vector<double> y(x.size());
  double last_x = 0, last_y = 0;
  for (std::size_t n = 0; n < x.size(); ++n) {
    // Removes the DC offset: a constant input of 200 gives 200, then 197, and goes on decaying by
    // 0.985 per sample. The filter runs over the whole signal before framing, so overlapping
    // frames see the same filtered samples.
    last_y = x[n] - last_x + 0.985 * last_y;
    last_x = x[n];
    y[n] = last_y;
  }
  Frames raw;
  // Windows of 25 ms every 10 ms at 16 kHz. A tail shorter than 400 samples gives no frame: 16000
  // samples give starts 0 to 15520, which is 98 frames.
  for (std::size_t start = 0; start + 400 <= y.size(); start += 160) {
    std::vector<double> w(400), r(21, 0.0);
    for (int n = 0; n < 400; ++n) w[n] = y[start + n] * (0.54 - 0.46 * std::cos(2 * kPi * n / 399));
    for (int k = 0; k <= 20; ++k)
      for (int n = k; n < 400; ++n) r[k] += w[n] * w[n - k];
    std::vector<double> a = Predictor(r);
    // Damps the higher weights more, from 0.9883 at k = 1 to about 0.79 at k = 20. It has to
    // happen before the cepstrum is taken from them.
    for (int k = 1; k <= 20; ++k) a[k] *= std::pow(0.9883, k);
    std::vector<double> c = CepstrumOf(a);
    std::vector<double> frame(c.begin() + 1, c.end());
    // The floor of 1 keeps the logarithm finite for a silent frame. The energy uses r[0] of the
    // windowed frame, not the predictor.
    frame.push_back(std::clamp(18 * std::log(0.0025 * std::max(r[0], 1.0)) - 172, -127.0, 127.0));
    raw.push_back(frame);
  }
  return raw;
}

// The cepstral output of raw frames: mean normalisation over the frames taken in when frame t is
// output (t + 51, at most all; at most the last 601), deltas over t-3..t+3 with zeros outside.
Frames CepstralOutputs(const Frames& raw) {
  // One factor per output value: 20 cepstra, 10 deltas of cepstrum pairs, the energy and its
  // delta.
  const double scaling[32] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 20, 20, 20, 20, 20, 20, 40, 40, 40, 40,
                              15, 15, 15, 15, 15, 20, 20, 20, 40, 40, 1,  1};
  const long long count = static_cast<long long>(raw.size());
  auto at = [&](long long t, int k) { return t < 0 || t >= count ? 0.0 : raw[t][k]; };
  Frames out;
  for (long long t = 0; t < count; ++t) {
    // Frame 0 is normalised over frames 0 to 50. At t = 600 taken is 651 and first is 50, so the
    // oldest frames have dropped out.
    const long long taken = std::min(t + 51, count);
    const long long first = std::max(0LL, taken - 601);
    std::vector<double> v(32);
    for (int k = 0; k < 20; ++k) {
      double sum = 0;
      for (long long i = first; i < taken; ++i) sum += raw[i][k];
      v[k] = raw[t][k] - sum / static_cast<double>(taken - first);
    }
    for (int m = 0; m < 10; ++m) {
      double d = 0;
      // Each delta covers two neighbouring cepstra added together, hence the divisor 12 where the
      // energy has 6: a rise of 1 per frame gives 56 / 12 or 28 / 6, the same slope.
      for (int e = -3; e <= 3; ++e) d += e * (at(t + e, 2 * m) + at(t + e, 2 * m + 1));
      v[20 + m] = d / 12;
    }
    v[30] = raw[t][20];
    double d = 0;
    for (int e = -3; e <= 3; ++e) d += e * at(t + e, 20);
    v[31] = d / 6;
    for (int k = 0; k < 32; ++k) v[k] = std::clamp(v[k] * scaling[k], -128.0, 127.0);
    out.push_back(v);
  }
  return out;
}

TEST(CepstralCalculator, MatchesTheReferenceBeyondTheRing) {
  // 7 s: more raw frames than the ring holds, so the running mean drops old frames.
  const std::vector<int16_t> signal = QxTestSignal(7 * 16000);
  CQxMemoryAudioSource source(QxPcmBytes(signal));
  CQxFtCalc_Cepstral calculator(&source);
  // 112000 samples leave room for (112000 - 400) / 160 = 697 whole steps after the first frame.
  EXPECT_EQ(calculator.GetFeatureCount(), 698u);
  QxExpectFramesNear(QxPullAll(&calculator), CepstralOutputs(CepstralRawFrames(signal)), 2e-3);
}

TEST(CepstralCalculator, ShortAudioIsDrainedWithoutTheFullLookAhead) {
  const std::vector<int16_t> signal = QxTestSignal(400 + 9 * 160);  // 10 raw frames
  CQxMemoryAudioSource source(QxPcmBytes(signal));
  CQxFtCalc_Cepstral calculator(&source);
  // With 10 frames, fewer than the look-ahead of 51, each output is normalised by the same mean
  // over all of them.
  QxExpectFramesNear(QxPullAll(&calculator), CepstralOutputs(CepstralRawFrames(signal)), 2e-3);
}

TEST(CepstralCalculator, DigitalSilenceHasTheLowestEnergy) {
  CQxMemoryAudioSource source(std::string(16000 * 2, '\0'));
  CQxFtCalc_Cepstral calculator(&source);
  CQxVectorTpl<float> frame;
  ASSERT_TRUE(calculator.GetNextFeature(&frame));
  EXPECT_EQ(frame.Length(), 32u);
  EXPECT_EQ(frame[30], -127.0f);  // 18 ln(0.0025) - 172 = -279.8, limited
  // Zero samples give a zero predictor and so zero cepstra, and their mean is zero too, which
  // allows an exact comparison.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(frame[k], 0.0f) << k;
}

TEST(CepstralCalculator, CodecFramesGoThroughTheirReflectionCoefficients) {
  std::mt19937 random(11);
  std::string bytes;
  Frames raw;
  for (int f = 0; f < 80; ++f) {
    // Random fields that keep every index inside the table.
    unsigned char frame[24] = {};
    for (unsigned char& b : frame) b = static_cast<unsigned char>(random());
    double k[21];
    // QxCodecReflection returns false for a frame it refuses; the first nine bytes are then drawn
    // again until it accepts, and only then are the coefficients in k used.
    while (!QxCodecReflection(frame, k))
      for (int i = 0; i < 9; ++i) frame[i] = static_cast<unsigned char>(random());
    double a[21];
    // Codec frames bring reflection coefficients, so this reference skips the window, the
    // autocorrelation and the 0.9883 damping of the PCM path.
    QxStepUp(k, 20, a);
    std::vector<double> c = CepstrumOf(std::vector<double>(a, a + 21));
    std::vector<double> r(c.begin() + 1, c.end());
    // The energy is the last byte read as a signed number, so 0xFF means -1; no logarithm is
    // applied.
    r.push_back(static_cast<signed char>(frame[23]));
    raw.push_back(r);
    bytes.append(reinterpret_cast<const char*>(frame), 24);
  }
  CQxMemoryAudioSource source(bytes, QXAUDIO_DATAFORMAT_CODEC);
  CQxFtCalc_Cepstral calculator(&source);
  EXPECT_EQ(calculator.GetFeatureCount(), 80u);
  QxExpectFramesNear(QxPullAll(&calculator), CepstralOutputs(raw), 2e-3);
}

TEST(CepstralCalculator, CodecIndexPastTheTableIsRefused) {
  unsigned char frame[24] = {0x3F, 0xFF};  // i0 = 36: 13 + 36 is past the 49 entries
  CQxMemoryAudioSource source(std::string(reinterpret_cast<const char*>(frame), 24), QXAUDIO_DATAFORMAT_CODEC);
  CQxFtCalc_Cepstral calculator(&source);
  CQxVectorTpl<float> feature;
  try {
    calculator.GetNextFeature(&feature);
    // Without this line a call that returned normally would let the test pass.
    ADD_FAILURE() << "no exception";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 63u);
    EXPECT_EQ(e.GetAdditionalInfo(), "Invalid codec frame");
  }
}

// ---- Spectral reference ---------------------------------------------------------------------------

std::vector<double> SpectralValues(const double* x) {
  std::vector<double> level(257);
  // A direct transform of 400 windowed samples, zero-padded to 512 points; bins 0 to 256 are all
  // that a real signal needs. x must point to at least 400 samples.
  for (int k = 0; k <= 256; ++k) {
    double re = 0, im = 0;
    for (int n = 0; n < 400; ++n) {
      const double v = x[n] * (0.54 - 0.46 * std::cos(2 * kPi * n / 399));
      re += v * std::cos(2 * kPi * k * n / 512);
      im -= v * std::sin(2 * kPi * k * n / 512);
    }
    re /= 1024, im /= 1024;
    const double p = re * re + im * im;
    // An empty bin takes level 0 instead of the logarithm of zero.
    level[k] = p != 0 ? 20 * std::log10(1024 * p) : 0;
  }
  std::vector<double> padded(396);
  // Mirrors the spectrum at both ends so that the band filters never run off it: index 17 is bin
  // 0, index 16 is bin 1, index 273 is bin 256 and index 274 is bin 255. The lowest band reaches
  // down to 23 - 23 = 0, and the highest up to 220 + 175 = 395, the last element.
  for (int i = 0; i < 396; ++i) padded[i] = i < 17 ? level[17 - i] : i <= 273 ? level[i - 17] : level[255 - (i - 274)];
  const int centres[30] = {23, 26, 29, 32, 35, 38, 41, 44, 47, 50, 54, 58, 62, 66, 70,
                           74, 78, 82, 86, 90, 94, 100, 108, 118, 130, 144, 160, 178, 198, 220};
  std::vector<double> v(31);
  double total = 0;
  for (int b = 0; b < 30; ++b) {
    // Filters widen with the band: 24 for bands 0 to 9, 32 up to band 20, then 48 at band 21
    // rising to 176 at band 29.
    const int length = b < 10 ? 24 : b < 21 ? 32 : 48 + 16 * (b - 21);
    auto sinc = [&](int i) { return i == 0 ? 1.0 : std::sin(4 * kPi * i / length) / (4 * kPi * i / length); };
    double norm = 1;
    for (int i = 1; i < length; ++i) norm += 2 * sinc(i);
    double sum = 0;
    // At i = 0 both terms are the same bin, so the half counts it once. Dividing by norm makes the
    // weights add up to 1, and a flat spectrum keeps its level.
    for (int i = 0; i < length; ++i) sum += (padded[centres[b] - i] + padded[centres[b] + i]) * sinc(i) / norm * (i ? 1 : 0.5);
    v[b] = std::max(sum, 0.0);
    total += v[b];
  }
  const double mean = total / 30;
  // The bands lose the full mean; the cap of 255 applies only to the level stored after them.
  for (int b = 0; b < 30; ++b) v[b] -= mean;
  v[30] = std::min(mean, 255.0);
  return v;
}

Frames SpectralReference(const std::vector<int16_t>& x) {
  std::vector<double> y(x.size());
  double last_x = 0, last_y = 0;
  for (std::size_t n = 0; n < x.size(); ++n) {
    last_y = 0.9903 * (x[n] - last_x) + 0.9806 * last_y;
    last_x = x[n];
    y[n] = last_y;
  }
  Frames out;
  // Each block of 320 samples gives two frames, and the second ends 560 samples after the block's
  // start, so the following block must be complete. 16000 samples hold 50 blocks, of which 49 give
  // frames: 98 in all.
  for (std::size_t block = 1; (block + 1) * 320 <= y.size(); ++block) {
    out.push_back(SpectralValues(&y[(block - 1) * 320]));
    out.push_back(SpectralValues(&y[(block - 1) * 320 + 160]));
  }
  return out;
}

TEST(SpectralCalculator, MatchesTheDoublePrecisionReference) {
  const std::vector<int16_t> signal = QxTestSignal(16000);
  CQxMemoryAudioSource source(QxPcmBytes(signal));
  CQxFtCalc_Spectral calculator(&source);
  EXPECT_EQ(calculator.GetFeatureCount(), 98u);
  QxExpectFramesNear(QxPullAll(&calculator), SpectralReference(signal), 2e-3);
}

TEST(SpectralCalculator, StoredFramesOfFormatTwo) {
  std::string bytes(2 * 242, '\0');
  for (int block = 0; block < 2; ++block)
    for (int i = 0; i < 62; ++i) bytes[block * 242 + 180 + i] = static_cast<char>(100 + i + block);
  CQxMemoryAudioSource source(bytes, QXAUDIO_DATAFORMAT_SPECTRAL);
  CQxFtCalc_Spectral calculator(&source);
  EXPECT_EQ(calculator.GetFeatureCount(), 4u);
  auto frames = QxPullAll(&calculator);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0][0], 100 - 128);
  // Byte 30 of the first frame is 100 + 30. Bands, in contrast, have 128 taken off.
  EXPECT_EQ(frames[0][30], 130);  // the level is not shifted
  EXPECT_EQ(frames[1][0], 131 - 128);
  EXPECT_EQ(frames[3][30], 161 + 1);
}

// Two spectral calculators interleaved on one signal each give what one gives alone: every
// calculator has its own analysis state.
TEST(SpectralCalculator, InterleavedCalculatorsDoNotShareState) {
  const std::vector<int16_t> a = QxTestSignal(8000, 1), b = QxTestSignal(8000, 2);
  CQxMemoryAudioSource source_a(QxPcmBytes(a)), source_b(QxPcmBytes(b));
  CQxFtCalc_Spectral calc_a(&source_a), calc_b(&source_b);
  std::vector<std::vector<float>> got_a, got_b;
  CQxVectorTpl<float> frame;
  // Both calculators advance in each round, so any shared filter history or buffer would mix the
  // two signals. The values are copied out because both write into the same frame.
  for (;;) {
    const bool more_a = calc_a.GetNextFeature(&frame);
    if (more_a) got_a.emplace_back(frame.GetComponentPtr(), frame.GetComponentPtr() + 31);
    const bool more_b = calc_b.GetNextFeature(&frame);
    if (more_b) got_b.emplace_back(frame.GetComponentPtr(), frame.GetComponentPtr() + 31);
    if (!more_a && !more_b) break;
  }
  QxExpectFramesNear(got_a, SpectralReference(a), 2e-3);
  QxExpectFramesNear(got_b, SpectralReference(b), 2e-3);
}

// ---- Scaled spectral reference --------------------------------------------------------------------

Frames ScaledReference(const std::vector<std::vector<float>>& spectral) {
  const long long count = static_cast<long long>(spectral.size());
  std::vector<std::vector<double>> x;
  for (const auto& s : spectral) {
    std::vector<double> v;
    // Keeps bands 0, 2, ... 28, then the level as value 15.
    for (int k = 0; k < 15; ++k) v.push_back(s[2 * k]);
    v.push_back(s[30]);
    x.push_back(v);
  }
  auto at = [&](long long t, int k) { return t < 0 || t >= count ? 0.0 : x[t][k]; };
  const long long look = std::min(51LL, count);
  double mu[16] = {}, delta[16] = {}, n = static_cast<double>(look);
  for (int k = 0; k < 16; ++k) {
    for (long long t = 0; t < look; ++t) mu[k] += x[t][k] / look;
    // The deviations need the finished means, hence a second pass over the same frames.
    for (long long t = 0; t < look; ++t) delta[k] += std::fabs(x[t][k] - mu[k]) / look;
  }
  auto norm = [](double d, double f, double dev) { return dev > 0 ? d * f / dev : 0.0; };
  Frames out;
  for (long long t = 0; t < count; ++t) {
    std::vector<double> v(32);
    for (int k = 0; k < 15; ++k) v[k] = norm(x[t][k] - mu[k], 23, delta[k]);
    v[15] = norm(x[t][15] - mu[15], 27.6, delta[15]);
    // Only 14 of the 15 bands have a delta; band 28 has none, which leaves room for the level's
    // two differences in 32 values.
    for (int k = 0; k < 14; ++k) v[16 + k] = norm(x[t][k] - at(t - 3, k), 24.8, delta[k]);
    v[30] = norm(x[t][15] - at(t - 3, 15), 27.6, delta[15]);
    v[31] = norm(at(t + 3, 15) - 2 * x[t][15] + at(t - 3, 15), 27.6 * 0.76086956, delta[15]);
    out.push_back(v);
    if (t + 51 < count) {  // the frame read for this output enters the statistics afterwards
      const std::vector<double>& in = x[t + 51];
      for (int k = 0; k < 16; ++k) {
        // The mean moves first and the deviation is measured from the new mean: with n = 51, a
        // mean and deviation of 0 and an input of 52, the mean becomes 1 and the deviation 51 /
        // 52.
        mu[k] = (n * mu[k] + in[k]) / (n + 1);
        delta[k] = (std::fabs(in[k] - mu[k]) + n * delta[k]) / (n + 1);
      }
      // From here on a new frame weighs 1/602 and older ones fade gradually; none is dropped
      // outright as in CepstralOutputs.
      n = std::min(n + 1, 601.0);
    }
  }
  return out;
}

TEST(ScaledSpectralCalculator, MatchesTheReferenceOverTheSpectralFrames) {
  const std::vector<int16_t> signal = QxTestSignal(7 * 16000);  // 698 frames: the count stops at 601
  // Two sources, because reading moves a source's position and both calculators need the signal
  // from its start. The reference starts from the spectral calculator's own output, so this test
  // covers the scaling and the differences.
  CQxMemoryAudioSource spectral_source(QxPcmBytes(signal)), source(QxPcmBytes(signal));
  CQxFtCalc_Spectral spectral(&spectral_source);
  CQxFtCalc_ScaledSpectral calculator(&source);
  EXPECT_EQ(calculator.GetFeatureCount(), 698u);
  QxExpectFramesNear(QxPullAll(&calculator), ScaledReference(QxPullAll(&spectral)), 2e-3);
}

TEST(ScaledSpectralCalculator, ConstantInputGivesZerosNotNaN) {
  std::string block(242, '\0');
  for (int i = 180; i < 242; ++i) block[i] = static_cast<char>(140);
  std::string bytes;
  for (int b = 0; b < 40; ++b) bytes += block;
  CQxMemoryAudioSource source(bytes, QXAUDIO_DATAFORMAT_SPECTRAL);
  CQxFtCalc_ScaledSpectral calculator(&source);
  auto frames = QxPullAll(&calculator);
  ASSERT_EQ(frames.size(), 80u);
  // The first and last frames are the telling ones: their differences use zeros outside the signal
  // and are not 0 themselves, so only the rule for a zero deviation gives 0 there.
  for (const auto& f : frames)
    for (float v : f) ASSERT_EQ(v, 0.0f);
}

// ---- Counts, look-ahead and formats ---------------------------------------------------------------

TEST(Calculators, FeatureCountFormulas) {
  // The cases sit on both sides of each step: a second cepstral frame needs 25 + 10 = 35 ms, while
  // spectral frames from PCM come in pairs, none at 39 ms and two at 40 ms.
  constexpr struct { int calculator; QXAUDIO_DATAFORMAT format; unsigned long ms, count; } kCases[] = {
      {0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0, 0},    {0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 24, 0},
      {0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 25, 1},   {0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 34, 1},
      {0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 35, 2},   {0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 1000, 98},
      {0, QXAUDIO_DATAFORMAT_CODEC, 1000, 100},     {1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 19, 0},
      {1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 39, 0},   {1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 40, 2},
      {1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 1000, 98}, {1, QXAUDIO_DATAFORMAT_SPECTRAL, 1000, 100},
      {3, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 1000, 98}, {3, QXAUDIO_DATAFORMAT_SPECTRAL, 40, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "calculator " << c.calculator << ", format " << c.format << ", " << c.ms << " ms");
    CQxMemoryAudioSource source(std::string(QxAudioMsToBytes(c.format, c.ms), '\0'), c.format);
    std::unique_ptr<CQxFeatureCalculator> calculator;
    // The table may only use the numbers 0, 1 and 3; another would leave the pointer null for the
    // calls below.
    if (c.calculator == 0) calculator = std::make_unique<CQxFtCalc_Cepstral>(&source);
    if (c.calculator == 1) calculator = std::make_unique<CQxFtCalc_Spectral>(&source);
    if (c.calculator == 3) calculator = std::make_unique<CQxFtCalc_ScaledSpectral>(&source);
    EXPECT_EQ(calculator->GetFeatureCount(), c.count);
    // The spectral cases of 19 and 39 ms do not fill whole 20 ms blocks, so for them only the
    // predicted count is checked.
    if (c.ms % 20 == 0 || c.calculator == 0) {
      EXPECT_EQ(QxPullAll(calculator.get()).size(), c.count);
    }
  }
}

TEST(Calculators, UnreadableFormatsRaiseUnknown) {
  // Both sources hold whole units, 20 codec frames of 24 bytes and two stored blocks of 242, so
  // the refusal comes from the format and not from a short read.
  CQxMemoryAudioSource codec(std::string(480, '\0'), QXAUDIO_DATAFORMAT_CODEC);
  CQxMemoryAudioSource stored(std::string(484, '\0'), QXAUDIO_DATAFORMAT_SPECTRAL);
  CQxFtCalc_Spectral spectral(&codec);
  CQxFtCalc_ScaledSpectral scaled(&codec);
  CQxFtCalc_Cepstral cepstral(&stored);
  // The casts give the list a single element type, which the loop needs to deduce it.
  for (CQxFeatureCalculator* calculator : {static_cast<CQxFeatureCalculator*>(&spectral),
                                           static_cast<CQxFeatureCalculator*>(&scaled),
                                           static_cast<CQxFeatureCalculator*>(&cepstral)}) {
    SCOPED_TRACE(calculator->GetObjectType().GetText());
    EXPECT_FALSE(calculator->IsDataFormatSupported(calculator->GetAudioSource()->GetDataFormat()));
    CQxVectorTpl<float> feature;
    try {
      calculator->GetNextFeature(&feature);
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), 63u);
      EXPECT_EQ(e.GetClassName(), "Unknown");
    }
  }
}

}  // namespace
