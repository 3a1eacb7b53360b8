/*
 * Writes a section as two 32-bit values, start then end; reading collects both in locals first, so
 * a half-read pair never reaches the target.
 */
#include "platform/audiary/sound_file_section.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"

std::ostream& operator<<(std::ostream& out, const CQxSoundfileSection& section) {
  QxWriteU32(out, section.GetStart());
  QxWriteU32(out, section.GetEnd());
  return out;
}

std::istream& operator>>(std::istream& in, CQxSoundfileSection& section) {
  uint32_t start = 0, end = 0;
  if (QxReadU32(in, &start) && QxReadU32(in, &end)) section = CQxSoundfileSection(start, end);
  return in;
}
