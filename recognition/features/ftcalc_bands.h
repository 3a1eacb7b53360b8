// CQxFtCalc_Spectral (descriptor id 1): the 31-value spectral frame (30 band levels relative to their
// mean, and the mean level) every 10 ms, computed from 16-bit PCM (format 3, 20 ms blocks through the
// calculator's own 30-band analysis) or taken from blocks that carry two precomputed frames (format 2).
// CQxSpectralFrameReader holds the reading logic it shares with the scaled spectral calculator.
#ifndef RECOGNITION_FEATURES_FTCALC_BANDS_H
#define RECOGNITION_FEATURES_FTCALC_BANDS_H

#include "recognition/features/feature_source.h"
#include "recognition/features/band_analysis.h"

// Reads audio in 20 ms blocks and hands out their two frames one at a time.
class CQxSpectralFrameReader {
 public:
  // The next frame into values[0..30]; false when the source delivers less than a block. Throws
  // the unknown-format exception for formats other than 2 and 3.
  bool Next(CQxAudioDataSource* source, float* values);
  void Reset();
  // Frames that audio of length_ms in the format gives: format 2 length / 10, format 3
  // (length / 20) * 2 - 2 (the first block only fills the history), never below 0.
  static unsigned long FrameCount(QXAUDIO_DATAFORMAT format, unsigned long length_ms);
  static unsigned long IsFormatSupported(QXAUDIO_DATAFORMAT format);

 private:
  CQxSpectralAnalysis m_analysis;
  CQxAudioData m_block;
  float m_saved[CQxSpectralAnalysis::kFrameValues];
  bool m_have_saved = false;
};

class CQxFtCalc_Spectral : public CQxFeatureCalculator {
 public:
  explicit CQxFtCalc_Spectral(CQxAudioDataSource* audio_source) : CQxFeatureCalculator(audio_source) {}
  CQxString GetObjectType() const override { return "CQxFtCalc_Spectral"; }

  unsigned long GetFeatureCount() const override;
  unsigned long GetNextFeature(CQxVectorTpl<float>* feature) override;
  void Reset() override;
  const CQxFeatureDescriptor& GetFeatureDescriptor() const override { return m_descriptor; }
  // Formats 2 and 3.
  unsigned long IsDataFormatSupported(QXAUDIO_DATAFORMAT format) const override;

 private:
  CQxFeatureDescriptor m_descriptor{QX_FEATURE_SPECTRAL};
  CQxSpectralFrameReader m_reader;
};

#endif  // RECOGNITION_FEATURES_FTCALC_BANDS_H
