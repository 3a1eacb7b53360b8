/*
 * Turns id-carrying unigrams and bigrams into packed records, and moves packed records to and from
 * streams as raw bytes. The assignments build a fresh record and copy it over the old one, so no
 * field of the previous value survives. The stream operators share one writer and one reader
 * template, so a record's layout in memory is also its layout in the stream.
 */
#include "recognition/models/ngram_records.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"

CQxUnigramValue::CQxUnigramValue(const CQxUnigram& u) : m_count(u.Count()), m_bi_size(u.BiSize()), m_bi_num(u.BiNum()) {}

CQxUnigramValue& CQxUnigramValue::operator=(const CQxUnigram& u) {
  *this = CQxUnigramValue(u);
  return *this;
}

CQxUnigramElem& CQxUnigramElem::operator=(const CQxUnigramValue& value) {
  *this = CQxUnigramElem(value, 0);
  return *this;
}

// Going through CQxUnigramValue drops the word id and selects the value overload above instead of
// calling this one again.
CQxUnigramElem& CQxUnigramElem::operator=(const CQxUnigram& unigram) { return *this = CQxUnigramValue(unigram); }

// A count of 70000 is stored as 4464, its low 16 bits.
CQxUnigramSmallElem& CQxUnigramSmallElem::operator=(const CQxUnigramValue& value) {
  *this = CQxUnigramSmallElem(value, 0);
  return *this;
}

CQxUnigramSmallElem& CQxUnigramSmallElem::operator=(const CQxUnigram& unigram) {
  return *this = CQxUnigramValue(unigram);
}

CQxBigramElem::CQxBigramElem(const CQxBigram& bigram)
    : m_entry_id(bigram.EntryID2()), m_count(static_cast<uint16_t>(bigram.Count())) {}

namespace {

// The records are packed little-endian images of themselves on this (little-endian) target.
template <class T>
std::ostream& WriteRecord(std::ostream& out, const T& v) {
  return out.write(reinterpret_cast<const char*>(&v), sizeof(T));
}

template <class T>
std::istream& ReadRecord(std::istream& in, T& v) {
  T read;
  // The bytes go into a local first, so a failed read leaves the caller's record unchanged.
  if (QxReadRaw(in, &read, sizeof(T))) v = read;
  return in;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const CQxUnigramValue& v) { return WriteRecord(out, v); }
std::istream& operator>>(std::istream& in, CQxUnigramValue& v) { return ReadRecord(in, v); }
std::ostream& operator<<(std::ostream& out, const CQxBigramValue& v) { return WriteRecord(out, v); }
std::istream& operator>>(std::istream& in, CQxBigramValue& v) { return ReadRecord(in, v); }
std::ostream& operator<<(std::ostream& out, const CQxUnigramElem& v) { return WriteRecord(out, v); }
std::istream& operator>>(std::istream& in, CQxUnigramElem& v) { return ReadRecord(in, v); }
std::ostream& operator<<(std::ostream& out, const CQxBigramElem& v) { return WriteRecord(out, v); }
std::istream& operator>>(std::istream& in, CQxBigramElem& v) { return ReadRecord(in, v); }
