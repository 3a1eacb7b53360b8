// The value records of the language models: unigram and bigram values, unigrams and bigrams with
// their word ids, and the packed elements of the n-gram containers' tables. The same fields carry
// counts in the count models and penalties in the initial model. The packed records are stored in
// model files byte for byte (little-endian, no padding), so their layouts are file formats.
#ifndef RECOGNITION_MODELS_NGRAM_RECORDS_H
#define RECOGNITION_MODELS_NGRAM_RECORDS_H

#include <cstdint>
#include <iosfwd>

class CQxUnigram;
class CQxBigram;

#pragma pack(push, 1)

// 10 bytes: count, bigram size (distinct stored successors), bigram number (sum of their counts).
class CQxUnigramValue {
 public:
  constexpr CQxUnigramValue() : m_count(0), m_bi_size(0), m_bi_num(0) {}
  constexpr explicit CQxUnigramValue(uint32_t count) : m_count(count), m_bi_size(0), m_bi_num(0) {}
  constexpr CQxUnigramValue(uint32_t count, uint16_t bi_size, uint32_t bi_num)
      : m_count(count), m_bi_size(bi_size), m_bi_num(bi_num) {}
  CQxUnigramValue(const CQxUnigram& unigram);  // NOLINT: takes the three value fields
  CQxUnigramValue& operator=(const CQxUnigram& unigram);

  uint32_t Count() const { return m_count; }
  uint16_t BiSize() const { return m_bi_size; }
  uint32_t BiNum() const { return m_bi_num; }
  void SetCount(uint32_t v) { m_count = v; }
  void SetBiSize(uint32_t v) { m_bi_size = static_cast<uint16_t>(v); }
  void SetBiNum(uint32_t v) { m_bi_num = v; }
  void Reset() { m_count = 0; m_bi_size = 0; m_bi_num = 0; }

  // All three fields equal.
  uint32_t operator==(const CQxUnigramValue& o) const {
    return m_count == o.m_count && m_bi_size == o.m_bi_size && m_bi_num == o.m_bi_num;
  }
  uint32_t operator!=(const CQxUnigramValue& o) const { return !(*this == o); }
  // Compares the counts only.
  bool operator<(const CQxUnigramValue& o) const { return m_count < o.m_count; }

 private:
  uint32_t m_count;
  uint16_t m_bi_size;
  uint32_t m_bi_num;
};

// 6 bytes: the 16-bit form of a unigram value (version-1 user files, the initial model's files).
class CQxUnigramSmallValue {
 public:
  constexpr CQxUnigramSmallValue() : m_count(0), m_bi_size(0), m_bi_num(0) {}
  constexpr CQxUnigramSmallValue(uint16_t count, uint16_t bi_size, uint16_t bi_num)
      : m_count(count), m_bi_size(bi_size), m_bi_num(bi_num) {}
  uint32_t Count() const { return m_count; }
  uint16_t BiSize() const { return m_bi_size; }
  uint32_t BiNum() const { return m_bi_num; }

 private:
  uint16_t m_count;
  uint16_t m_bi_size;
  uint16_t m_bi_num;
};

// 4 bytes: the count of a bigram (the initial model: its penalty).
class CQxBigramValue {
 public:
  constexpr CQxBigramValue() : m_count(0) {}
  constexpr CQxBigramValue(uint32_t count) : m_count(count) {}  // NOLINT
  operator uint32_t() const { return m_count; }                  // NOLINT
  uint32_t Count() const { return m_count; }
  void Set(uint32_t count) { m_count = count; }

 private:
  uint32_t m_count;
};

// 14 bytes: a unigram element of the large container; bigram index is the position of the word's
// first bigram in the bigram table.
class CQxUnigramElem {
 public:
  constexpr CQxUnigramElem() : m_count(0), m_bi_size(0), m_bi_num(0), m_bi_index(0) {}
  CQxUnigramElem(const CQxUnigramValue& value, uint32_t bi_index)
      : m_count(value.Count()), m_bi_size(value.BiSize()), m_bi_num(value.BiNum()), m_bi_index(bi_index) {}
  // Both take the three value fields and set the bigram index to 0.
  CQxUnigramElem& operator=(const CQxUnigramValue& value);
  CQxUnigramElem& operator=(const CQxUnigram& unigram);
  operator CQxUnigramValue() const { return CQxUnigramValue(m_count, m_bi_size, m_bi_num); }  // NOLINT

  uint32_t Count() const { return m_count; }
  uint16_t BiSize() const { return m_bi_size; }
  uint32_t BiNum() const { return m_bi_num; }
  uint32_t BiIndex() const { return m_bi_index; }
  void SetCount(uint32_t v) { m_count = v; }
  void SetBiSize(uint32_t v) { m_bi_size = static_cast<uint16_t>(v); }
  void SetBiNum(uint32_t v) { m_bi_num = v; }
  void SetBiIndex(uint32_t v) { m_bi_index = v; }
  void Reset() { *this = CQxUnigramElem(); }

 private:
  uint32_t m_count;
  uint16_t m_bi_size;
  uint32_t m_bi_num;
  uint32_t m_bi_index;
};

// 10 bytes: the unigram element of the small (initial) container; 16-bit count and bigram number.
class CQxUnigramSmallElem {
 public:
  constexpr CQxUnigramSmallElem() : m_count(0), m_bi_size(0), m_bi_num(0), m_bi_index(0) {}
  // Keeps the low 16 bits of count and bigram number.
  CQxUnigramSmallElem(const CQxUnigramValue& value, uint32_t bi_index)
      : m_count(static_cast<uint16_t>(value.Count())), m_bi_size(value.BiSize()),
        m_bi_num(static_cast<uint16_t>(value.BiNum())), m_bi_index(bi_index) {}
  // Low 16 bits of the value fields, bigram index 0.
  CQxUnigramSmallElem& operator=(const CQxUnigramValue& value);
  CQxUnigramSmallElem& operator=(const CQxUnigram& unigram);
  operator CQxUnigramValue() const { return CQxUnigramValue(m_count, m_bi_size, m_bi_num); }  // NOLINT
  operator CQxUnigramSmallValue() const { return CQxUnigramSmallValue(m_count, m_bi_size, m_bi_num); }  // NOLINT

  uint32_t Count() const { return m_count; }
  uint16_t BiSize() const { return m_bi_size; }
  uint32_t BiNum() const { return m_bi_num; }
  uint32_t BiIndex() const { return m_bi_index; }
  void SetCount(uint32_t v) { m_count = static_cast<uint16_t>(v); }
  void SetBiSize(uint32_t v) { m_bi_size = static_cast<uint16_t>(v); }
  void SetBiNum(uint32_t v) { m_bi_num = static_cast<uint16_t>(v); }
  void SetBiIndex(uint32_t v) { m_bi_index = v; }
  void Reset() { *this = CQxUnigramSmallElem(); }

 private:
  uint16_t m_count;
  uint16_t m_bi_size;
  uint16_t m_bi_num;
  uint32_t m_bi_index;
};

// 4 bytes: a bigram of the bigram table; the history word is implied by the block that holds it.
class CQxBigramElem {
 public:
  constexpr CQxBigramElem() : m_entry_id(0), m_count(0) {}
  constexpr CQxBigramElem(uint16_t entry_id, uint16_t count) : m_entry_id(entry_id), m_count(count) {}
  // Takes the second id and the low 16 bits of the count.
  explicit CQxBigramElem(const CQxBigram& bigram);
  operator CQxBigramValue() const { return CQxBigramValue(m_count); }  // NOLINT

  uint16_t EntryID() const { return m_entry_id; }
  uint32_t Count() const { return m_count; }
  void SetCount(uint16_t v) { m_count = v; }

 private:
  uint16_t m_entry_id;
  uint16_t m_count;
};

#pragma pack(pop)

// A unigram with its word id (in memory only).
class CQxUnigram {
 public:
  constexpr CQxUnigram() : m_entry_id(0), m_count(0), m_bi_size(0), m_bi_num(0) {}
  constexpr CQxUnigram(uint16_t entry_id, uint32_t count)
      : m_entry_id(entry_id), m_count(count), m_bi_size(0), m_bi_num(0) {}
  CQxUnigram(uint16_t entry_id, const CQxUnigramValue& value) { Set(entry_id, value); }
  void Set(uint16_t entry_id, const CQxUnigramValue& value) {
    m_entry_id = entry_id;
    m_count = value.Count();
    m_bi_size = value.BiSize();
    m_bi_num = value.BiNum();
  }

  uint16_t EntryID() const { return m_entry_id; }
  uint32_t Count() const { return m_count; }
  uint16_t BiSize() const { return m_bi_size; }
  uint32_t BiNum() const { return m_bi_num; }
  void SetCount(uint32_t v) { m_count = v; }
  void SetBiSize(uint32_t v) { m_bi_size = static_cast<uint16_t>(v); }
  void SetBiNum(uint16_t v) { m_bi_num = v; }

 private:
  uint16_t m_entry_id;
  uint32_t m_count;
  uint16_t m_bi_size;
  uint32_t m_bi_num;
};

// A bigram: history word (id 1), following word (id 2) and count (in memory only).
class CQxBigram {
 public:
  constexpr CQxBigram() : m_entry_id1(0), m_entry_id2(0), m_count(0) {}
  constexpr CQxBigram(uint16_t id1, uint16_t id2, uint32_t count) : m_entry_id1(id1), m_entry_id2(id2), m_count(count) {}
  CQxBigram(uint16_t id1, uint16_t id2, const CQxBigramValue& value) : CQxBigram(id1, id2, value.Count()) {}
  void Set(uint16_t id1, uint16_t id2, const CQxBigramValue& value) { *this = CQxBigram(id1, id2, value); }

  uint16_t EntryID1() const { return m_entry_id1; }
  uint16_t EntryID2() const { return m_entry_id2; }
  uint32_t Count() const { return m_count; }
  void SetCount(uint32_t v) { m_count = v; }

 private:
  uint16_t m_entry_id1;
  uint16_t m_entry_id2;
  uint32_t m_count;
};

#pragma pack(push, 1)

// 12 bytes: a bigram pending in a user-container session, with the position in the bigram table
// before which it is to be merged. Sorted by (id 1, id 2), the first two fields.
class CQxTempBigram {
 public:
  constexpr CQxTempBigram() : m_entry_id1(0), m_entry_id2(0), m_count(0), m_index(0) {}
  CQxTempBigram(const CQxBigram& bigram, uint32_t index)
      : m_entry_id1(bigram.EntryID1()), m_entry_id2(bigram.EntryID2()), m_count(bigram.Count()), m_index(index) {}
  // Second id and the low 16 bits of the count.
  operator CQxBigramElem() const { return CQxBigramElem(m_entry_id2, static_cast<uint16_t>(m_count)); }  // NOLINT

  uint16_t EntryID1() const { return m_entry_id1; }
  uint16_t EntryID2() const { return m_entry_id2; }
  uint32_t Count() const { return m_count; }
  uint32_t Index() const { return m_index; }
  void SetCount(uint32_t v) { m_count = v; }

 private:
  uint16_t m_entry_id1;
  uint16_t m_entry_id2;
  uint32_t m_count;
  uint32_t m_index;
};

#pragma pack(pop)

static_assert(sizeof(CQxUnigramValue) == 10 && sizeof(CQxUnigramSmallValue) == 6 && sizeof(CQxBigramValue) == 4);
static_assert(sizeof(CQxUnigramElem) == 14 && sizeof(CQxUnigramSmallElem) == 10 && sizeof(CQxBigramElem) == 4);
static_assert(sizeof(CQxTempBigram) == 12);

// What look-ups return when they find nothing; the empty bigram also ends a bigram iteration.
inline constexpr CQxUnigramValue kQxEmptyUnigramValue;
inline constexpr CQxBigramValue kQxEmptyBigramValue;
inline constexpr CQxBigram kQxEmptyBigram;

// The halves of a packed 32-bit word-and-transcription value: word id in the low 16 bits,
// transcription number in the high 16 bits.
using QxAliasU16 = uint16_t __attribute__((may_alias));
inline QxAliasU16& GetWordID(uint32_t& packed) { return reinterpret_cast<QxAliasU16*>(&packed)[0]; }
inline const QxAliasU16& GetWordID(const uint32_t& packed) { return reinterpret_cast<const QxAliasU16*>(&packed)[0]; }
inline QxAliasU16& GetTranscriptionNumber(uint32_t& packed) { return reinterpret_cast<QxAliasU16*>(&packed)[1]; }
inline const QxAliasU16& GetTranscriptionNumber(const uint32_t& packed) {
  return reinterpret_cast<const QxAliasU16*>(&packed)[1];
}

// The record's bytes as laid out above, in one transfer.
std::ostream& operator<<(std::ostream& out, const CQxUnigramValue& v);
std::istream& operator>>(std::istream& in, CQxUnigramValue& v);
std::ostream& operator<<(std::ostream& out, const CQxBigramValue& v);
std::istream& operator>>(std::istream& in, CQxBigramValue& v);
std::ostream& operator<<(std::ostream& out, const CQxUnigramElem& v);
std::istream& operator>>(std::istream& in, CQxUnigramElem& v);
std::ostream& operator<<(std::ostream& out, const CQxBigramElem& v);
std::istream& operator>>(std::istream& in, CQxBigramElem& v);

#endif  // RECOGNITION_MODELS_NGRAM_RECORDS_H
