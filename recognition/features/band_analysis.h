// The 30-band spectral analysis, in single precision: 20 ms blocks of 16 kHz PCM become two frames of
// 31 values each (30 band levels relative to their mean, and the mean level). Every calculator owns
// its own analysis state, so calculators on different threads never share one.
// Per block: DC filter, then two 400-sample Hamming frames at offsets 0 and 160 of the previous and
// the current block, a 512-point FFT scaled by 1/1024, levels 20 log10(1024 P), a padded spectrum of
// 396 levels, and 30 band sums with normalised sinc windows.
#ifndef RECOGNITION_FEATURES_BAND_ANALYSIS_H
#define RECOGNITION_FEATURES_BAND_ANALYSIS_H

#include <cstdint>

class CQxSpectralAnalysis {
 public:
  static constexpr int kBlockSamples = 320;
  static constexpr int kBands = 30;
  static constexpr int kFrameValues = 31;

  CQxSpectralAnalysis() { Reset(); }
  // Forgets the history: the next block starts an utterance.
  void Reset();
  // Takes one block of 320 samples. The first block after Reset only fills the history (false);
  // every later one gives two frames (true).
  bool AddBlock(const int16_t* samples, float frames[2][kFrameValues]);
  // The 31 values of one 400-sample frame that has been DC filtered but not windowed.
  static void AnalyseFrame(const float* samples, float* values);

 private:
  float m_history[2 * kBlockSamples];
  float m_last_input, m_last_output;
  bool m_first_block;
};

#endif  // RECOGNITION_FEATURES_BAND_ANALYSIS_H
