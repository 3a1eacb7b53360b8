// The objects of the audio stream from a recorder to its consumer and their binary stream forms:
// an audio data block, the end of stream, a time stamp and the stop of the source. One message of
// the stream carries one of them.
//   CQxAudioData       i32 data format, u32 byte count (at most kQxMaxAudioBlockBytes), the bytes
//   CQxAudioTimestamp  u32 time (ms)
//   CQxAudioEOS, CQxAudioStop   nothing
// A failed read sets failbit and leaves the object unchanged.
#ifndef PLATFORM_AUDIARY_AUDIO_STREAM_OBJECTS_H
#define PLATFORM_AUDIARY_AUDIO_STREAM_OBJECTS_H

#include <cstdint>
#include <iosfwd>

#include "platform/audiary/audio_data.h"

// 30 s of 16 kHz PCM: far above what a recorder sends in one block, far below a harmful allocation.
inline constexpr uint32_t kQxMaxAudioBlockBytes = 30 * 32000;

class CQxAudioTimestamp : public CQxObject {
 public:
  explicit CQxAudioTimestamp(uint32_t time_ms = 0) : m_time(time_ms) {}
  CQxString GetObjectType() const override { return "CQxAudioTimestamp"; }
  uint32_t GetTime() const { return m_time; }

 private:
  uint32_t m_time;
};

class CQxAudioEOS : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAudioEOS"; }
};

class CQxAudioStop : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAudioStop"; }
};

std::ostream& operator<<(std::ostream& out, const CQxAudioData& data);
std::istream& operator>>(std::istream& in, CQxAudioData& data);
std::ostream& operator<<(std::ostream& out, const CQxAudioTimestamp& stamp);
std::istream& operator>>(std::istream& in, CQxAudioTimestamp& stamp);
inline std::ostream& operator<<(std::ostream& out, const CQxAudioEOS&) { return out; }
inline std::istream& operator>>(std::istream& in, CQxAudioEOS&) { return in; }
inline std::ostream& operator<<(std::ostream& out, const CQxAudioStop&) { return out; }
inline std::istream& operator>>(std::istream& in, CQxAudioStop&) { return in; }

#endif  // PLATFORM_AUDIARY_AUDIO_STREAM_OBJECTS_H
