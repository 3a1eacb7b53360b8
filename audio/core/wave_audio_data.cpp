/*
 * Sets up a wave buffer whose driver header points straight into its own sample block, and
 * measures how loud the samples in that block are.
 */
#include "audio/core/wave_audio_data.h"

#include <cstdint>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "audio/core/diccor_registry.h"

namespace {

// Rounds up so that no block is cut short: 10 bytes with a block of 4 give 13 / 4 * 4 = 12. A
// block align of 0 counts as 1, which avoids a division by zero.
unsigned long WholeBlocks(const CQxWAVEFormat& format, unsigned long bytes) {
  const unsigned long block = format.GetBlockAlign() == 0 ? 1 : format.GetBlockAlign();
  return (bytes + block - 1) / block * block;
}

}  // namespace

CQxWAVEAudioData::CQxWAVEAudioData(const CQxWAVEFormat& format, unsigned long length_ms)
    : m_format(format), m_data(format.GetDataFormat(), WholeBlocks(format, format.MsToBytes(length_ms))), m_header{} {
  m_data.SetLength(m_data.GetCapacity());
  m_header.lpData = m_data.GetData();
  m_header.dwBufferLength = m_data.GetCapacity();
}

unsigned long CQxWAVEAudioData::GetLevel() const {
  static const unsigned long max_level = GetDiccorRegistry().GetMaxVORLevelValue();
  if (m_format.GetFormatTag() != CQxWAVEFormat::kPcmTag || m_format.GetBitsPerSample() != 16) return 0;
  const unsigned long samples = m_data.GetLength() / 2;
  if (samples == 0) return 0;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m_data.GetData());
  unsigned long long sum = 0;
  for (unsigned long i = 0; i < samples; ++i) {
    // The low byte comes first; the cast to 16 bits restores the sign, so FF FF becomes -1.
    const int16_t sample = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    // Widened to int first, since the magnitude of -32768 does not fit 16 signed bits.
    sum += static_cast<unsigned long>(std::abs(static_cast<int>(sample)));
  }
  // The mean loses its fraction before it is scaled: a mean of 300 against a maximum of 1000 gives
  // 30.
  const unsigned long long level = sum / samples * 100 / max_level;
  return level > 100 ? 100 : static_cast<unsigned long>(level);
}

std::ostream& operator<<(std::ostream& out, CQxWAVEAudioData* const& buffer) {
  return out.write(reinterpret_cast<const char*>(&buffer), sizeof buffer);
}

std::istream& operator>>(std::istream& in, CQxWAVEAudioData*& buffer) {
  CQxWAVEAudioData* read = nullptr;
  if (in.read(reinterpret_cast<char*>(&read), sizeof read)) buffer = read;
  return in;
}
