// CQxTheFeatureCalculator: feature extraction for audio that can be read on demand (a sound file,
// stored training audio). Builds the chain of a front-end descriptor over an audio data source (not
// owned), optionally behind a read buffer, and is itself the feature source to pull frames from.
#ifndef RECOGNITION_FEATURES_THE_FEATURE_CALCULATOR_H
#define RECOGNITION_FEATURES_THE_FEATURE_CALCULATOR_H

#include <memory>

#include "recognition/features/audio_filter.h"
#include "recognition/features/feature_source.h"

class CQxTheFeatureCalculator : public CQxFeatureSource {
 public:
  // A nonzero buffer_ms reads the source through a CQxAudioReadBuffer of that many milliseconds.
  // Throws CQxSeriousException code 49 when a calculator cannot read the source's data format, and
  // CQxFatalException code 0 "Unknown feature descriptor id" for an id that names no element; a
  // malformed chain (or an empty descriptor) throws as QxBuildFeatureChain does.
  CQxTheFeatureCalculator(CQxAudioDataSource* audio_source, const CQxFrontEndDescriptor& descriptor,
                          unsigned long buffer_ms);
  ~CQxTheFeatureCalculator() override;
  CQxString GetObjectType() const override { return "CQxTheFeatureCalculator"; }

  unsigned long GetFeatureCount() const override;
  unsigned long GetNextFeature(CQxVectorTpl<float>* feature) override;
  // This calculator yields no packed vectors: always 0.
  unsigned long GetNextFeature(CQxVector<unsigned char, 32>* feature);
  // Back to the start of the audio with an empty history.
  void Reset() override;
  // The front-end descriptor: what the whole chain delivers.
  const CQxFeatureDescriptor& GetFeatureDescriptor() const override { return m_descriptor; }
  unsigned long IsEndOfFeatures() const override;

 private:
  CQxFrontEndDescriptor m_descriptor;
  std::unique_ptr<CQxAudioReadBuffer> m_read_buffer;
  std::unique_ptr<CQxFeatureSource> m_head;
};

#endif  // RECOGNITION_FEATURES_THE_FEATURE_CALCULATOR_H
