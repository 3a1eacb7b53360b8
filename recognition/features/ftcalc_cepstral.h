// CQxFtCalc_Cepstral (descriptor id 0): LPC cepstra with energy and deltas, one 32-value frame per
// 10 ms, from 16-bit PCM (format 3: 25 ms Hamming windows, order-20 prediction, in double precision)
// or from codec frames (format 1: the coded reflection coefficients).
// Each raw frame (20 cepstra, log energy) enters a ring of 601; outputs lag the newest raw frame by 51
// frames so that the deltas can look 3 frames ahead, and the cepstra are normalised by the running
// mean of up to 601 frames. Frames before the first or after the last count as zeros in the deltas.
#ifndef RECOGNITION_FEATURES_FTCALC_CEPSTRAL_H
#define RECOGNITION_FEATURES_FTCALC_CEPSTRAL_H

#include "recognition/features/feature_source.h"

class CQxFtCalc_Cepstral : public CQxFeatureCalculator {
 public:
  static constexpr unsigned long kDimension = 32;
  static constexpr unsigned long kRawSize = 21;  // 20 cepstra and the log energy
  static constexpr unsigned long kRingFrames = 601;
  static constexpr unsigned long kLookAhead = 51;

  explicit CQxFtCalc_Cepstral(CQxAudioDataSource* audio_source);
  CQxString GetObjectType() const override { return "CQxFtCalc_Cepstral"; }

  // Frames the source's audio gives: (length ms - 25) / 10 + 1 for PCM, length ms / 10 for codec
  // frames, 0 for audio shorter than one frame.
  unsigned long GetFeatureCount() const override;
  unsigned long GetNextFeature(CQxVectorTpl<float>* feature) override;
  void Reset() override;
  const CQxFeatureDescriptor& GetFeatureDescriptor() const override { return m_descriptor; }
  // Formats 1 and 3.
  unsigned long IsDataFormatSupported(QXAUDIO_DATAFORMAT format) const override;
  // Replaces the 32 output scaling factors (a shorter vector replaces only its first components).
  void SetScalingVector(const CQxVectorTpl<float>& scaling);

 private:
  // Computes the next raw frame from the source; false when the source delivers too little.
  bool ReadRawFrame(float* raw);
  bool ReadPcmFrame(float* raw);
  bool ReadCodecFrame(float* raw);
  void TakeIn(const float* raw);
  // The raw frame with index t, or zeros outside the frames taken in.
  const float* Raw(long long t) const;
  void Output(unsigned long long t, CQxVectorTpl<float>* feature) const;

  CQxFeatureDescriptor m_descriptor{QX_FEATURE_CEPSTRAL};
  float m_scaling[kDimension];
  CQxAudioData m_block;
  // PCM analysis window and DC-filter state.
  double m_window[400];
  unsigned long m_held_ms = 0;
  double m_last_input = 0, m_last_output = 0;
  // Ring of raw frames and the running sums of the cepstra.
  float m_ring[kRingFrames][kRawSize];
  double m_sums[20];
  unsigned long long m_taken = 0;   // raw frames taken into the ring and the sums
  unsigned long long m_output = 0;  // index of the next frame to output
  bool m_draining = false;
};

#endif  // RECOGNITION_FEATURES_FTCALC_CEPSTRAL_H
