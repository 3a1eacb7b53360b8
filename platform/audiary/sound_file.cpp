#include "platform/audiary/sound_file.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/stream_io.h"

namespace {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr unsigned long kBytesPerMs = 32;  // 16 kHz, 16 bits, mono

}  // namespace

CQxTheSoundFile::CQxTheSoundFile(const CQxString& file_name, unsigned long open_flag,
                                 QXAUDIO_DATAFORMAT data_format, unsigned long file_format)
    : m_file_name(file_name) {
  if (open_flag != 0 || file_format != 0)
    Fail(QXSOUNDFILE_ERROR_NOT_SUPPORTED, "only reading WAVE files is offered");
  if (data_format != QXAUDIO_DATAFORMAT_DEFAULT && data_format != QXAUDIO_DATAFORMAT_PCM16_16KHZ)
    Fail(QXSOUNDFILE_ERROR_FORMAT, "data format not supported");
  m_stream.open(file_name.GetText(), std::ios::binary);
  if (!m_stream) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot open the file");
  m_stream.seekg(0, std::ios::end);
  const std::streamoff size = m_stream.tellg();
  m_stream.seekg(0);
  if (size < 0 || !m_stream) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot read the file");
  ParseWave(static_cast<unsigned long long>(size));
  Reset();
}

void CQxTheSoundFile::Fail(unsigned long code, const char* why) const {
  throw CQxSeriousException(code, "CQxTheSoundFile", "CQxTheSoundFile", m_file_name, why);
}

void CQxTheSoundFile::ParseWave(unsigned long long file_size) {
  char tag[4];
  uint32_t riff_size = 0;
  if (!QxReadRaw(m_stream, tag, 4) || std::memcmp(tag, "RIFF", 4) != 0 || !QxReadU32(m_stream, &riff_size) ||
      !QxReadRaw(m_stream, tag, 4) || std::memcmp(tag, "WAVE", 4) != 0)
    Fail(QXSOUNDFILE_ERROR_FORMAT, "not a WAVE file");
  bool have_format = false;
  unsigned long long position = 12;
  while (position + 8 <= file_size) {
    uint32_t chunk_size = 0;
    m_stream.seekg(static_cast<std::streamoff>(position));
    if (!QxReadRaw(m_stream, tag, 4) || !QxReadU32(m_stream, &chunk_size)) break;
    const unsigned long long body = position + 8;
    if (std::memcmp(tag, "fmt ", 4) == 0) {
      uint16_t format_tag = 0, channels = 0, block_align = 0, bits = 0;
      uint32_t rate = 0, byte_rate = 0;
      if (chunk_size < 16 || !QxReadU16(m_stream, &format_tag) || !QxReadU16(m_stream, &channels) ||
          !QxReadU32(m_stream, &rate) || !QxReadU32(m_stream, &byte_rate) || !QxReadU16(m_stream, &block_align) ||
          !QxReadU16(m_stream, &bits))
        Fail(QXSOUNDFILE_ERROR_FORMAT, "bad format chunk");
      if (format_tag == kWaveFormatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes are the tag.
        uint16_t extension = 0, valid_bits = 0;
        uint32_t channel_mask = 0;
        if (chunk_size < 40 || !QxReadU16(m_stream, &extension) || !QxReadU16(m_stream, &valid_bits) ||
            !QxReadU32(m_stream, &channel_mask) || !QxReadU16(m_stream, &format_tag))
          Fail(QXSOUNDFILE_ERROR_FORMAT, "bad format chunk");
      }
      if (format_tag != kWaveFormatPcm || channels != 1 || rate != 16000 || bits != 16 || block_align != 2)
        Fail(QXSOUNDFILE_ERROR_FORMAT, "not 16-bit mono PCM at 16 kHz");
      have_format = true;
    } else if (std::memcmp(tag, "data", 4) == 0) {
      if (!have_format) Fail(QXSOUNDFILE_ERROR_FORMAT, "data before the format chunk");
      const unsigned long long held = std::min<unsigned long long>(chunk_size, file_size - body);
      m_data_start = body;
      m_data_bytes = static_cast<unsigned long>(held & ~1ull);
      return;
    }
    position = body + chunk_size + (chunk_size & 1);
  }
  Fail(QXSOUNDFILE_ERROR_FORMAT, "no audio data");
}

unsigned long CQxTheSoundFile::ReadInto(CQxAudioData* data, unsigned long bytes) {
  bytes = std::min(bytes, m_data_bytes - m_position) & ~1ul;
  data->SetDataFormat(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  data->SetLength(bytes);
  if (bytes == 0) return 0;
  m_stream.clear();
  m_stream.seekg(static_cast<std::streamoff>(m_data_start + m_position));
  m_stream.read(data->GetData(), bytes);
  const unsigned long got = static_cast<unsigned long>(m_stream.gcount()) & ~1ul;
  data->SetLength(got);
  m_position += got;
  return got;
}

unsigned long CQxTheSoundFile::GetNextAudioData(CQxAudioData* data, unsigned long length_ms) {
  const unsigned long want = MsToBytes(length_ms);
  return ReadInto(data, want) == want ? 1 : 0;
}

unsigned long CQxTheSoundFile::GetNextAudioData(CQxAudioData* data) {
  return ReadInto(data, data->GetCapacity()) != 0 ? 1 : 0;
}

void CQxTheSoundFile::Reset() { m_position = 0; }

unsigned long CQxTheSoundFile::BytesToMs(unsigned long bytes) const { return bytes / kBytesPerMs; }

// Saturates instead of wrapping, so an absurd request cannot look like a small one.
unsigned long CQxTheSoundFile::MsToBytes(unsigned long ms) const {
  return std::min<unsigned long>(ms, 0xFFFFFFFFul / kBytesPerMs) * kBytesPerMs;
}

unsigned long CQxTheSoundFile::CopySections(const CQxString& target, const CQxSoundfileSectionList& sections) {
  std::string audio;
  auto append = [&](unsigned long from_byte, unsigned long to_byte) {
    to_byte = std::min(to_byte, m_data_bytes);
    if (from_byte >= to_byte) return true;
    std::string part;
    m_stream.clear();
    m_stream.seekg(static_cast<std::streamoff>(m_data_start + from_byte));
    if (!QxReadBytes(m_stream, to_byte - from_byte, &part)) return false;
    audio += part;
    return true;
  };
  if (sections.Length() == 0) {
    if (!append(0, m_data_bytes)) return 0;
  }
  for (unsigned long i = 0; i < sections.Length(); ++i) {
    if (!append(MsToBytes(sections.Get(i).GetStart()), MsToBytes(sections.Get(i).GetEnd()))) return 0;
  }
  std::ostringstream wave;
  const uint32_t data_bytes = static_cast<uint32_t>(audio.size());
  wave.write("RIFF", 4);
  QxWriteU32(wave, 36 + data_bytes);
  wave.write("WAVEfmt ", 8);
  QxWriteU32(wave, 16);
  QxWriteU16(wave, kWaveFormatPcm);
  QxWriteU16(wave, 1);
  QxWriteU32(wave, 16000);
  QxWriteU32(wave, 16000 * 2);
  QxWriteU16(wave, 2);
  QxWriteU16(wave, 16);
  wave.write("data", 4);
  QxWriteU32(wave, data_bytes);
  wave << audio;
  return QxWriteFileAtomically(target, wave.str());
}
