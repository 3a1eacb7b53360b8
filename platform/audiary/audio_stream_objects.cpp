/*
 * Streams audio blocks and time stamps in binary form; a block's length is checked before memory
 * is reserved for it, and targets change after a complete read.
 */
#include "platform/audiary/audio_stream_objects.h"

#include <istream>
#include <ostream>
#include <vector>

#include "platform/basalk/stream_io.h"

std::ostream& operator<<(std::ostream& out, const CQxAudioData& data) {
  QxWriteI32(out, data.GetDataFormat());
  QxWriteU32(out, static_cast<uint32_t>(data.GetLength()));
  out.write(data.GetData(), data.GetLength());
  return out;
}

std::istream& operator>>(std::istream& in, CQxAudioData& data) {
  uint32_t format = 0, length = 0;
  if (!QxReadU32(in, &format) || !QxReadU32(in, &length)) return in;
  // The limit is 960000 bytes; a larger count fails here, before the vector is allocated.
  if (length > kQxMaxAudioBlockBytes) {
    in.setstate(std::ios::failbit);
    return in;
  }
  std::vector<char> bytes(length);
  if (!in.read(bytes.data(), length)) return in;
  // Going through int32_t restores negative formats: 0xFFFFFFFF becomes -1,
  // QXAUDIO_DATAFORMAT_UNKNOWN.
  data.SetDataFormat(static_cast<QXAUDIO_DATAFORMAT>(static_cast<int32_t>(format)));
  data.SetData(bytes.data(), length);
  return in;
}

std::ostream& operator<<(std::ostream& out, const CQxAudioTimestamp& stamp) {
  QxWriteU32(out, stamp.GetTime());
  return out;
}

std::istream& operator>>(std::istream& in, CQxAudioTimestamp& stamp) {
  uint32_t time = 0;
  if (QxReadU32(in, &time)) stamp = CQxAudioTimestamp(time);
  return in;
}
