// Audio data formats and the audio data block that carries audio between sources, the audio server
// and feature extraction. A block owns its bytes; its valid length never exceeds its capacity.
#ifndef PLATFORM_AUDIARY_AUDIO_DATA_H
#define PLATFORM_AUDIARY_AUDIO_DATA_H

#include <vector>

#include "platform/basalk/object.h"
#include "platform/basalk/qx_string.h"

// Data formats. Each format comes in whole frames of a fixed duration and size (QxAudioFrame).
enum QXAUDIO_DATAFORMAT : int {
  QXAUDIO_DATAFORMAT_UNKNOWN = -1,
  QXAUDIO_DATAFORMAT_DEFAULT = 0,      // no format chosen: a sound file takes its own
  QXAUDIO_DATAFORMAT_CODEC = 1,        // speech-codec frames, 24 bytes per 10 ms
  QXAUDIO_DATAFORMAT_SPECTRAL = 2,     // 20 ms blocks of 242 bytes; bytes 180-241 hold two spectral frames
  QXAUDIO_DATAFORMAT_PCM16_16KHZ = 3,  // 16-bit signed little-endian PCM, mono, 16 kHz: 32 bytes per ms
};

// Playback of wound audio as short snippets ("monkey chatter"), a setting some machines offer.
enum QXAUDIO_MONKEYCHATTER : int { QXAUDIO_MONKEYCHATTER_OFF = 0, QXAUDIO_MONKEYCHATTER_ON = 1 };

// The whole frame of a format: its duration and size. Both 0 for a format without fixed frames.
struct QxAudioFrame {
  unsigned long ms;
  unsigned long bytes;
};
QxAudioFrame QxGetAudioFrame(QXAUDIO_DATAFORMAT format);
// Bytes of the whole frames that fit in ms (0 for a format without fixed frames).
unsigned long QxAudioMsToBytes(QXAUDIO_DATAFORMAT format, unsigned long ms);
// Milliseconds of the whole frames in bytes (0 for a format without fixed frames).
unsigned long QxAudioBytesToMs(QXAUDIO_DATAFORMAT format, unsigned long bytes);

class CQxAudioData : public CQxObject {
 public:
  // An empty block of the format with room for capacity_bytes.
  explicit CQxAudioData(QXAUDIO_DATAFORMAT format = QXAUDIO_DATAFORMAT_PCM16_16KHZ,
                        unsigned long capacity_bytes = 0);
  CQxString GetObjectType() const override { return "CQxAudioData"; }

  QXAUDIO_DATAFORMAT GetDataFormat() const { return m_format; }
  void SetDataFormat(QXAUDIO_DATAFORMAT format) { m_format = format; }
  // Valid bytes.
  unsigned long GetLength() const { return m_length; }
  // Milliseconds of the whole frames held.
  unsigned long GetLengthMs() const { return QxAudioBytesToMs(m_format, m_length); }
  unsigned long GetCapacity() const { return static_cast<unsigned long>(m_bytes.size()); }
  // Sets the valid length, growing the capacity when needed (new bytes are 0).
  void SetLength(unsigned long bytes);
  // GetLength() valid bytes (GetCapacity() writable ones).
  const char* GetData() const { return m_bytes.data(); }
  char* GetData() { return m_bytes.data(); }
  // Replaces the contents with a copy of count bytes.
  void SetData(const char* bytes, unsigned long count);

 private:
  QXAUDIO_DATAFORMAT m_format;
  unsigned long m_length = 0;
  std::vector<char> m_bytes;
};

#endif  // PLATFORM_AUDIARY_AUDIO_DATA_H
