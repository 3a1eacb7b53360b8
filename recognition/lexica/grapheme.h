// CQxGrapheme: a word's spelling in one compact buffer that is streamed exactly as it lies in
// memory: u16 L (little-endian), L text bytes, NUL; L + 3 bytes. Comparisons and the text view use
// the NUL-terminated text, byte by byte as unsigned bytes; the length field rules storage.
// A grapheme without a buffer is the empty spelling (no allocation until a text is assigned).
// Spellings longer than 65535 bytes are cut to 65535 bytes.
#ifndef RECOGNITION_LEXICA_GRAPHEME_H
#define RECOGNITION_LEXICA_GRAPHEME_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk.h"

class CQxGrapheme {
 public:
  CQxGrapheme() = default;
  CQxGrapheme(const char* text);  // NOLINT: a spelling is built from plain text
  CQxGrapheme(const CQxString& text);  // NOLINT
  CQxGrapheme(const CQxGrapheme& other);
  CQxGrapheme(CQxGrapheme&& other) noexcept : m_buffer(other.m_buffer) { other.m_buffer = nullptr; }
  ~CQxGrapheme();

  // Each builds a new buffer before it frees the old one, so assigning from the own text is safe.
  CQxGrapheme& operator=(const char* text);
  CQxGrapheme& operator=(const CQxString& text);
  CQxGrapheme& operator=(const CQxGrapheme& other);
  CQxGrapheme& operator=(CQxGrapheme&& other) noexcept;
  void SetString(const char* text) { *this = text; }
  void SetString(const CQxString& text) { *this = text; }

  // Byte order of the texts, as strcmp on unsigned bytes; results 0 or 1.
  int operator==(const CQxGrapheme& o) const { return Compare(o) == 0; }
  int operator!=(const CQxGrapheme& o) const { return Compare(o) != 0; }
  int operator<(const CQxGrapheme& o) const { return Compare(o) < 0; }
  int operator>(const CQxGrapheme& o) const { return Compare(o) > 0; }
  int operator<=(const CQxGrapheme& o) const { return Compare(o) <= 0; }
  int operator>=(const CQxGrapheme& o) const { return Compare(o) >= 0; }
  // Negative, 0 or positive as the text sorts before, with or after o's.
  int Compare(const CQxGrapheme& o) const;

  operator const char*() const { return Text(); }  // NOLINT: the spelling reads as a C text
  operator CQxString() const { return CQxString(Text()); }  // NOLINT
  const char* Text() const { return m_buffer ? m_buffer + 2 : ""; }
  // The byte at i; an i above L gives the NUL at L.
  char operator[](int i) const;

  uint16_t Length() const;
  uint32_t BinaryStoreSize() const { return Length() + 3u; }

  // Scramble or unscramble the L text bytes in place (length field and NUL untouched).
  void Encrypt();
  void Decrypt();

  // Writes the L + 3 bytes of the buffer.
  friend std::ostream& operator<<(std::ostream& out, const CQxGrapheme& g);
  // Reads u16 L, then L text bytes and the NUL. A short stream or a missing NUL sets failbit and
  // leaves the grapheme unchanged.
  friend std::istream& operator>>(std::istream& in, CQxGrapheme& g);

 private:
  friend class CQxWordPool;
  // The word pool lends buffers from its spelling block; it takes them back before the word dies.
  void LendBuffer(char* buffer) { m_buffer = buffer; }
  void TakeBackBuffer() { m_buffer = nullptr; }

  void Assign(const char* bytes, uint32_t length);

  char* m_buffer = nullptr;
};

#endif  // RECOGNITION_LEXICA_GRAPHEME_H
