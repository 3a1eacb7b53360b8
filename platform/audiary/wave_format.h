// CQxWAVEFormat: the wave format record that the wave driver takes (the platform's WAVEFORMATEX), built
// from a data format or field by field, with the conversions between bytes and milliseconds that wave
// buffers are sized with. A fresh format is the unknown format (tag 0xFFF0), which IsKnown refuses.
#ifndef PLATFORM_AUDIARY_WAVE_FORMAT_H
#define PLATFORM_AUDIARY_WAVE_FORMAT_H

#include <string>

#include "platform/audiary/audio_data.h"

class CQxWAVEFormat : public CQxObject {
 public:
  static constexpr unsigned short kUnknownTag = 0xFFF0;
  static constexpr unsigned short kPcmTag = 1;

  CQxWAVEFormat() = default;
  // The wave format of a data format; the unknown format for one without a wave form.
  explicit CQxWAVEFormat(QXAUDIO_DATAFORMAT format);
  CQxWAVEFormat(unsigned short tag, unsigned short channels, unsigned long samples_per_sec,
                unsigned long avg_bytes_per_sec, unsigned short block_align, unsigned short bits_per_sample);
  CQxString GetObjectType() const override { return "CQxWAVEFormat"; }

  unsigned short GetFormatTag() const { return m_tag; }
  unsigned short GetChannels() const { return m_channels; }
  unsigned long GetSamplesPerSec() const { return m_samples_per_sec; }
  unsigned long GetAvgBytesPerSec() const { return m_avg_bytes_per_sec; }
  unsigned short GetBlockAlign() const { return m_block_align; }
  unsigned short GetBitsPerSample() const { return m_bits_per_sample; }
  // The data format this wave format stands for; QXAUDIO_DATAFORMAT_DEFAULT for none.
  QXAUDIO_DATAFORMAT GetDataFormat() const;
  // 1 for PCM with consistent fields and for the wave forms of the data formats, else 0.
  unsigned long IsKnown() const;
  // Bytes of ms milliseconds, rounded down (saturating); 0 for an unknown rate.
  unsigned long MsToBytes(unsigned long ms) const;
  // Milliseconds of bytes, rounded up, so a buffer of whole blocks is never reported short.
  unsigned long BytesToMs(unsigned long bytes) const;
  // The rounding step of positions: the data format's frame in ms (1 for PCM), 0 when unknown.
  unsigned long GetBlockAlignmentMs() const;
  // Extra bytes behind the fixed record (cbSize counts them).
  void SetAdditionalData(const std::string& bytes) { m_additional = bytes; }
  // The record as the driver takes it: the 18 bytes of WAVEFORMATEX, then the additional data.
  std::string GetBuffer() const;

  bool operator==(const CQxWAVEFormat& other) const;
  bool operator!=(const CQxWAVEFormat& other) const { return !(*this == other); }

 private:
  unsigned short m_tag = kUnknownTag;
  unsigned short m_channels = 0;
  unsigned long m_samples_per_sec = 0;
  unsigned long m_avg_bytes_per_sec = 0;
  unsigned short m_block_align = 0;
  unsigned short m_bits_per_sample = 0;
  std::string m_additional;
};

#endif  // PLATFORM_AUDIARY_WAVE_FORMAT_H
