// CQxFtFilterLTS_Spectral (descriptor id 6): subtracts the long-term spectrum (the running mean of up
// to 601 frames) from the 31-value spectral frames of its input and adds deltas. Its layout has 63
// values when its descriptor asks for 63, else 32 (15 even bands and the level, their deltas, and the
// level's second difference). Outputs lag the input by 51 frames; an input that ends with fewer than 51
// frames gives them all at its end, normalised by their own mean (a short spoken word is not lost).
// Frames before the first count as zeros in the differences, and a second
// difference that would need a frame after the last is 0.
#ifndef RECOGNITION_FEATURES_FTFILTER_LONG_TERM_BANDS_H
#define RECOGNITION_FEATURES_FTFILTER_LONG_TERM_BANDS_H

#include "recognition/features/feature_source.h"

class CQxFtFilterLTS_Spectral : public CQxFeatureFilter {
 public:
  static constexpr unsigned long kRingFrames = 601;
  static constexpr unsigned long kInputValues = 31;

  // Takes ownership of input (also when it throws). The input must be a spectral calculator's chain
  // (descriptor id 1); otherwise throws CQxSeriousException code 0 "Invalid feature source".
  CQxFtFilterLTS_Spectral(CQxFeatureSource* input, const CQxLtsFeatureDsc& descriptor);
  CQxString GetObjectType() const override { return "CQxFtFilterLTS_Spectral"; }

  unsigned long GetNextFeature(CQxVectorTpl<float>* feature) override;
  // Resets the input and the filter's history.
  void Reset() override;
  void ResetFilter() override;
  const CQxFeatureDescriptor& GetFeatureDescriptor() const override { return m_descriptor; }

 private:
  void TakeIn(const CQxVectorTpl<float>& frame);
  const float* Frame(long long t) const;
  void Output(unsigned long long t, CQxVectorTpl<float>* feature) const;

  CQxLtsFeatureDsc m_descriptor;
  CQxVectorTpl<float> m_input_frame;
  float m_ring[kRingFrames][kInputValues];
  double m_sums[kInputValues];
  unsigned long m_count = 0;        // frames in the sums, at most 601
  unsigned long long m_read = 0;    // index of the next frame to output
  unsigned long long m_write = 0;   // frames taken in
  bool m_draining = false;
};

#endif  // RECOGNITION_FEATURES_FTFILTER_LONG_TERM_BANDS_H
