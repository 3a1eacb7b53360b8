/*
 * Reads and edits 16 kHz mono 16-bit WAVE audio directly in its file. Opening parses the chunks
 * into the audio's start offset and byte length; reads and writes then work from these and a
 * current position counted in bytes from the audio's start. Changes in length must also reach the
 * two size fields of the header. A closed file is reopened on demand by the methods that need it,
 * and failures are mostly raised as exceptions through Fail.
 */
#include "platform/audiary/sound_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/stream_io.h"

namespace {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr unsigned long kBytesPerMs = 32;  // 16 kHz, 16 bits, mono

// The plain form of a WAVE file of data format 3: header, format chunk, data chunk (44 bytes before
// the audio).
std::string PlainWave(const std::string& audio) {
  std::ostringstream wave;
  const uint32_t data_bytes = static_cast<uint32_t>(audio.size());
  wave.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the audio, so 32036 for one
  // second.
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
  return wave.str();
}

}  // namespace

// Flag 0 opens for reading, 1 for writing. In write mode a file that cannot be opened for the
// probe is first written as an empty WAVE, because Open needs a file to parse.
CQxTheSoundFile::CQxTheSoundFile(const CQxString& file_name, unsigned long open_flag,
                                 QXAUDIO_DATAFORMAT data_format, unsigned long file_format)
    : m_file_name(file_name), m_open_flag(open_flag) {
  if (open_flag > 1 || file_format != 0) Fail(QXSOUNDFILE_ERROR_NOT_SUPPORTED, "open mode or file format not offered");
  if (data_format != QXAUDIO_DATAFORMAT_DEFAULT && data_format != QXAUDIO_DATAFORMAT_PCM16_16KHZ)
    Fail(QXSOUNDFILE_ERROR_FORMAT, "data format not supported");
  if (open_flag == 1) {
    std::ifstream probe(file_name.GetText(), std::ios::binary);
    if (!probe) WritePlainFile("");
  }
  Open();
  if (open_flag == 1) {
    m_stream.seekg(0, std::ios::end);
    const unsigned long long size = static_cast<unsigned long long>(m_stream.tellg());
    // Only a file whose audio runs to its end (a pad byte aside) can grow in place.
    if (m_data_start != 44 || size - m_data_start - m_data_bytes > 1) {
      // The audio is read out before WritePlainFile closes the stream and replaces the file. The
      // second Open then finds the new start offset, 44.
      std::string audio;
      ReadAudio(0, m_data_bytes, &audio);
      WritePlainFile(audio);
      Open();
    }
  }
  Reset();
}

// Sets the audio's start and length from the file but leaves m_position alone. The in and out
// modes together keep the existing content and do not create a file.
void CQxTheSoundFile::Open() {
  m_stream.close();
  // Closing a stream that is not open sets failbit, which must not linger.
  m_stream.clear();
  const std::ios::openmode mode = std::ios::binary | std::ios::in | (m_open_flag == 1 ? std::ios::out : std::ios::in);
  m_stream.open(m_file_name.GetText(), mode);
  if (!m_stream) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot open the file");
  m_stream.seekg(0, std::ios::end);
  const std::streamoff size = m_stream.tellg();
  m_stream.seekg(0);
  if (size < 0 || !m_stream) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot read the file");
  ParseWave(static_cast<unsigned long long>(size));
}

void CQxTheSoundFile::EnsureOpen() {
  if (m_stream.is_open()) return;
  const unsigned long position = m_position;
  Open();
  // The file may have become shorter while closed; the clamp keeps m_position within the audio,
  // which the subtractions in Write and ReadInto rely on.
  m_position = std::min(position, m_data_bytes);
}

unsigned long CQxTheSoundFile::Close() {
  m_stream.close();
  return 1;
}

void CQxTheSoundFile::RequireWriting() const {
  if (m_open_flag != 1) Fail(QXSOUNDFILE_ERROR_NOT_SUPPORTED, "the file is open for reading");
}

// Leaves the stream closed; the caller has to call Open before using the file again.
void CQxTheSoundFile::WritePlainFile(const std::string& audio) {
  m_stream.close();
  if (QxWriteFileAtomically(m_file_name, PlainWave(audio)) == 0) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot write the file");
}

// Takes a range already clipped to the audio and throws on a short read. It does not change
// m_position.
void CQxTheSoundFile::ReadAudio(unsigned long from_byte, unsigned long bytes, std::string* out) {
  out->clear();
  if (bytes == 0) return;
  // An error state left by an earlier read would make the seek fail.
  m_stream.clear();
  m_stream.seekg(static_cast<std::streamoff>(m_data_start + from_byte));
  if (!QxReadBytes(m_stream, bytes, out)) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot read the file");
}

// Patches the RIFF size at offset 4 and the data size just before the audio. The sum assumes that
// the audio is the last chunk, which the constructor arranges for write mode.
void CQxTheSoundFile::UpdateHeader() {
  m_stream.clear();
  m_stream.seekp(4);
  QxWriteU32(m_stream, static_cast<uint32_t>(m_data_start + m_data_bytes - 8));
  m_stream.seekp(static_cast<std::streamoff>(m_data_start - 4));
  QxWriteU32(m_stream, m_data_bytes);
  m_stream.flush();
  if (!m_stream) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot write the file");
}

// Cuts the file to m_data_bytes, which the caller must have lowered already. The stream is closed
// first, as the cut works by path, and the header is corrected last; until then it names more
// audio than the file holds, which ParseWave accepts.
void CQxTheSoundFile::ResizeToData() {
  m_stream.close();
  std::error_code error;
  std::filesystem::resize_file(std::filesystem::path(m_file_name.str()), m_data_start + m_data_bytes, error);
  if (error) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot cut the file");
  const unsigned long position = m_position;
  const unsigned long data_bytes = m_data_bytes;
  Open();
  m_data_bytes = data_bytes;
  m_position = std::min(position, m_data_bytes);
  UpdateHeader();
}

unsigned long CQxTheSoundFile::SetPosition(unsigned long ms) {
  EnsureOpen();
  if (ms == kQxSoundFilePosEnd) {
    m_position = m_data_bytes;
  } else if (ms == kQxSoundFilePosStart) {
    m_position = 0;
  } else if (ms != kQxSoundFilePosCurrent) {
    // A time past the end means the end: in 100 ms of audio, 250 ms gives byte 3200.
    m_position = std::min(MsToBytes(ms), m_data_bytes);
  }
  return 1;
}

unsigned long CQxTheSoundFile::Write(const CQxAudioData& data, unsigned long position) {
  RequireWriting();
  if (data.GetDataFormat() != QXAUDIO_DATAFORMAT_PCM16_16KHZ) Fail(QXSOUNDFILE_ERROR_FORMAT, "block of another format");
  // This also reopens a closed file, so it must come before m_data_bytes is used.
  SetPosition(position);
  // Half a sample is dropped: 321 bytes are written as 320.
  const unsigned long bytes = data.GetLength() & ~1ul;
  if (bytes == 0) return 1;
  if (static_cast<unsigned long long>(m_data_bytes) + bytes > 0x7FFFFFFFull) Fail(QXSOUNDFILE_ERROR_OPEN, "file too long");
  std::string tail;
  // Inserting overwrites the audio behind the position, so that audio is saved first and written
  // back after the block.
  if (m_write_mode == QXAUDIO_WRITEMODE_INSERT) ReadAudio(m_position, m_data_bytes - m_position, &tail);
  m_stream.clear();
  m_stream.seekp(static_cast<std::streamoff>(m_data_start + m_position));
  m_stream.write(data.GetData(), bytes);
  m_stream << tail;
  const unsigned long old_length = m_data_bytes;
  m_position += bytes;
  // With 3200 bytes held, 320 bytes written at 3040 give 3520 when inserting, but 3360 when
  // overwriting.
  m_data_bytes = m_write_mode == QXAUDIO_WRITEMODE_INSERT ? m_data_bytes + bytes : std::max(m_data_bytes, m_position);
  if (m_data_bytes != old_length) {
    UpdateHeader();
  } else {
    m_stream.flush();
  }
  if (!m_stream) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot write the file");
  return 1;
}

// Reads at a given time without moving m_position. At the end it delivers what is there and
// returns 0: from 200 ms of audio, 100 ms at 150 yields 1600 bytes.
unsigned long CQxTheSoundFile::Read(unsigned long from_ms, unsigned long length_ms, CQxAudioData* data) {
  EnsureOpen();
  const unsigned long from = std::min(MsToBytes(from_ms), m_data_bytes);
  const unsigned long want = MsToBytes(length_ms);
  const unsigned long bytes = std::min(want, m_data_bytes - from);
  std::string audio;
  ReadAudio(from, bytes, &audio);
  data->SetDataFormat(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  data->SetData(audio.data(), bytes);
  return bytes == want ? 1 : 0;
}

unsigned long CQxTheSoundFile::Truncate(unsigned long ms) {
  RequireWriting();
  EnsureOpen();
  const unsigned long bytes = MsToBytes(ms);
  // Truncating never lengthens the file; a time at or past the end counts as success.
  if (bytes >= m_data_bytes) return 1;
  m_data_bytes = bytes;
  ResizeToData();
  return 1;
}

// Moves the audio behind the range forward, then cuts the file. Deleting 100 to 200 ms of 500 ms
// moves 9600 bytes from offset 6400 to 3200 and leaves 12800.
unsigned long CQxTheSoundFile::DeleteFromFile(unsigned long from_ms, unsigned long to_ms) {
  RequireWriting();
  EnsureOpen();
  const unsigned long from = std::min(MsToBytes(from_ms), m_data_bytes);
  const unsigned long to = std::min(MsToBytes(to_ms), m_data_bytes);
  if (from >= to) return 1;
  std::string tail;
  ReadAudio(to, m_data_bytes - to, &tail);
  m_stream.clear();
  m_stream.seekp(static_cast<std::streamoff>(m_data_start + from));
  m_stream << tail;
  m_stream.flush();
  if (!m_stream) Fail(QXSOUNDFILE_ERROR_OPEN, "cannot write the file");
  // The position stays on the same audio: 8000 becomes 4800 in that example, while one inside the
  // deleted range falls back to its start.
  if (m_position >= to) {
    m_position -= to - from;
  } else if (m_position > from) {
    m_position = from;
  }
  m_data_bytes -= to - from;
  ResizeToData();
  return 1;
}

// Throws, so code after a failed check does not run.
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
  // The first chunk follows "RIFF", the size and "WAVE", 12 bytes in all.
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
      // A data size beyond the end of the file is cut to what is there: 10000 claimed with 6000
      // left gives 6000.
      const unsigned long long held = std::min<unsigned long long>(chunk_size, file_size - body);
      m_data_start = body;
      m_data_bytes = static_cast<unsigned long>(held & ~1ull);
      return;
    }
    // Chunks start at even offsets, so a 27-byte body takes 28. The 64-bit sum cannot wrap on a
    // huge chunk size.
    position = body + chunk_size + (chunk_size & 1);
  }
  Fail(QXSOUNDFILE_ERROR_FORMAT, "no audio data");
}

// Serves both GetNextAudioData forms: reads whole samples from m_position and returns the byte
// count, 0 at the end.
unsigned long CQxTheSoundFile::ReadInto(CQxAudioData* data, unsigned long bytes) {
  EnsureOpen();
  bytes = std::min(bytes, m_data_bytes - m_position) & ~1ul;
  data->SetDataFormat(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  data->SetLength(bytes);
  if (bytes == 0) return 0;
  m_stream.clear();
  m_stream.seekg(static_cast<std::streamoff>(m_data_start + m_position));
  m_stream.read(data->GetData(), bytes);
  // After a short read, the block's length and the position follow the bytes that really arrived.
  const unsigned long got = static_cast<unsigned long>(m_stream.gcount()) & ~1ul;
  data->SetLength(got);
  m_position += got;
  return got;
}

unsigned long CQxTheSoundFile::GetNextAudioData(CQxAudioData* data, unsigned long length_ms) {
  const unsigned long want = MsToBytes(length_ms);
  // A partial block still stays in *data and moves the position, although the result is 0.
  return ReadInto(data, want) == want ? 1 : 0;
}

unsigned long CQxTheSoundFile::GetNextAudioData(CQxAudioData* data) {
  // The block's capacity sets the request, so a block made without room gets nothing.
  return ReadInto(data, data->GetCapacity()) != 0 ? 1 : 0;
}

void CQxTheSoundFile::Reset() { m_position = 0; }

unsigned long CQxTheSoundFile::BytesToMs(unsigned long bytes) const { return bytes / kBytesPerMs; }

// Saturates instead of wrapping, so an absurd request cannot look like a small one.
unsigned long CQxTheSoundFile::MsToBytes(unsigned long ms) const {
  // The largest time used is 134217727 ms, which gives 4294967264 bytes and still fits 32 bits.
  return std::min<unsigned long>(ms, 0xFFFFFFFFul / kBytesPerMs) * kBytesPerMs;
}

// Joins the sections in list order into a new plain WAVE, or copies the whole audio for an empty
// list. A failed section read returns 0 before the target is written; m_position is not moved.
unsigned long CQxTheSoundFile::CopySections(const CQxString& target, const CQxSoundfileSectionList& sections) {
  EnsureOpen();
  std::string audio;
  auto append = [&](unsigned long from_byte, unsigned long to_byte) {
    // An end past the audio is clipped, and an empty or reversed section adds nothing yet counts
    // as success.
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
  return QxWriteFileAtomically(target, PlainWave(audio));
}
