/*
 * Writes and reads sound file and result list records field by field, so each reader must take the
 * fields in exactly the order its writer puts them. Both lists travel as a u32 count followed by
 * that many items.
 */
#include "recognition/acoustic-server/ac_ad_messages.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"

namespace {

// A list longer than a message body can hold is refused.
constexpr uint32_t kMaxSections = 4000;

}  // namespace

std::ostream& operator<<(std::ostream& out, const CQxSoundFile& file) {
  out << file.GetPath();
  QxWriteU32(out, file.GetFormatType());
  QxWriteU32(out, file.GetStartTime());
  QxWriteU32(out, file.GetEndTime());
  QxWriteU32(out, file.GetSections().Length());
  for (unsigned long i = 0; i < file.GetSections().Length(); ++i) out << file.GetSections()[i];
  return out;
}

std::istream& operator>>(std::istream& in, CQxSoundFile& file) {
  CQxString path;
  uint32_t type = 0, start = 0, end = 0, count = 0;
  if (!(in >> path) || !QxReadU32(in, &type) || !QxReadU32(in, &start) || !QxReadU32(in, &end) ||
      !QxReadU32(in, &count) || count > kMaxSections) {
    // A count of 4001 reads without a stream error, so failbit is set by hand to make the refusal
    // visible; 4000 still passes.
    in.setstate(std::ios::failbit);
    return in;
  }
  CQxSoundfileSectionList sections;
  for (uint32_t i = 0; i < count; ++i) {
    CQxSoundfileSection section;
    if (!(in >> section)) return in;
    sections.Insert(section, -1);
  }
  // Built in a local and assigned last, so a section that fails halfway cannot leave a half-filled
  // record.
  CQxSoundFile read(path);
  read.SetFormatType(type);
  read.SetTimes(start, end);
  read.SetSections(sections);
  file = read;
  return in;
}

std::ostream& operator<<(std::ostream& out, const CQxResult& result) {
  QxWriteU32(out, result.Length());
  for (unsigned long i = 0; i < result.Length(); ++i) out << result[i];
  return out;
}

// Items are appended without clearing, so results already in the list stay ahead of those read.
std::istream& operator>>(std::istream& in, CQxResult& result) {
  uint32_t count = 0;
  if (!QxReadU32(in, &count)) return in;
  for (uint32_t i = 0; i < count; ++i) {
    CQxRecognitionResult one;
    if (!(in >> one)) return in;
    result.Append(one);
  }
  return in;
}
