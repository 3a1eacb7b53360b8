/*
 * Takes in a bitmap file as raw bytes and streams them unchanged.
 */
#include "platform/tessary/bitmap.h"

#include <istream>
#include <ostream>

namespace {

constexpr std::size_t kFileHeaderBytes = 14;

}  // namespace

unsigned long CQxBitmap::Load(const CQxFileName& file) {
  std::string bytes;
  if (!QxReadWholeFile(file.GetOSString(), &bytes)) return 0;
  // The size test comes first, which keeps the two index accesses in range even for an empty file.
  if (bytes.size() < kFileHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M') return 0;
  m_bytes = CQxString(bytes);
  return 1;
}

std::ostream& operator<<(std::ostream& out, const CQxBitmap& bitmap) { return out << bitmap.GetBytes(); }

std::istream& operator>>(std::istream& in, CQxBitmap& bitmap) {
  CQxString bytes;
  if (in >> bytes) bitmap.m_bytes = bytes;
  return in;
}
