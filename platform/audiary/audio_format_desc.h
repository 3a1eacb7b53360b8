// CQxAudioFormatDesc: the names under which settings store the audio library's enumerated values (data
// formats and round modes), and the lookup between name and value. One table serves both directions.
#ifndef PLATFORM_AUDIARY_AUDIO_FORMAT_DESC_H
#define PLATFORM_AUDIARY_AUDIO_FORMAT_DESC_H

#include "platform/basalk/qx_string.h"

// How CQxAudioRounder maps a value to a step boundary.
enum QXAUDIO_ROUNDMODE : unsigned long {
  QXAUDIO_ROUND_DOWN = 0,
  QXAUDIO_ROUND_UP = 1,
  QXAUDIO_ROUND_NEAREST = 2,
};

class CQxAudioFormatDesc : public CQxObject {
 public:
  static constexpr unsigned long kUnknownValue = 0xFFFFFFFFul;

  // The value of a name ("QXAUDIO_DATAFORMAT_PCM16_16KHZ", "QXAUDIO_ROUND_UP", ...); compared byte for
  // byte; kUnknownValue for a name not in the table.
  explicit CQxAudioFormatDesc(const CQxString& name);
  CQxString GetObjectType() const override { return "CQxAudioFormatDesc"; }

  unsigned long GetValue() const { return m_value; }

 private:
  unsigned long m_value;
};

#endif  // PLATFORM_AUDIARY_AUDIO_FORMAT_DESC_H
