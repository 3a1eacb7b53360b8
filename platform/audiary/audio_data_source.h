// CQxAudioDataSource: anything audio can be read from on demand, in milliseconds (a sound file, a
// read buffer over another source, the feature processor that hands pushed audio to its chain).
#ifndef PLATFORM_AUDIARY_AUDIO_DATA_SOURCE_H
#define PLATFORM_AUDIARY_AUDIO_DATA_SOURCE_H

#include "platform/audiary/audio_data.h"

class CQxAudioDataSource : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAudioDataSource"; }

  // Reads the next length_ms of audio into *data (its format set, its length the bytes delivered).
  // Nonzero only when the whole length was delivered; less means the source has no more for now.
  virtual unsigned long GetNextAudioData(CQxAudioData* data, unsigned long length_ms) = 0;
  // Reads the source's next block, at most data->GetCapacity() bytes; nonzero when any was delivered.
  virtual unsigned long GetNextAudioData(CQxAudioData* data) = 0;
  // Bytes of audio the source holds (a file: all of it; a push source: what is still unread).
  virtual unsigned long GetLengthBytes() const = 0;
  // Length of the whole audio in ms, 0 when not known.
  virtual unsigned long GetLengthMs() const = 0;
  virtual QXAUDIO_DATAFORMAT GetDataFormat() const = 0;
  // Back to the start of the audio.
  virtual void Reset() = 0;
  // Whether a short read means that the audio has ended (nonzero) or only that the rest has not
  // arrived yet (0: a push source between two blocks). Sources that can be read on demand end.
  virtual unsigned long IsEndOfData() const { return 1; }
};

#endif  // PLATFORM_AUDIARY_AUDIO_DATA_SOURCE_H
