/*
 * Writes and reads audio device descriptions as type, then name; one template reads both classes,
 * as each is constructed from the same pair.
 */
#include "platform/audiary/audio_endpoint.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"

namespace {

template <typename Device>
std::istream& ReadDevice(std::istream& in, Device& device) {
  uint32_t type = 0;
  CQxString name;
  if (!QxReadU32(in, &type)) return in;
  if (!(in >> name)) return in;
  // The device is replaced after both reads succeed, so a short stream leaves it as it was.
  device = Device(name, type);
  return in;
}

}  // namespace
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
