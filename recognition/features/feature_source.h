// The elements of a feature chain: a calculator at the far end turns audio into float feature frames
// (one per 10 ms), filters in front of it transform them, and the head of the chain is asked for the
// next frame. Each element owns the element behind it, so deleting the head deletes the chain.
// Frames travel as one-row float matrices; an element sizes the caller's vector up to its dimension
// when it is shorter.
#ifndef RECOGNITION_FEATURES_FEATURE_SOURCE_H
#define RECOGNITION_FEATURES_FEATURE_SOURCE_H

#include "platform/audiary.h"
#include "platform/basalk.h"
#include "platform/lautmark/feature_descriptors.h"
#include "platform/numerel.h"

class CQxFeatureSource : public CQxObject {
 public:
  // Takes ownership of next (may be null).
  explicit CQxFeatureSource(CQxFeatureSource* next = nullptr) : m_next(next) {}
  ~CQxFeatureSource() override;
  CQxFeatureSource(const CQxFeatureSource&) = delete;
  CQxFeatureSource& operator=(const CQxFeatureSource&) = delete;
  CQxString GetObjectType() const override { return "CQxFeatureSource"; }

  // Number of frames the whole input will give (forwarded; 0 without a next source).
  virtual unsigned long GetFeatureCount() const;
  // Fills *feature with the next frame; nonzero when one was produced. 0 means either the end of the
  // features or, behind a push source, that the audio for the next frame has not arrived yet
  // (IsEndOfFeatures tells which); in the second case nothing is lost and a later call goes on.
  virtual unsigned long GetNextFeature(CQxVectorTpl<float>* feature) = 0;
  // Back to the first frame: clears all history (forwarded to the next source).
  virtual void Reset();
  // Takes ownership of next; the former next source is deleted.
  virtual void SetNextFeatureSource(CQxFeatureSource* next);
  virtual CQxFeatureSource* GetNextFeatureSource() const { return m_next; }
  // What this element produces (its id and dimension).
  virtual const CQxFeatureDescriptor& GetFeatureDescriptor() const = 0;
  // After GetNextFeature returned 0: nonzero when the features have ended, 0 when more audio may still
  // come (forwarded to the next source; 1 without one).
  virtual unsigned long IsEndOfFeatures() const;

 private:
  CQxFeatureSource* m_next;
};

// A filter transforms the frames of its input (the owned next source).
class CQxFeatureFilter : public CQxFeatureSource {
 public:
  explicit CQxFeatureFilter(CQxFeatureSource* input) : CQxFeatureSource(input) {}
  CQxString GetObjectType() const override { return "CQxFeatureFilter"; }
  // Clears the filter's own history, leaving its input alone.
  virtual void ResetFilter() {}

 protected:
  CQxFeatureSource* Input() const { return GetNextFeatureSource(); }
  // Dimension of the input's frames (0 without input).
  unsigned long InputDimension() const;
};

// A calculator reads audio from its audio data source (not owned) and computes frames.
class CQxFeatureCalculator : public CQxFeatureSource {
 public:
  explicit CQxFeatureCalculator(CQxAudioDataSource* audio_source) : m_audio_source(audio_source) {}
  CQxString GetObjectType() const override { return "CQxFeatureCalculator"; }

  virtual unsigned long IsDataFormatSupported(QXAUDIO_DATAFORMAT format) const = 0;
  virtual void SetAudioSource(CQxAudioDataSource* audio_source) { m_audio_source = audio_source; }
  virtual CQxAudioDataSource* GetAudioSource() const { return m_audio_source; }
  // Milliseconds of audio per frame.
  virtual unsigned long GetTimePerFeature() const { return 10; }
  // The audio source's IsEndOfData (1 without a source).
  unsigned long IsEndOfFeatures() const override;
  // Resets the calculator's history and its audio source.
  void Reset() override;

 protected:
  // The source's data format (QXAUDIO_DATAFORMAT_UNKNOWN without a source).
  QXAUDIO_DATAFORMAT SourceFormat() const;
  // The source's length in ms (0 without a source).
  unsigned long SourceLengthMs() const;
 private:
  CQxAudioDataSource* m_audio_source;
};

// Reads exactly length_ms of audio from source into *block; false when it delivers less (or there is
// no source).
bool QxReadAudio(CQxAudioDataSource* source, unsigned long length_ms, CQxAudioData* block);
// Raises the exception of an audio data format a calculator cannot read.
[[noreturn]] void QxThrowUnknownAudioFormat();
// Makes sure *feature has at least length components.
void QxSizeFeature(CQxVectorTpl<float>* feature, unsigned long length);

#endif  // RECOGNITION_FEATURES_FEATURE_SOURCE_H
