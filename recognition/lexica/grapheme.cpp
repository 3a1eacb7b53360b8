/*
 * Keeps a spelling in a single malloc buffer that holds length field, text and NUL, and streams
 * that buffer unchanged. Constructors and copying assignments all end in Assign, which fills a
 * fresh buffer from AllocateSpelling before it replaces the old one. A null buffer stands for the
 * empty spelling, so methods test for it or go through Text and Length.
 */
#include "recognition/lexica/grapheme.h"

#include <cstdlib>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>

#include "recognition/lexica/string_scrambler.h"

namespace {

constexpr uint32_t kMaxSpellingLength = 0xFFFF;

// Plain char may be signed, so each byte passes through unsigned char to keep values from 128 up
// from turning negative. Bytes 2C 01 give 44 + 256 = 300.
uint16_t LengthField(const char* buffer) {
  return static_cast<uint16_t>(static_cast<unsigned char>(buffer[0]) |
                               (static_cast<unsigned char>(buffer[1]) << 8));
}

// The 3 extra bytes are the length field and the NUL. The length must not exceed 65535, and the
// text bytes stay unset until the caller fills them.
char* AllocateSpelling(uint32_t length) {
  char* buffer = static_cast<char*>(std::malloc(length + 3));
  if (!buffer) throw std::bad_alloc();
  buffer[0] = static_cast<char>(length & 0xFF);
  buffer[1] = static_cast<char>(length >> 8);
  buffer[2 + length] = 0;
  return buffer;
}

}  // namespace

CQxGrapheme::CQxGrapheme(const char* text) { *this = text; }
CQxGrapheme::CQxGrapheme(const CQxString& text) { *this = text; }
CQxGrapheme::CQxGrapheme(const CQxGrapheme& other) { *this = other; }
CQxGrapheme::~CQxGrapheme() { std::free(m_buffer); }

void CQxGrapheme::Assign(const char* bytes, uint32_t length) {
  // Without the cut, a length of 65536 would be stored as 0 in the 16-bit field.
  if (length > kMaxSpellingLength) length = kMaxSpellingLength;
  // If this throws, the grapheme still has its old text.
  char* buffer = AllocateSpelling(length);
  if (length) std::memcpy(buffer + 2, bytes, length);
  std::free(m_buffer);
  m_buffer = buffer;
}

CQxGrapheme& CQxGrapheme::operator=(const char* text) {
  const char* t = text ? text : "";
  Assign(t, static_cast<uint32_t>(std::strlen(t)));
  return *this;
}

CQxGrapheme& CQxGrapheme::operator=(const CQxString& text) {
  Assign(text.GetText(), text.Length());
  return *this;
}

CQxGrapheme& CQxGrapheme::operator=(const CQxGrapheme& other) {
  if (this != &other) Assign(other.Text(), other.Length());
  return *this;
}

CQxGrapheme& CQxGrapheme::operator=(CQxGrapheme&& other) noexcept {
  if (this != &other) {
    std::free(m_buffer);
    m_buffer = other.m_buffer;
    other.m_buffer = nullptr;
  }
  return *this;
}

// strcmp stops at the first NUL, so text behind an embedded NUL does not affect the order,
// although Length counts it.
int CQxGrapheme::Compare(const CQxGrapheme& o) const { return std::strcmp(Text(), o.Text()); }

char CQxGrapheme::operator[](int i) const {
  const uint16_t length = Length();
  // A negative i is also led to the NUL.
  if (i < 0 || i > length) i = length;
  return Text()[i];
}

uint16_t CQxGrapheme::Length() const { return m_buffer ? LengthField(m_buffer) : 0; }

void CQxGrapheme::Encrypt() {
  // Works on the stored length and not on strlen, so a zero byte within the text cannot shorten
  // the range.
  if (m_buffer) ScrambleBuffer(m_buffer + 2, Length());
}

void CQxGrapheme::Decrypt() {
  if (m_buffer) UnscrambleBuffer(m_buffer + 2, Length());
}

std::ostream& operator<<(std::ostream& out, const CQxGrapheme& g) {
  // Length 0 and the NUL, the same 3 bytes BinaryStoreSize gives for a grapheme without a buffer.
  static const char kEmpty[3] = {0, 0, 0};
  out.write(g.m_buffer ? g.m_buffer : kEmpty, g.BinaryStoreSize());
  return out;
}

std::istream& operator>>(std::istream& in, CQxGrapheme& g) {
  uint16_t length = 0;
  if (!QxReadU16(in, &length)) return in;
  char* buffer = AllocateSpelling(length);
  // The extra byte read is the NUL; it is checked because Text and Compare depend on it.
  if (!QxReadRaw(in, buffer + 2, length + 1u) || buffer[2 + length] != 0) {
    std::free(buffer);
    in.setstate(std::ios::failbit);
    return in;
  }
  std::free(g.m_buffer);
  g.m_buffer = buffer;
  return in;
}
