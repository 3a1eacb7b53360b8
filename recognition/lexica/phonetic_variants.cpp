/*
 * Keeps all transcriptions of a word in one malloc'd buffer: a u16 count, then for each entry a
 * u16 length and its codes. There is no offset table, so reaching an entry means walking the
 * lengths before it. Changes that alter a size build a complete new buffer from the old one and
 * hand it to Replace last, so a failed allocation leaves the old variants intact. A null buffer
 * counts as no variants, and the streamed form is the buffer itself.
 */
#include "recognition/lexica/phonetic_variants.h"

#include <cstdlib>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "platform/basalk/stream_io.h"
#include "recognition/lexica/byte_fields.h"
#include "recognition/lexica/string_scrambler.h"

namespace {

// Pairs with std::free in Replace and the destructor, so buffers given to Replace must come from
// here.
unsigned char* Allocate(uint32_t size) {
  auto* buffer = static_cast<unsigned char*>(std::malloc(size));
  if (!buffer) throw std::bad_alloc();
  return buffer;
}

// Appends one entry (u16 length, codes) at p; returns the position behind it.
unsigned char* PutEntry(unsigned char* p, const signed char* codes, uint32_t length) {
  QxPutU16At(p, length);
  // An empty sequence may have no code pointer, so nothing is copied for it.
  if (length) std::memcpy(p + 2, codes, length);
  return p + 2 + length;
}

// The sizing passes and PutEntry both use this 16-bit value, so the space reserved equals the
// bytes written.
uint32_t SequenceLength(const CQxPhonemeSequence& seq) { return seq.Length() & 0xFFFF; }
const signed char* SequenceCodes(const CQxPhonemeSequence& seq) { return static_cast<const signed char*>(seq); }

}  // namespace

// Assignment frees the previous buffer, so m_buffer must already be null when these constructor
// bodies run.
CQxPhoneticVariants::CQxPhoneticVariants(const CQxPhoneticVariants& other) { *this = other; }
CQxPhoneticVariants::CQxPhoneticVariants(const CQxPhonemeSequenceList& list) { *this = list; }
CQxPhoneticVariants::~CQxPhoneticVariants() { std::free(m_buffer); }

// Takes ownership of the buffer. Everything needed from the old one must be read before this call.
void CQxPhoneticVariants::Replace(unsigned char* buffer) {
  std::free(m_buffer);
  m_buffer = buffer;
}

CQxPhoneticVariants& CQxPhoneticVariants::operator=(const CQxPhoneticVariants& other) {
  if (this == &other) return *this;
  if (!other.m_buffer) {
    Replace(nullptr);
    return *this;
  }
  const uint32_t size = other.BinaryStoreSize();
  unsigned char* buffer = Allocate(size);
  std::memcpy(buffer, other.m_buffer, size);
  Replace(buffer);
  return *this;
}

CQxPhoneticVariants& CQxPhoneticVariants::operator=(CQxPhoneticVariants&& other) noexcept {
  if (this != &other) {
    std::free(m_buffer);
    m_buffer = other.m_buffer;
    // The source is left with no variants, and its destructor frees nothing.
    other.m_buffer = nullptr;
  }
  return *this;
}

// The first pass adds up the size, the second fills the buffer. An empty list gives a two-byte
// buffer with count 0, not a null one.
CQxPhoneticVariants& CQxPhoneticVariants::operator=(const CQxPhonemeSequenceList& list) {
  uint32_t size = 2;
  const unsigned long n = list.Length();
  for (unsigned long i = 0; i < n; ++i) size += 2 + SequenceLength(*list.Get(i));
  unsigned char* buffer = Allocate(size);
  QxPutU16At(buffer, n);
  unsigned char* p = buffer + 2;
  for (unsigned long i = 0; i < n; ++i) p = PutEntry(p, SequenceCodes(*list.Get(i)), SequenceLength(*list.Get(i)));
  Replace(buffer);
  return *this;
}

uint16_t CQxPhoneticVariants::NumberVariants() const { return m_buffer ? QxGetU16At(m_buffer) : 0; }

// For entries of 3 and 2 codes the offsets are 2 and 7, and i = 2 gives 11, the position behind
// the last entry. BinaryStoreSize uses that as the total size. Needs a buffer when i is above 0,
// and i at most the number of variants.
uint32_t CQxPhoneticVariants::EntryOffset(uint16_t i) const {
  uint32_t offset = 2;
  for (uint16_t k = 0; k < i; ++k) offset += 2u + QxGetU16At(m_buffer + offset);
  return offset;
}

uint32_t CQxPhoneticVariants::BinaryStoreSize() const { return m_buffer ? EntryOffset(NumberVariants()) : 2; }

// Hands out a pointer into the buffer, not a copy; it is valid only until the variants change. i
// must name an existing entry.
void CQxPhoneticVariants::operator()(const signed char*& data, uint32_t& length, uint16_t i) const {
  const uint32_t offset = EntryOffset(i);
  length = QxGetU16At(m_buffer + offset);
  data = reinterpret_cast<const signed char*>(m_buffer + offset + 2);
}

void CQxPhoneticVariants::operator()(CQxPhonemeSequence& seq, uint16_t i) const {
  const signed char* data = nullptr;
  uint32_t length = 0;
  (*this)(data, length, i);
  seq.Clear(0);
  seq.Insert(data, length, -1);
}

void CQxPhoneticVariants::operator()(CQxPhonemeSequenceList& list) const {
  const uint16_t n = NumberVariants();
  for (uint16_t i = 0; i < n; ++i) {
    CQxPhonemeSequence seq;
    (*this)(seq, i);
    list.AppendCopy(seq);
  }
}

// Returns the lowest matching index when a transcription occurs twice, and leaves i untouched when
// there is no match. Lengths are compared first, so memcmp never reads past an entry.
int CQxPhoneticVariants::Find(uint16_t& i, const CQxPhonemeSequence& seq) const {
  const uint16_t n = NumberVariants();
  const uint32_t length = SequenceLength(seq);
  uint32_t offset = 2;
  for (uint16_t k = 0; k < n; ++k) {
    const uint32_t m = QxGetU16At(m_buffer + offset);
    if (m == length && (m == 0 || std::memcmp(m_buffer + offset + 2, SequenceCodes(seq), m) == 0)) {
      i = k;
      return 1;
    }
    offset += 2 + m;
  }
  return 0;
}

void CQxPhoneticVariants::Append(const CQxPhonemeSequence& seq) {
  // Without a buffer this is 2, the room for the count, so the first entry lands at offset 2 just
  // as it does behind an empty count.
  const uint32_t old_size = BinaryStoreSize();
  const uint32_t length = SequenceLength(seq);
  unsigned char* buffer = Allocate(old_size + 2 + length);
  if (m_buffer)
    std::memcpy(buffer, m_buffer, old_size);
  QxPutU16At(buffer, NumberVariants() + 1u);
  PutEntry(buffer + old_size, SequenceCodes(seq), length);
  Replace(buffer);
}

// i must name an existing entry. Deleting entry 0 from lengths 3 and 2 gives begin 2, end 7 and
// size 11: the new buffer has 6 bytes, and the last 4 move to offset 2.
void CQxPhoneticVariants::Delete(uint16_t i) {
  const uint32_t size = BinaryStoreSize();
  const uint32_t begin = EntryOffset(i);
  const uint32_t end = begin + 2 + QxGetU16At(m_buffer + begin);
  unsigned char* buffer = Allocate(size - (end - begin));
  std::memcpy(buffer, m_buffer, begin);
  std::memcpy(buffer + begin, m_buffer + end, size - end);
  QxPutU16At(buffer, NumberVariants() - 1u);
  Replace(buffer);
}

void CQxPhoneticVariants::Change(int i, const CQxPhonemeSequence& seq) {
  const uint16_t n = NumberVariants();
  // This also covers a null buffer, where n is 0 and no index passes.
  if (i < 0 || i >= n) return;
  const uint32_t size = BinaryStoreSize();
  const uint32_t begin = EntryOffset(static_cast<uint16_t>(i));
  const uint32_t end = begin + 2 + QxGetU16At(m_buffer + begin);
  const uint32_t length = SequenceLength(seq);
  unsigned char* buffer = Allocate(size - (end - begin) + 2 + length);
  std::memcpy(buffer, m_buffer, begin);
  unsigned char* p = PutEntry(buffer + begin, SequenceCodes(seq), length);
  // The tail goes where PutEntry stopped, because the new entry may be longer or shorter than the
  // one it replaces.
  std::memcpy(p, m_buffer + end, size - end);
  Replace(buffer);
}

// Works in place on the codes only. The count and lengths stay readable, which the walk here and
// the other methods depend on.
void CQxPhoneticVariants::ScrambleEntries() {
  const uint16_t n = NumberVariants();
  uint32_t offset = 2;
  for (uint16_t k = 0; k < n; ++k) {
    const uint32_t m = QxGetU16At(m_buffer + offset);
    ScrambleBuffer(reinterpret_cast<char*>(m_buffer + offset + 2), m);
    offset += 2 + m;
  }
}

// Both directions run the same pass, so Decrypt restores the codes only as long as ScrambleBuffer
// is its own inverse.
void CQxPhoneticVariants::Encrypt() { ScrambleEntries(); }
void CQxPhoneticVariants::Decrypt() { ScrambleEntries(); }

// Returns the bytes the variants occupy, or 0 when they do not fit; even an empty set takes 2, so
// 0 is unambiguous.
uint32_t CQxPhoneticVariants::MeasureBuffer(const unsigned char* bytes, uint32_t available) {
  if (available < 2) return 0;
  const uint16_t n = QxGetU16At(bytes);
  uint32_t offset = 2;
  for (uint16_t k = 0; k < n; ++k) {
    // offset never exceeds available, so these unsigned subtractions cannot wrap. With 6 bytes
    // available and one entry of length 3, only 2 bytes remain for its codes and the result is 0.
    if (available - offset < 2) return 0;
    const uint32_t m = QxGetU16At(bytes + offset);
    if (available - offset - 2 < m) return 0;
    offset += 2 + m;
  }
  return offset;
}

std::ostream& operator<<(std::ostream& out, const CQxPhoneticVariants& v) {
  // Writes the same two bytes as a buffer with count 0, so the reader needs no special case.
  if (!v.m_buffer) {
    QxWriteU16(out, 0);
    return out;
  }
  out.write(reinterpret_cast<const char*>(v.m_buffer), v.BinaryStoreSize());
  return out;
}

std::istream& operator>>(std::istream& in, CQxPhoneticVariants& v) {
  uint16_t n = 0;
  if (!QxReadU16(in, &n)) return in;
  // The entries are gathered here first, so a read that fails midway leaves v with its former
  // variants.
  std::string bytes(2, '\0');
  QxPutU16At(reinterpret_cast<unsigned char*>(bytes.data()), n);
  for (uint16_t k = 0; k < n; ++k) {
    uint16_t m = 0;
    std::string codes;
    if (!QxReadU16(in, &m) || !QxReadBytes(in, m, &codes)) return in;
    // The low byte goes first; this must agree with the layout QxGetU16At reads.
    bytes.push_back(static_cast<char>(m & 0xFF));
    bytes.push_back(static_cast<char>(m >> 8));
    bytes += codes;
  }
  unsigned char* buffer = Allocate(static_cast<uint32_t>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  v.Replace(buffer);
  return in;
}
