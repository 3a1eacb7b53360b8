// Audio filters sit between an audio data source and its reader. CQxAudioFilter forwards everything
// to its source (not owned); CQxAudioReadBuffer reads the source ahead in large blocks (a sound file
// in 3 s steps) and serves the small requests of a feature calculator from them.
#ifndef RECOGNITION_FEATURES_AUDIO_FILTER_H
#define RECOGNITION_FEATURES_AUDIO_FILTER_H

#include "platform/audiary.h"
#include "platform/basalk.h"

class CQxAudioFilter : public CQxAudioDataSource {
 public:
  explicit CQxAudioFilter(CQxAudioDataSource* source = nullptr) : m_source(source) {}
  CQxString GetObjectType() const override { return "CQxAudioFilter"; }

  unsigned long GetNextAudioData(CQxAudioData* data, unsigned long length_ms) override;
  // A filter is read by length only: throws CQxSeriousException code 12.
  unsigned long GetNextAudioData(CQxAudioData* data) override;
  unsigned long GetLengthBytes() const override;
  unsigned long GetLengthMs() const override;
  QXAUDIO_DATAFORMAT GetDataFormat() const override;
  void Reset() override;
  unsigned long IsEndOfData() const override;

  virtual void SetAudioSource(CQxAudioDataSource* source) { m_source = source; }
  virtual CQxAudioDataSource* GetAudioSource() const { return m_source; }

 private:
  CQxAudioDataSource* m_source;
};

class CQxAudioReadBuffer : public CQxAudioFilter {
 public:
  CQxAudioReadBuffer(CQxAudioDataSource* source, unsigned long buffer_ms)
      : CQxAudioFilter(source), m_buffer_ms(buffer_ms) {}
  CQxString GetObjectType() const override { return "CQxAudioReadBuffer"; }

  // Copies what is left of the buffered block, then reads new blocks of the buffer length until the
  // request is met; nonzero only when the whole length was delivered (*data then holds it).
  unsigned long GetNextAudioData(CQxAudioData* data, unsigned long length_ms) override;
  // Resets the source and empties the buffer.
  void Reset() override;

 private:
  unsigned long m_buffer_ms;
  CQxAudioData m_block;
  unsigned long m_position = 0;  // bytes of m_block already delivered
};

#endif  // RECOGNITION_FEATURES_AUDIO_FILTER_H
