// CQxFtCalc_ScaledSpectral (descriptor id 3): 16 values of the spectral frame (bands 0, 2, ... 28 and
// the mean level), normalised by their running mean and mean absolute deviation (over up to 601
// frames), with deltas and a second difference of the level: 32 values per 10 ms.
// Outputs lag the newest frame by 51 (a ring of 54 frames); the first 51 frames set the statistics.
// Frames before the first or after the last count as zeros in the differences; a component whose
// deviation is 0 (constant input) gives 0.
#ifndef RECOGNITION_FEATURES_FTCALC_SCALED_BANDS_H
#define RECOGNITION_FEATURES_FTCALC_SCALED_BANDS_H

#include "recognition/features/ftcalc_bands.h"

class CQxFtCalc_ScaledSpectral : public CQxFeatureCalculator {
 public:
  static constexpr unsigned long kDimension = 32;
  static constexpr unsigned long kValues = 16;
  static constexpr unsigned long kRingFrames = 54;
  static constexpr unsigned long kLookAhead = 51;

  explicit CQxFtCalc_ScaledSpectral(CQxAudioDataSource* audio_source);
  CQxString GetObjectType() const override { return "CQxFtCalc_ScaledSpectral"; }

  // One output per spectral frame (as the spectral calculator counts them).
  unsigned long GetFeatureCount() const override;
  unsigned long GetNextFeature(CQxVectorTpl<float>* feature) override;
  void Reset() override;
  const CQxFeatureDescriptor& GetFeatureDescriptor() const override { return m_descriptor; }
  // Formats 2 and 3.
  unsigned long IsDataFormatSupported(QXAUDIO_DATAFORMAT format) const override;

 private:
  bool ReadFrame(float* values);
  void Store(const float* values);
  void UpdateStatistics(const float* values);
  void StartStatistics();
  const float* Frame(long long t) const;
  void Output(unsigned long long t, CQxVectorTpl<float>* feature) const;

  CQxFeatureDescriptor m_descriptor{QX_FEATURE_SCALED_SPECTRAL};
  CQxSpectralFrameReader m_reader;
  float m_ring[kRingFrames][kValues];
  double m_mean[kValues], m_deviation[kValues];
  unsigned long m_count = 0;        // frames taken into the statistics, at most 601
  unsigned long long m_read = 0;    // index of the next frame to output
  unsigned long long m_write = 0;   // frames written into the ring
  bool m_started = false;           // the look-ahead has set the statistics
  bool m_draining = false;
};

#endif  // RECOGNITION_FEATURES_FTCALC_SCALED_BANDS_H
