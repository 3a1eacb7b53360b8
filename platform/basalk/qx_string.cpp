/*
 * Implements the parts of the string type that need more than a call to std::string: null-tolerant
 * text, code page 1252 case mapping, trimming and the binary stream form. The mappings work byte
 * by byte and keep the length, so positions found in a lowered copy also hold in the original.
 */
#include "platform/basalk/qx_string.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"

CQxString::CQxString(const char* text) : m_text(text ? text : "") {}
CQxString::CQxString(const char* bytes, std::size_t count) : m_text(bytes, count) {}
CQxString::~CQxString() = default;
CQxString CQxString::GetObjectType() const { return CQxString("CQxString"); }

CQxString& CQxString::operator+=(const char* text) {
  if (text) m_text += text;
  return *this;
}

unsigned char QxToLower1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  // 0xD7 is the multiplication sign, which lies among the accented capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
  }
}

unsigned char QxToUpper1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  // 0xF7 is the division sign. 0xFF stays out of the range because its capital is 0x9F, not 0xDF.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

CQxString& CQxString::toLower() {
  for (char& c : m_text) c = static_cast<char>(QxToLower1252(static_cast<unsigned char>(c)));
  return *this;
}

CQxString& CQxString::toUpper() {
  for (char& c : m_text) c = static_cast<char>(QxToUpper1252(static_cast<unsigned char>(c)));
  return *this;
}

CQxString& CQxString::Trim(int left, int right) {
  static const char kBlanks[] = " \t\r\n";
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  if (right) m_text.erase(m_text.find_last_not_of(kBlanks) + 1);
  // With nothing but blanks or no text left the search gives npos; the minimum limits the erase to
  // the size.
  if (left) m_text.erase(0, std::min(m_text.size(), m_text.find_first_not_of(kBlanks)));
  return *this;
}

std::ostream& operator<<(std::ostream& out, const CQxString& s) {
  QxWriteU32(out, s.Length());
  out.write(s.str().data(), static_cast<std::streamsize>(s.Length()));
  return out;
}

std::istream& operator>>(std::istream& in, CQxString& s) {
  uint32_t count = 0;
  std::string bytes;
  if (!QxReadU32(in, &count) || !QxReadBytes(in, count, &bytes)) {
    // Emptied before setstate, which throws if the stream has exceptions enabled.
    s.Empty();
    in.setstate(std::ios::failbit);
    return in;
  }
  s = CQxString(bytes);
  return in;
}
