// CQxFeatureProcessor: feature extraction for audio that arrives in pieces (the recognizer managers'
// audio messages). Each pushed block is appended to what the chain has not read yet, and the chain
// yields every vector that the audio so far allows, quantised into 32-byte feature vectors. A block
// boundary is not an end: pushing a signal in blocks of any size gives the same vectors as pushing it
// whole. Only Flush ends an utterance: it drains the chain's look-ahead and resets the chain.
// The processor is the audio data source of its own chain's calculator.
#ifndef RECOGNITION_FEATURES_FEATURE_PROCESSOR_H
#define RECOGNITION_FEATURES_FEATURE_PROCESSOR_H

#include <memory>
#include <vector>

#include "recognition/features/feature_source.h"

class CQxFeatureProcessor : public CQxAudioDataSource {
 public:
  // Built from the default front end (QxDefaultFrontEndDescriptor).
  CQxFeatureProcessor();
  // Throws CQxSeriousException code 63 ("CQxFeatureProcessor", "unknown format") when SetFormat
  // refuses the descriptor.
  explicit CQxFeatureProcessor(const CQxFrontEndDescriptor& format);
  ~CQxFeatureProcessor() override;
  CQxFeatureProcessor(const CQxFeatureProcessor&) = delete;
  CQxFeatureProcessor& operator=(const CQxFeatureProcessor&) = delete;
  CQxString GetObjectType() const override { return "CQxFeatureProcessor"; }

  // Builds the chain for format; 1 on success. The same descriptor again keeps the chain and its
  // history. Returns 0, keeping the current chain, for an empty descriptor or one whose vectors have
  // more than 32 components (they would not fit the feature vector). An unknown id throws
  // CQxFatalException code 0 "Unknown feature descriptor id"; a malformed chain throws as
  // QxBuildFeatureChain does; the current chain is kept in both cases.
  unsigned long SetFormat(const CQxFrontEndDescriptor& format);
  const CQxFrontEndDescriptor& GetFormat() const { return m_format; }
  // Components per vector of the current chain.
  unsigned long GetDimension() const { return m_dimension; }

  // Appends the block's valid bytes to the unread audio and writes up to room vectors to out; returns
  // how many. Vectors that did not fit stay in the chain's audio and come with the next call. An
  // empty block gives 0. A block of another data format than the unread audio replaces it.
  unsigned long ProcessAudioData(const CQxAudioData& data, CQxVector<unsigned char, 32>* out, unsigned long room);
  // The same for a raw buffer of 16-bit PCM at 16 kHz (data format 3).
  unsigned long ProcessFrame(const char* data, unsigned long length, CQxVector<unsigned char, 32>* out,
                             unsigned long room);
  // Ends the utterance: writes up to room of the vectors the chain still holds and, when it has given
  // them all, resets the chain (history and unread audio). When room runs out first the rest stays
  // for the next Flush.
  unsigned long Flush(CQxVector<unsigned char, 32>* out, unsigned long room);
  // Deletes the chain and drops the unread audio.
  void Clear();

  // Audio-source side, read by the chain's calculator: the requested length when that much is
  // unread (nonzero), else nothing (0; the bytes stay for the next block).
  unsigned long GetNextAudioData(CQxAudioData* data, unsigned long length_ms) override;
  // Not offered: always 0.
  unsigned long GetNextAudioData(CQxAudioData* data) override;
  // Unread bytes.
  unsigned long GetLengthBytes() const override;
  unsigned long GetLengthMs() const override { return 0; }
  QXAUDIO_DATAFORMAT GetDataFormat() const override { return m_data_format; }
  // Drops the unread audio.
  void Reset() override;
  // Only while flushing does a short read mean the end of the audio.
  unsigned long IsEndOfData() const override { return m_flushing ? 1 : 0; }

 private:
  unsigned long Pull(CQxVector<unsigned char, 32>* out, unsigned long room, bool* exhausted);

  std::unique_ptr<CQxFeatureSource> m_head;
  CQxFeatureCalculator* m_calculator = nullptr;
  CQxVectorTpl<float> m_feature;
  unsigned long m_dimension = 0;
  CQxFrontEndDescriptor m_format;
  std::vector<char> m_audio;      // unread audio starts at m_read_position
  std::size_t m_read_position = 0;
  QXAUDIO_DATAFORMAT m_data_format = QXAUDIO_DATAFORMAT_PCM16_16KHZ;
  bool m_flushing = false;
};

// The front end a processor starts with: the 30-band spectrum and its long-term-spectrum filter in
// the 32-value layout.
CQxFrontEndDescriptor QxDefaultFrontEndDescriptor();

#endif  // RECOGNITION_FEATURES_FEATURE_PROCESSOR_H
