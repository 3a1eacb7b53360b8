// CQxTheSoundFile: a sound file as an audio data source. This side reads WAVE files of 16-bit mono
// PCM at 16 kHz (data format 3) and copies sections of one into a new WAVE file; recording and
// editing come with the audio server.
// The WAVE reader walks the RIFF chunks, skips chunks it does not need, accepts the plain PCM and
// the extensible PCM form of the format chunk, and trusts no size: a data chunk that claims more
// than the file holds is cut to what is there, and only whole samples are delivered.
#ifndef PLATFORM_AUDIARY_SOUND_FILE_H
#define PLATFORM_AUDIARY_SOUND_FILE_H

#include <fstream>

#include "platform/audiary/audio_data_source.h"
#include "platform/audiary/sound_file_section.h"

// Codes of the CQxSeriousException that opening a sound file raises.
enum QXSOUNDFILE_ERROR : unsigned long {
  QXSOUNDFILE_ERROR_OPEN = 2,             // the file cannot be opened
  QXSOUNDFILE_ERROR_FORMAT = 49,          // not a WAVE file, or audio in a format not supported
  QXSOUNDFILE_ERROR_NOT_SUPPORTED = 50,   // an open mode or file format this side does not offer
};

class CQxTheSoundFile : public CQxAudioDataSource {
 public:
  // open_flag 0 opens an existing file for reading (the only mode offered here); data_format 0 takes
  // the file's own format, any other must be the file's; file_format 0 is WAVE.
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
  void Reset() override;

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
  // Reads up to bytes (whole samples) from the read position into *data; returns the bytes read.
  unsigned long ReadInto(CQxAudioData* data, unsigned long bytes);

  CQxString m_file_name;
  std::ifstream m_stream;
  unsigned long long m_data_start = 0;
  unsigned long m_data_bytes = 0;
  unsigned long m_position = 0;  // bytes read from the data start
};

#endif  // PLATFORM_AUDIARY_SOUND_FILE_H
