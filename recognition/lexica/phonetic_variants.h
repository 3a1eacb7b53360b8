// CQxPhoneticVariants: a word's transcriptions in one compact buffer that is streamed exactly as it
// lies in memory: u16 n, then n entries of u16 m and m signed phoneme codes; no terminator, no
// padding. Every change builds a new exact-size buffer. A value without a buffer holds no variants.
// Variant indexes are 0-based; bounds are the callers' duty.
#ifndef RECOGNITION_LEXICA_PHONETIC_VARIANTS_H
#define RECOGNITION_LEXICA_PHONETIC_VARIANTS_H

#include <cstdint>
#include <iosfwd>

#include "platform/lautmark.h"

class CQxPhoneticVariants {
 public:
  CQxPhoneticVariants() = default;
  CQxPhoneticVariants(const CQxPhoneticVariants& other);
  CQxPhoneticVariants(CQxPhoneticVariants&& other) noexcept : m_buffer(other.m_buffer) { other.m_buffer = nullptr; }
  explicit CQxPhoneticVariants(const CQxPhonemeSequenceList& list);
  ~CQxPhoneticVariants();
  CQxPhoneticVariants& operator=(const CQxPhoneticVariants& other);
  CQxPhoneticVariants& operator=(CQxPhoneticVariants&& other) noexcept;
  // One entry per sequence, in list order.
  CQxPhoneticVariants& operator=(const CQxPhonemeSequenceList& list);

  uint16_t NumberVariants() const;
  // The buffer as it is streamed; null when the value holds no buffer (no variants).
  const unsigned char* StoreImage() const { return m_buffer; }
  uint32_t BinaryStoreSize() const;

  // Points data at variant i's codes and sets length to their number.
  void operator()(const signed char*& data, uint32_t& length, uint16_t i) const;
  // Replaces seq's codes with variant i's.
  void operator()(CQxPhonemeSequence& seq, uint16_t i) const;
  // Appends a new sequence per variant to the list, which owns them.
  void operator()(CQxPhonemeSequenceList& list) const;

  // 1 and the index of the first variant equal to seq, or 0.
  int Find(uint16_t& i, const CQxPhonemeSequence& seq) const;
  // Appends seq as a new variant (no duplicate check).
  void Append(const CQxPhonemeSequence& seq);
  // Removes variant i (i < n).
  void Delete(uint16_t i);
  // Replaces variant i by seq; an i outside 0..n-1 changes nothing.
  void Change(int i, const CQxPhonemeSequence& seq);

  // Scramble each variant's codes separately, the key restarting at each variant.
  void Encrypt();
  void Decrypt();

  // The size of the variants buffer at bytes, when it lies within the available bytes; else 0.
  static uint32_t MeasureBuffer(const unsigned char* bytes, uint32_t available);

  friend std::ostream& operator<<(std::ostream& out, const CQxPhoneticVariants& v);
  // Reads u16 n and the n entries. A short stream sets failbit and leaves the variants unchanged.
  friend std::istream& operator>>(std::istream& in, CQxPhoneticVariants& v);

 private:
  friend class CQxWordPool;
  // The word pool lends buffers from its transcription block; it takes them back before the word dies.
  void LendBuffer(unsigned char* buffer) { m_buffer = buffer; }
  void TakeBackBuffer() { m_buffer = nullptr; }
  unsigned char* LentBuffer() const { return m_buffer; }

  // Offset of entry i (its u16 length) in the buffer.
  uint32_t EntryOffset(uint16_t i) const;
  void Replace(unsigned char* buffer);
  void ScrambleEntries();

  unsigned char* m_buffer = nullptr;
};

#endif  // RECOGNITION_LEXICA_PHONETIC_VARIANTS_H
