/*
 * Turns a stream of PCM blocks into band-level frames. AddBlock filters the new samples into the
 * second half of m_history, keeps the previous block in the first half, and passes two overlapping
 * stretches to AnalyseFrame. That method keeps no state: it works on its arguments and on
 * read-only tables built at first use. The filter memory and history carry over from block to
 * block, so blocks must arrive in order and Reset must separate utterances.
 */
#include "recognition/features/band_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

namespace {

constexpr int kFrameSamples = 400;
constexpr int kFftSize = 512;
constexpr int kHalf = kFftSize / 2;  // the complex transform's size
constexpr int kBins = kHalf + 1;
// 17 mirrored levels, 257 bins and 122 mirrored levels. The widest reach is the last band's, 220 +
// 175 = 395, which is the last index.
constexpr int kPadded = 396;
// Positions in the padded spectrum, not bin numbers: bin b sits at b + 17, so centre 23 is bin 6.
// A centre minus its length plus 1 must not fall below 0; the first band gives 23 - 23 = 0.
constexpr int kCentres[CQxSpectralAnalysis::kBands] = {23, 26, 29, 32, 35, 38, 41, 44, 47, 50, 54, 58, 62, 66, 70,
                                                       74, 78, 82, 86, 90, 94, 100, 108, 118, 130, 144, 160, 178,
                                                       198, 220};
// Points on one side of the centre, counting the centre itself. The largest, 176, also sizes
// band_weights and the sinc scratch array.
constexpr int kLengths[CQxSpectralAnalysis::kBands] = {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 32, 32, 32, 32, 32,
                                                       32, 32, 32, 32, 32, 32, 48, 64, 80, 96, 112, 128, 144, 160,
                                                       176};

// Read-only tables shared by every analysis.
struct Tables {
  float hamming[kFrameSamples];
  std::complex<float> twiddle[kHalf / 2];  // e^{-2 pi i k / 256}
  std::complex<float> split[kBins];        // e^{-2 pi i k / 512}
  int bit_reverse[kHalf];
  float band_weights[CQxSpectralAnalysis::kBands][176];

  Tables() {
    const double pi = std::numbers::pi;
    for (int n = 0; n < kFrameSamples; ++n) hamming[n] = static_cast<float>(0.54 - 0.46 * std::cos(2 * pi * n / 399));
    for (int k = 0; k < kHalf / 2; ++k) twiddle[k] = std::polar(1.0f, static_cast<float>(-2 * pi * k / kHalf));
    for (int k = 0; k < kBins; ++k) split[k] = std::polar(1.0f, static_cast<float>(-2 * pi * k / kFftSize));
    for (int i = 0; i < kHalf; ++i) {
      int r = 0;
      // Reverses the 8 bits of an index below 256: 1 becomes 128 and 6 becomes 96.
      for (int b = 0, v = i; b < 8; ++b, v >>= 1) r = (r << 1) | (v & 1);
      bit_reverse[i] = r;
    }
    for (int band = 0; band < CQxSpectralAnalysis::kBands; ++band) {
      const int length = kLengths[band];
      double sinc[176], total = 1;
      for (int i = 1; i < length; ++i) {
        const double arg = 4 * pi * i / length;
        sinc[i] = std::sin(arg) / arg;
        total += 2 * sinc[i];
      }
      // Scales the two-sided window to sum to 1, so a flat spectrum of level L gives a band value
      // of L.
      const double s = 1 / total;
      // Halved because the band sum adds the centre level twice, once as c - 0 and once as c + 0.
      band_weights[band][0] = static_cast<float>(0.5 * s);
      for (int i = 1; i < length; ++i) band_weights[band][i] = static_cast<float>(s * sinc[i]);
    }
  }
};

const Tables& SharedTables() {
  // A function-local static is built once even when several threads arrive together.
  static const Tables tables;
  return tables;
}

// In-place radix-2 transform of 256 points.
void Fft256(std::complex<float>* z, const Tables& t) {
  // Puts the input in bit-reversed order for the butterflies. Swapping only when i is the smaller
  // index keeps a pair from being swapped back.
  for (int i = 0; i < kHalf; ++i)
    if (i < t.bit_reverse[i]) std::swap(z[i], z[t.bit_reverse[i]]);
  for (int size = 2; size <= kHalf; size *= 2) {
    // The twiddle table is made for size 256, so smaller stages stride through it: size 2 uses
    // step 128, size 256 uses step 1.
    const int half = size / 2, step = kHalf / size;
    for (int start = 0; start < kHalf; start += size)
      for (int j = 0; j < half; ++j) {
        const std::complex<float> odd = z[start + j + half] * t.twiddle[j * step];
        // The difference is stored first, because the next line overwrites z[start + j].
        z[start + j + half] = z[start + j] - odd;
        z[start + j] += odd;
      }
  }
}

}  // namespace

void CQxSpectralAnalysis::Reset() {
  std::memset(m_history, 0, sizeof(m_history));
  m_last_input = m_last_output = 0;
  m_first_block = true;
}

bool CQxSpectralAnalysis::AddBlock(const int16_t* samples, float frames[2][kFrameValues]) {
  std::memmove(m_history, m_history + kBlockSamples, kBlockSamples * sizeof(float));
  float* current = m_history + kBlockSamples;
  for (int n = 0; n < kBlockSamples; ++n) {
    const float x = samples[n];
    // Removes the constant part: a step from 0 to 1000 gives 990.3, then about 971.1, and keeps
    // decaying while the input stays at 1000.
    m_last_output = 0.9903f * (x - m_last_input) + 0.9806f * m_last_output;
    m_last_input = x;
    current[n] = m_last_output;
  }
  if (m_first_block) {
    m_first_block = false;
    return false;
  }
  AnalyseFrame(m_history, frames[0]);
  // The frames cover samples 0-399 and 160-559. The next block shifts history by 320, so frames
  // stay 160 samples apart across calls.
  AnalyseFrame(m_history + 160, frames[1]);
  return true;
}

void CQxSpectralAnalysis::AnalyseFrame(const float* samples, float* values) {
  const Tables& t = SharedTables();
  // Real 512-point transform through a 256-point complex one: z[n] = x[2n] + i x[2n+1].
  std::complex<float> z[kHalf];
  for (int n = 0; n < kHalf; ++n) {
    const int even = 2 * n, odd = 2 * n + 1;
    const float re = even < kFrameSamples ? samples[even] * t.hamming[even] : 0.0f;
    const float im = odd < kFrameSamples ? samples[odd] * t.hamming[odd] : 0.0f;
    z[n] = {re, im};
  }
  Fft256(z, t);
  float padded[kPadded];
  float* level = padded + 17;  // level[b] for bins 0..256
  for (int k = 0; k < kBins; ++k) {
    // Splits the packed transform into the spectra of the even and odd samples. The modulo maps
    // both k = 0 and k = 256 to z[0].
    const std::complex<float> zk = z[k % kHalf], zc = std::conj(z[(kHalf - k) % kHalf]);
    const std::complex<float> even = 0.5f * (zk + zc);
    const std::complex<float> odd = std::complex<float>(0.0f, -0.5f) * (zk - zc);
    const std::complex<float> x = (even + t.split[k] * odd) * (1.0f / 1024.0f);
    const float power = x.real() * x.real() + x.imag() * x.imag();
    // Zero power gets level 0, since its logarithm would be minus infinity.
    level[k] = power != 0.0f ? 20.0f * std::log10(1024.0f * power) : 0.0f;
  }
  // Mirrors the levels around bin 0 here and around bin 256 below, so windows near the edges read
  // real levels. padded[16] repeats bin 1 and padded[274] repeats bin 255.
  for (int i = 0; i <= 16; ++i) padded[i] = level[17 - i];
  for (int j = 0; j < kPadded - 274; ++j) padded[274 + j] = level[255 - j];

  float total = 0;
  for (int band = 0; band < kBands; ++band) {
    const int c = kCentres[band];
    float sum = 0;
    for (int i = 0; i < kLengths[band]; ++i) sum += (padded[c - i] + padded[c + i]) * t.band_weights[band][i];
    // Negative sums are cut to 0 before the mean is taken, so the mean is never negative.
    values[band] = std::max(sum, 0.0f);
    total += values[band];
  }
  const float mean = total / kBands;
  for (int band = 0; band < kBands; ++band) values[band] -= mean;
  // Only the stored mean is capped at 255; the band values were made relative to the uncapped one.
  values[kBands] = std::min(mean, 255.0f);
}
