/*
 * Translates between data formats and the wave records that stand for them, and converts byte
 * counts to times and back. The constructor that takes a data format holds the one table of
 * records. GetDataFormat searches it in reverse by building a candidate's record and comparing,
 * and IsKnown and GetBlockAlignmentMs rest on that search.
 */
#include "platform/audiary/wave_format.h"

#include <sstream>

#include "platform/basalk/stream_io.h"

namespace {

// Tags of the wave forms of the frame formats: private values that no wave driver here plays, so a
// device asked for them is refused with WAVERR_BADFORMAT.
constexpr unsigned short kCodecTag = 0xA101;
constexpr unsigned short kSpectralTag = 0xA102;

}  // namespace

// A format without a case keeps the member defaults, the unknown format. For the two framed
// formats one whole frame is the block.
CQxWAVEFormat::CQxWAVEFormat(QXAUDIO_DATAFORMAT format) {
  const QxAudioFrame frame = QxGetAudioFrame(format);
  switch (format) {
    case QXAUDIO_DATAFORMAT_PCM16_16KHZ: *this = CQxWAVEFormat(kPcmTag, 1, 16000, 32000, 2, 16); break;
    case QXAUDIO_DATAFORMAT_CODEC:
    case QXAUDIO_DATAFORMAT_SPECTRAL:
      *this = CQxWAVEFormat(format == QXAUDIO_DATAFORMAT_CODEC ? kCodecTag : kSpectralTag, 1, 16000,
                            frame.bytes * 1000 / frame.ms, static_cast<unsigned short>(frame.bytes), 0);
      break;
    default: break;
  }
}

CQxWAVEFormat::CQxWAVEFormat(unsigned short tag, unsigned short channels, unsigned long samples_per_sec,
                             unsigned long avg_bytes_per_sec, unsigned short block_align,
                             unsigned short bits_per_sample)
    : m_tag(tag), m_channels(channels), m_samples_per_sec(samples_per_sec), m_avg_bytes_per_sec(avg_bytes_per_sec),
      m_block_align(block_align), m_bits_per_sample(bits_per_sample) {}

// Equality covers the additional data too, so a record given extra bytes matches no data format.
QXAUDIO_DATAFORMAT CQxWAVEFormat::GetDataFormat() const {
  for (QXAUDIO_DATAFORMAT format :
       {QXAUDIO_DATAFORMAT_CODEC, QXAUDIO_DATAFORMAT_SPECTRAL, QXAUDIO_DATAFORMAT_PCM16_16KHZ}) {
    if (*this == CQxWAVEFormat(format)) return format;
  }
  return QXAUDIO_DATAFORMAT_DEFAULT;
}

unsigned long CQxWAVEFormat::IsKnown() const {
  if (m_tag == kPcmTag) {
    // Stereo at 8000 Hz with 16 bits needs blocks of 2 * 16 / 8 = 4 bytes and a rate of 8000 * 4 =
    // 32000.
    return m_channels != 0 && m_bits_per_sample % 8 == 0 && m_bits_per_sample != 0 && m_samples_per_sec != 0 &&
                   m_block_align == m_channels * m_bits_per_sample / 8 &&
                   m_avg_bytes_per_sec == m_samples_per_sec * m_block_align
               ? 1
               : 0;
  }
  return GetDataFormat() != QXAUDIO_DATAFORMAT_DEFAULT ? 1 : 0;
}

unsigned long CQxWAVEFormat::MsToBytes(unsigned long ms) const {
  // The 64-bit product cannot overflow. The result may end inside a block: 30 ms at 22050 bytes
  // per second give 661 bytes.
  const unsigned long long bytes = static_cast<unsigned long long>(ms) * m_avg_bytes_per_sec / 1000;
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFul : static_cast<unsigned long>(bytes);
}

unsigned long CQxWAVEFormat::BytesToMs(unsigned long bytes) const {
  if (m_avg_bytes_per_sec == 0) return 0;
  // Adding the rate less one rounds up: at 32000 bytes per second, 32 bytes are 1 ms and 33 bytes
  // are 2 ms.
  return static_cast<unsigned long>((static_cast<unsigned long long>(bytes) * 1000 + m_avg_bytes_per_sec - 1) /
                                    m_avg_bytes_per_sec);
}

unsigned long CQxWAVEFormat::GetBlockAlignmentMs() const { return QxGetAudioFrame(GetDataFormat()).ms; }

std::string CQxWAVEFormat::GetBuffer() const {
  std::ostringstream out;
  // The driver reads fields by position, so order and widths are fixed: 2 + 2 + 4 + 4 + 2 + 2 + 2
  // = 18 bytes.
  QxWriteU16(out, m_tag);
  QxWriteU16(out, m_channels);
  QxWriteU32(out, m_samples_per_sec);
  QxWriteU32(out, m_avg_bytes_per_sec);
  QxWriteU16(out, m_block_align);
  QxWriteU16(out, m_bits_per_sample);
  QxWriteU16(out, static_cast<uint16_t>(m_additional.size()));
  out << m_additional;
  return out.str();
}

bool CQxWAVEFormat::operator==(const CQxWAVEFormat& other) const {
  return m_tag == other.m_tag && m_channels == other.m_channels && m_samples_per_sec == other.m_samples_per_sec &&
         m_avg_bytes_per_sec == other.m_avg_bytes_per_sec && m_block_align == other.m_block_align &&
         m_bits_per_sample == other.m_bits_per_sample && m_additional == other.m_additional;
}
