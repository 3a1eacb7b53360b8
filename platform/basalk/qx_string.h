// CQxString: an 8-bit text (code page 1252 bytes, may hold any byte), the system's string type.
// Binary stream form: u32 byte count (little-endian), then the bytes, no terminator.
#ifndef PLATFORM_BASALK_QX_STRING_H
#define PLATFORM_BASALK_QX_STRING_H

#include <cstddef>
#include <iosfwd>
#include <string>

#include "platform/basalk/object.h"

class CQxString : public CQxObject {
 public:
  CQxString() = default;
  CQxString(const char* text);  // NOLINT: built from a zero-terminated text; null gives ""
  CQxString(const char* bytes, std::size_t count);
  CQxString(const std::string& text) : m_text(text) {}  // NOLINT
  CQxString(const CQxString&) = default;
  CQxString(CQxString&&) noexcept = default;
  CQxString& operator=(const CQxString&) = default;
  CQxString& operator=(CQxString&&) noexcept = default;
  ~CQxString() override;
  CQxString GetObjectType() const override;

  unsigned long Length() const { return static_cast<unsigned long>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  // Zero-terminated; valid until the string changes.
  const char* GetText() const { return m_text.c_str(); }
  // In-place access to the bytes (for scrambling); Length() bytes, valid until the string changes.
  char* GetBuffer() { return m_text.data(); }
  char& operator[](std::size_t i) { return m_text[i]; }
  char operator[](std::size_t i) const { return m_text[i]; }
  const std::string& str() const { return m_text; }

  CQxString& operator+=(const CQxString& other) { m_text += other.m_text; return *this; }
  CQxString& operator+=(const char* text);
  CQxString& operator+=(char c) { m_text += c; return *this; }
  friend CQxString operator+(CQxString a, const CQxString& b) { a += b; return a; }

  bool operator==(const CQxString& o) const { return m_text == o.m_text; }
  bool operator!=(const CQxString& o) const { return m_text != o.m_text; }
  bool operator==(const char* o) const { return m_text == (o ? o : ""); }
  bool operator!=(const char* o) const { return !(*this == o); }
  bool operator<(const CQxString& o) const { return m_text < o.m_text; }

  // Code-page-1252 case conversion in place (letters with accents included).
  CQxString& toLower();
  CQxString& toUpper();
  // Removes blanks, tabs, CR and LF from the left end (left nonzero) and/or the right end.
  CQxString& Trim(int left, int right);

 private:
  std::string m_text;
};

// Code-page-1252 case mapping of one byte.
unsigned char QxToLower1252(unsigned char c);
unsigned char QxToUpper1252(unsigned char c);

// Binary stream form. A count larger than what the stream still holds sets failbit and leaves "".
std::ostream& operator<<(std::ostream& out, const CQxString& s);
std::istream& operator>>(std::istream& in, CQxString& s);

#endif  // PLATFORM_BASALK_QX_STRING_H
