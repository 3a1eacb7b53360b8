// The record of the crash-during-save test: a version number written at both ends of a long filler,
// so that a stored form cut or mixed by a killed save is seen as such.
#ifndef RECOGNITION_STORE_TESTS_CRASH_RECORD_H
#define RECOGNITION_STORE_TESTS_CRASH_RECORD_H

#include <istream>
#include <ostream>
#include <string>

#include "platform/basalk.h"
#include "recognition/store/key.h"

struct CrashRecord {
  static constexpr std::size_t kFillerBytes = 256 * 1024;  // a save takes long enough to be cut

  unsigned long head = 0, tail = 0;
  std::string filler;

  static CrashRecord Of(unsigned long version) {
    return CrashRecord{version, version, std::string(kFillerBytes, static_cast<char>('a' + version % 26))};
  }
  static CQxKey Key() {
    CQxKey key;
    key.Append(CQxString("crash"));
    key.Append(CQxString("SET"));
    return key;
  }
  // A whole record of one version.
  bool IsWhole() const { return head == tail && filler == Of(head).filler; }
};

inline std::ostream& operator<<(std::ostream& out, const CrashRecord& record) {
  QxWriteU32(out, static_cast<uint32_t>(record.head));
  out.write(record.filler.data(), static_cast<std::streamsize>(record.filler.size()));
  QxWriteU32(out, static_cast<uint32_t>(record.tail));
  return out;
}

inline std::istream& operator>>(std::istream& in, CrashRecord& record) {
  uint32_t head = 0, tail = 0;
  std::string filler;
  if (QxReadU32(in, &head) && QxReadBytes(in, CrashRecord::kFillerBytes, &filler) && QxReadU32(in, &tail))
    record = CrashRecord{head, tail, filler};
  return in;
}

#endif  // RECOGNITION_STORE_TESTS_CRASH_RECORD_H
