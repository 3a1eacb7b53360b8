// CQxTheSoundFile: a sound file as an audio data source that can also be recorded into and edited. It
// holds WAVE files of 16-bit mono PCM at 16 kHz (data format 3); positions and lengths are milliseconds.
// The WAVE reader walks the RIFF chunks, skips chunks it does not need, accepts the plain PCM and the
// extensible PCM form of the format chunk, and trusts no size: a data chunk that claims more than the
// file holds is cut to what is there, and only whole samples are delivered.
// Opened for writing, a missing file is created, and a file whose data chunk is not its last chunk is
// first rewritten (atomically) in the plain form: header, format chunk, data chunk. The header's sizes
// are brought up to date with every change of the length, so the file on disk is always complete.
// Close releases the file; any later operation opens it again in the same mode.
#ifndef PLATFORM_AUDIARY_SOUND_FILE_H
#define PLATFORM_AUDIARY_SOUND_FILE_H

#include <fstream>

#include "platform/audiary/audio_data_source.h"
#include "platform/audiary/sound_file_section.h"

// Codes of the CQxSeriousExceptions that sound files raise.
enum QXSOUNDFILE_ERROR : unsigned long {
  QXSOUNDFILE_ERROR_OPEN = 2,             // the file cannot be opened, read or written
  QXSOUNDFILE_ERROR_FORMAT = 49,          // not a WAVE file, or audio in a format not supported
  QXSOUNDFILE_ERROR_NOT_SUPPORTED = 50,   // an open mode or file format this side does not offer
};

// How a write at a position inside the audio treats what is there.
enum QXAUDIO_WRITEMODE : int {
  QXAUDIO_WRITEMODE_OVERWRITE = 0,  // replaces what lies behind the position, extending at the end
  QXAUDIO_WRITEMODE_INSERT = 1,     // moves what lies behind the position back
};

// Position codes accepted wherever a position is taken.
inline constexpr unsigned long kQxSoundFilePosEnd = 0xFFFFFFFFul;      // the end of the audio
inline constexpr unsigned long kQxSoundFilePosStart = 0xFFFFFFFEul;    // the start of the audio
inline constexpr unsigned long kQxSoundFilePosCurrent = 0xFFFFFFFDul;  // where the file stands

class CQxTheSoundFile : public CQxAudioDataSource {
 public:
  // open_flag 0 opens an existing file for reading, 1 for writing (creating it when missing);
  // data_format 0 takes the file's own format, any other must be data format 3; file_format 0 is WAVE.
  // Throws CQxSeriousException with a QXSOUNDFILE_ERROR code and the file's name as its parameters.
  CQxTheSoundFile(const CQxString& file_name, unsigned long open_flag, QXAUDIO_DATAFORMAT data_format,
                  unsigned long file_format);
  CQxString GetObjectType() const override { return "CQxTheSoundFile"; }

  unsigned long GetNextAudioData(CQxAudioData* data, unsigned long length_ms) override;
  unsigned long GetNextAudioData(CQxAudioData* data) override;
  // All audio bytes of the file.
  unsigned long GetLengthBytes() const override { return m_data_bytes; }
  unsigned long GetLengthMs() const override { return BytesToMs(m_data_bytes); }
  QXAUDIO_DATAFORMAT GetDataFormat() const override { return QXAUDIO_DATAFORMAT_PCM16_16KHZ; }
  unsigned long GetFileFormat() const { return 0; }
  // Back to the start of the audio.
  void Reset() override;

  // Moves to ms (cut to the length) or to a position code; 1.
  unsigned long SetPosition(unsigned long ms);
  unsigned long GetPosition() const { return BytesToMs(m_position); }
  unsigned long SetWriteMode(QXAUDIO_WRITEMODE mode) {
    m_write_mode = mode;
    return 1;
  }
  QXAUDIO_WRITEMODE GetWriteMode() const { return m_write_mode; }
  // Writes the block's whole samples at position (ms or a code) by the write mode and stands behind
  // them. Throws 50 on a file opened for reading, 49 for a block of another data format, 2 when the
  // disk refuses.
  unsigned long Write(const CQxAudioData& data, unsigned long position);
  // Reads length_ms from from_ms into *data (its length the bytes delivered); 1 when the whole stretch
  // was there, else 0. The position is left alone.
  unsigned long Read(unsigned long from_ms, unsigned long length_ms, CQxAudioData* data);
  // Cuts the audio at ms (beyond the length: nothing); the position is cut with it. Writing files only.
  unsigned long Truncate(unsigned long ms);
  // Removes the audio from from_ms to to_ms (cut to the length; empty: nothing); a position behind the
  // stretch moves back with the audio, one inside it goes to its start. Writing files only.
  unsigned long DeleteFromFile(unsigned long from_ms, unsigned long to_ms);
  // Releases the file; the object stays usable.
  unsigned long Close();

  // Writes the listed sections of this file, in list order, as one WAVE file of the same format to
  // target (replaced atomically). An empty list copies the whole file; a section is cut to the file's
  // length and one that is then empty is left out. Nonzero when the target was written.
  unsigned long CopySections(const CQxString& target, const CQxSoundfileSectionList& sections);

  unsigned long BytesToMs(unsigned long bytes) const;
  unsigned long MsToBytes(unsigned long ms) const;
  const CQxString& GetFileName() const { return m_file_name; }

 private:
  void ParseWave(unsigned long long file_size);
  [[noreturn]] void Fail(unsigned long code, const char* why) const;
  void Open();
  void EnsureOpen();
  void RequireWriting() const;
  // Rewrites the file as header, format chunk and data chunk holding the given audio.
  void WritePlainFile(const std::string& audio);
  void ReadAudio(unsigned long from_byte, unsigned long bytes, std::string* out);
  // Writes the RIFF and data sizes for the current length and flushes.
  void UpdateHeader();
  // Cuts the file on disk behind the data's end.
  void ResizeToData();
  // Reads up to bytes (whole samples) from the read position into *data; returns the bytes read.
  unsigned long ReadInto(CQxAudioData* data, unsigned long bytes);

  CQxString m_file_name;
  unsigned long m_open_flag;
  std::fstream m_stream;
  unsigned long long m_data_start = 0;
  unsigned long m_data_bytes = 0;
  unsigned long m_position = 0;  // bytes from the data start
  QXAUDIO_WRITEMODE m_write_mode = QXAUDIO_WRITEMODE_OVERWRITE;
};

#endif  // PLATFORM_AUDIARY_SOUND_FILE_H
