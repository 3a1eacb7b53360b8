/*
 * Writes and reads the header record, keeping both directions in the same field order. Writing
 * never fails over a long name but cuts it, while reading is strict and throws on the first
 * mismatch.
 */
#include "platform/basalk/version_header.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"

namespace {
constexpr char kMagic[8] = {'Q', 'X', 'V', 'H', 'D', 'R', 1, 0};
constexpr uint32_t kMaxDataName = 255;
}  // namespace

CQxVersionHeader::CQxVersionHeader(uint32_t version, const CQxString& data_name, uint32_t number1,
                                   uint32_t number2)
    : m_version(version), m_data_name(data_name), m_number1(number1), m_number2(number2) {}

std::ostream& operator<<(std::ostream& out, const CQxVersionHeader& header) {
  out.write(kMagic, sizeof(kMagic));
  QxWriteU32(out, header.m_version);
  // A 300-byte name is written as its first 255 bytes, since the reader refuses longer ones.
  CQxString name = header.m_data_name.Length() > kMaxDataName
                       ? CQxString(header.m_data_name.GetText(), kMaxDataName)
                       : header.m_data_name;
  out << name;
  QxWriteU32(out, header.m_number1);
  QxWriteU32(out, header.m_number2);
  return out;
}

std::istream& operator>>(std::istream& in, CQxVersionHeader& header) {
  std::streampos start = in.tellg();
  char magic[sizeof(kMagic)];
  uint32_t version = 0, length = 0, number1 = 0, number2 = 0;
  std::string name;
  // The chain stops at the first failure, so length is checked before QxReadBytes uses it.
  bool ok = QxReadRaw(in, magic, sizeof(magic)) && std::memcmp(magic, kMagic, sizeof(magic)) == 0 &&
            QxReadU32(in, &version) && QxReadU32(in, &length) && length <= kMaxDataName &&
            QxReadBytes(in, length, &name) && QxReadU32(in, &number1) && QxReadU32(in, &number2);
  if (!ok) {
    // The flags are cleared first because seekg does nothing on a failed stream.
    in.clear();
    if (start != std::streampos(-1)) in.seekg(start);
    throw CQxSeriousException(kQxNoVersionHeader, "operator>>", "CQxVersionHeader", "", "");
  }
  // Assigned only after every field was read, so a throw leaves header unchanged.
  header = CQxVersionHeader(version, CQxString(name), number1, number2);
  return in;
}
