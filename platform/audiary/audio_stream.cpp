/*
 * Writes and reads the bodies of audio stream messages, along with the device descriptions. Each
 * reader first collects its values in locals and assigns the object once they have arrived, so a
 * failed read changes nothing. End of stream and stop carry no data, just a zero word that the
 * reader checks.
 */
#include "platform/audiary/audio_stream.h"

#include <istream>
#include <ostream>
#include <string>

#include "platform/audiary/audio_endpoint.h"
#include "platform/basalk/stream_io.h"

namespace {

// An audio block never exceeds what a message may carry.
constexpr uint32_t kMaxAudioBytes = 16u << 20;

// Any value but 0 sets failbit, so a body of another kind that starts with a nonzero word is
// refused.
std::istream& ReadMarker(std::istream& in) {
  uint32_t marker = 0;
  if (QxReadU32(in, &marker) && marker != 0) in.setstate(std::ios::failbit);
  return in;
}

// Type and name must be read in the order the device writers use.
template <typename Device>
std::istream& ReadDevice(std::istream& in, Device& device) {
  uint32_t type = 0;
  CQxString name;
  if (!QxReadU32(in, &type)) return in;
  if (!(in >> name)) return in;
  device = Device(name, type);
  return in;
}

}  // namespace

// A 10 ms block of 16 kHz PCM takes 4 + 4 + 320 = 328 bytes.
std::ostream& operator<<(std::ostream& out, const CQxAudioData& data) {
  QxWriteI32(out, data.GetDataFormat());
  QxWriteU32(out, data.GetLength());
  out.write(data.GetData(), data.GetLength());
  return out;
}

std::istream& operator>>(std::istream& in, CQxAudioData& data) {
  int32_t format = 0;
  uint32_t count = 0;
  std::string bytes;
  // The short-circuit order matters: the count is checked against the limit before it decides how
  // many bytes are read.
  if (!QxReadI32(in, &format) || !QxReadCount(in, kMaxAudioBytes, 1, &count) || !QxReadBytes(in, count, &bytes))
    return in;
  data.SetDataFormat(static_cast<QXAUDIO_DATAFORMAT>(format));
  // SetData also sets the valid length, so a longer earlier content does not show through.
  data.SetData(bytes.data(), count);
  return in;
}

std::ostream& operator<<(std::ostream& out, const CQxAudioEOS&) {
  QxWriteU32(out, 0);
  return out;
}
std::istream& operator>>(std::istream& in, CQxAudioEOS&) { return ReadMarker(in); }
std::ostream& operator<<(std::ostream& out, const CQxAudioStop&) {
  QxWriteU32(out, 0);
  return out;
}
std::istream& operator>>(std::istream& in, CQxAudioStop&) { return ReadMarker(in); }

std::ostream& operator<<(std::ostream& out, const CQxAudioTimestamp& stamp) {
  QxWriteU32(out, stamp.GetTime());
  return out;
}
std::istream& operator>>(std::istream& in, CQxAudioTimestamp& stamp) {
  uint32_t ms = 0;
  if (QxReadU32(in, &ms)) stamp = CQxAudioTimestamp(ms);
  return in;
}

std::ostream& operator<<(std::ostream& out, const CQxAudioInputDevice& device) {
  QxWriteU32(out, device.GetType());
  return out << device.GetName();
}
std::istream& operator>>(std::istream& in, CQxAudioInputDevice& device) { return ReadDevice(in, device); }
std::ostream& operator<<(std::ostream& out, const CQxAudioOutputDevice& device) {
  QxWriteU32(out, device.GetType());
  return out << device.GetName();
}
std::istream& operator>>(std::istream& in, CQxAudioOutputDevice& device) { return ReadDevice(in, device); }
