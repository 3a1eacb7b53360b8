/*
 * Writes and reads a sound source record as three u32 values whose order both operators must
 * share.
 */
#include "recognition/acoustic/sound_file_info.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"

std::ostream& operator<<(std::ostream& out, const CQxSoundFileInfo& info) {
  QxWriteU32(out, info.Type());
  QxWriteU32(out, info.StartFrame());
  QxWriteU32(out, info.EndFrame());
  return out;
}

std::istream& operator>>(std::istream& in, CQxSoundFileInfo& info) {
  uint32_t type = 0, start = 0, end = 0;
  // The reads go into locals and stop at the first that fails, so info changes only once all three
  // values are there.
  if (QxReadU32(in, &type) && QxReadU32(in, &start) && QxReadU32(in, &end)) {
    info.SetType(type);
    info.SetFrames(start, end);
    info.SetSoundfileSectionList(CQxSoundfileSectionList());
  }
  return in;
}
