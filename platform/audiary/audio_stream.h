// The bodies of the audio stream from a recorder to its consumer: audio data, end of stream, time stamp
// and stop. Stream forms: audio data is i32 data format, u32 byte count, the bytes; a time stamp is
// u32 milliseconds; end of stream and stop are one u32 0 each. A reader sets failbit on a short
// stream or a count beyond what the stream holds, and leaves its object unchanged.
#ifndef PLATFORM_AUDIARY_AUDIO_STREAM_H
#define PLATFORM_AUDIARY_AUDIO_STREAM_H

#include <iosfwd>

#include "platform/audiary/audio_data.h"

class CQxAudioEOS : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAudioEOS"; }
};

class CQxAudioStop : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAudioStop"; }
};

class CQxAudioTimestamp : public CQxObject {
 public:
  explicit CQxAudioTimestamp(unsigned long ms = 0) : m_ms(ms) {}
  CQxString GetObjectType() const override { return "CQxAudioTimestamp"; }
  unsigned long GetTime() const { return m_ms; }

 private:
  unsigned long m_ms;
};

std::ostream& operator<<(std::ostream& out, const CQxAudioData& data);
std::istream& operator>>(std::istream& in, CQxAudioData& data);
std::ostream& operator<<(std::ostream& out, const CQxAudioEOS& eos);
std::istream& operator>>(std::istream& in, CQxAudioEOS& eos);
std::ostream& operator<<(std::ostream& out, const CQxAudioStop& stop);
std::istream& operator>>(std::istream& in, CQxAudioStop& stop);
std::ostream& operator<<(std::ostream& out, const CQxAudioTimestamp& stamp);
std::istream& operator>>(std::istream& in, CQxAudioTimestamp& stamp);

#endif  // PLATFORM_AUDIARY_AUDIO_STREAM_H
