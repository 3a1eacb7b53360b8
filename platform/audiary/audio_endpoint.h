// The audio server's input and output devices as clients name them: a type and a name (a sound file,
// a channel or host of a sender, or empty for the audio driver).
// Stream form of both: u32 type, then the name as a CQxString.
#ifndef PLATFORM_AUDIARY_AUDIO_ENDPOINT_H
#define PLATFORM_AUDIARY_AUDIO_ENDPOINT_H

#include <iosfwd>

#include "platform/basalk/qx_string.h"

enum QXAUDIO_INPUTTYPE : unsigned long {
  AUDIOINPUT_NONE = 0,
  AUDIOINPUT_FILE = 1,
  AUDIOINPUT_RECEIVER = 2,
  AUDIOINPUT_DRIVER = 3,
};

enum QXAUDIO_OUTPUTTYPE : unsigned long {
  AUDIOOUTPUT_NONE = 0,
  AUDIOOUTPUT_FILE = 1,
  AUDIOOUTPUT_SENDER = 2,    // a pipe channel (or the in-process direct channel) of that name
  AUDIOOUTPUT_DRIVER = 3,
  AUDIOOUTPUT_SOCKET = 4,    // the TCP audio port of that host
};

class CQxAudioInputDevice : public CQxObject {
 public:
  CQxAudioInputDevice(const CQxString& name = CQxString(), unsigned long type = AUDIOINPUT_NONE)
      : m_name(name), m_type(type) {}
  CQxString GetObjectType() const override { return "CQxAudioInputDevice"; }
  const CQxString& GetName() const { return m_name; }
  unsigned long GetType() const { return m_type; }
  bool operator==(const CQxAudioInputDevice& o) const { return m_name == o.m_name && m_type == o.m_type; }

 private:
  CQxString m_name;
  unsigned long m_type;
};

class CQxAudioOutputDevice : public CQxObject {
 public:
  CQxAudioOutputDevice(const CQxString& name = CQxString(), unsigned long type = AUDIOOUTPUT_NONE)
      : m_name(name), m_type(type) {}
  CQxString GetObjectType() const override { return "CQxAudioOutputDevice"; }
  const CQxString& GetName() const { return m_name; }
  unsigned long GetType() const { return m_type; }
  bool operator==(const CQxAudioOutputDevice& o) const { return m_name == o.m_name && m_type == o.m_type; }

 private:
  CQxString m_name;
  unsigned long m_type;
};

std::ostream& operator<<(std::ostream& out, const CQxAudioInputDevice& device);
std::istream& operator>>(std::istream& in, CQxAudioInputDevice& device);
std::ostream& operator<<(std::ostream& out, const CQxAudioOutputDevice& device);
std::istream& operator>>(std::istream& in, CQxAudioOutputDevice& device);

#endif  // PLATFORM_AUDIARY_AUDIO_ENDPOINT_H
