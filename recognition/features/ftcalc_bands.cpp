/*
 * Turns 20 ms audio blocks into pairs of spectral frames and delivers them one per call, the
 * second waiting in m_saved. Stored-spectrum blocks are only unpacked, while PCM blocks pass
 * through the reader's analysis, which keeps history between blocks. The calculator adds the
 * output vector and the audio source to this reader.
 */
#include "recognition/features/ftcalc_bands.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kValues = CQxSpectralAnalysis::kFrameValues;
// Where a format-2 block keeps its two frames.
constexpr unsigned long kFrameAOffset = 180, kFrameBOffset = 211;

// Band bytes carry an offset of 128, so 128 means 0 and 100 means -28; the last byte, the mean
// level, is used unsigned as it stands.
void UnpackStoredFrame(const unsigned char* bytes, float* values) {
  for (int k = 0; k < CQxSpectralAnalysis::kBands; ++k) values[k] = static_cast<float>(bytes[k]) - 128.0f;
  values[CQxSpectralAnalysis::kBands] = bytes[CQxSpectralAnalysis::kBands];
}

}  // namespace

bool CQxSpectralFrameReader::Next(CQxAudioDataSource* source, float* values) {
  // The waiting frame goes out before the source is touched, so it is still delivered when no
  // further audio has arrived.
  if (m_have_saved) {
    std::copy(m_saved, m_saved + kValues, values);
    m_have_saved = false;
    return true;
  }
  const QXAUDIO_DATAFORMAT format = source ? source->GetDataFormat() : QXAUDIO_DATAFORMAT_UNKNOWN;
  if (!IsFormatSupported(format)) QxThrowUnknownAudioFormat();
  float frames[2][kValues];
  for (;;) {
    if (!QxReadAudio(source, 20, &m_block)) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m_block.GetData());
    if (format == QXAUDIO_DATAFORMAT_SPECTRAL) {
      UnpackStoredFrame(bytes + kFrameAOffset, frames[0]);
      UnpackStoredFrame(bytes + kFrameBOffset, frames[1]);
      break;
    }
    int16_t samples[CQxSpectralAnalysis::kBlockSamples];
    for (int n = 0; n < CQxSpectralAnalysis::kBlockSamples; ++n)
      samples[n] = static_cast<int16_t>(bytes[2 * n] | (bytes[2 * n + 1] << 8));
    // A block that yields no frames yet has still entered the analysis history, so the loop reads
    // another; if that read fails, a later call continues from there.
    if (m_analysis.AddBlock(samples, frames)) break;
  }
  std::copy(frames[0], frames[0] + kValues, values);
  std::copy(frames[1], frames[1] + kValues, m_saved);
  m_have_saved = true;
  return true;
}

void CQxSpectralFrameReader::Reset() {
  m_analysis.Reset();
  m_have_saved = false;
}

unsigned long CQxSpectralFrameReader::FrameCount(QXAUDIO_DATAFORMAT format, unsigned long length_ms) {
  if (format == QXAUDIO_DATAFORMAT_SPECTRAL) return length_ms / 10;
  const unsigned long blocks = length_ms / 20;
  // 100 ms of PCM is 5 blocks and gives 8 frames; the test for no blocks keeps the unsigned
  // subtraction from wrapping around.
  return blocks < 1 ? 0 : blocks * 2 - 2;
}

unsigned long CQxSpectralFrameReader::IsFormatSupported(QXAUDIO_DATAFORMAT format) {
  return format == QXAUDIO_DATAFORMAT_SPECTRAL || format == QXAUDIO_DATAFORMAT_PCM16_16KHZ;
}

unsigned long CQxFtCalc_Spectral::GetFeatureCount() const {
  return CQxSpectralFrameReader::FrameCount(SourceFormat(), SourceLengthMs());
}

unsigned long CQxFtCalc_Spectral::GetNextFeature(CQxVectorTpl<float>* feature) {
  float values[kValues];
  if (!m_reader.Next(GetAudioSource(), values)) return 0;
  QxSizeFeature(feature, kValues);
  for (int k = 0; k < kValues; ++k) (*feature)[k] = values[k];
  return 1;
}

void CQxFtCalc_Spectral::Reset() {
  CQxFeatureCalculator::Reset();
  m_reader.Reset();
}

unsigned long CQxFtCalc_Spectral::IsDataFormatSupported(QXAUDIO_DATAFORMAT format) const {
  return CQxSpectralFrameReader::IsFormatSupported(format);
}
