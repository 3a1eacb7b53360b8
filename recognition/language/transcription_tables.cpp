/*
 * Reads the statistical transcriber's tables from a binary stream and looks symbols up in them.
 * Each table reader gets its count from QxSttReadCount, fills a local container and moves it into
 * the table only after the last record was read. An exception on the way therefore leaves the
 * table's old content in place. The record readers raise by themselves through QxSttCheckRead, so
 * the loops over them need no test of their own.
 */
#include "recognition/language/transcription_tables.h"

#include <cstring>
#include <istream>

void QxSttCheckRead(const std::istream& in, const char* class_name) {
  if (!in) throw CQxSeriousException(kQxSttCorruptModelCode, ">>", class_name, "load operator", "");
}

// The two bytes are read unsigned and then taken as signed: FF FF gives raw 65535, count -1, and
// is refused.
int16_t QxSttReadCount(std::istream& in, unsigned max, const char* class_name) {
  uint16_t raw = 0;
  QxReadU16(in, &raw);
  QxSttCheckRead(in, class_name);
  int16_t count = static_cast<int16_t>(raw);
  if (count < 0 || static_cast<unsigned>(count) > max) {
    // The read itself succeeded, so the failbit must be set by hand; QxSttCheckRead looks only at
    // the stream state and would otherwise let the bad count through.
    in.setstate(std::ios::failbit);
    QxSttCheckRead(in, class_name);
  }
  return count;
}

bool stt_Sequence::operator==(const stt_Sequence& other) const {
  // Comparing the lengths first lets memcmp cover just the used ids; whatever lies behind length
  // does not count.
  return length == other.length && std::memcmp(ids, other.ids, length) == 0;
}

std::istream& operator>>(std::istream& in, stt_Sequence& sequence) {
  uint16_t length = 0;
  QxReadU16(in, &length);
  QxSttCheckRead(in, "stt_Sequence");
  stt_Sequence read;
  // The limit is tested before the ids are read, so a length of 51 never reaches the 50-byte
  // array.
  if (length > stt_Sequence::kMaxIds || !QxReadRaw(in, read.ids, length)) {
    in.setstate(std::ios::failbit);
    QxSttCheckRead(in, "stt_Sequence");
  }
  read.length = length;
  sequence = read;
  return in;
}

int CQxSymbolTable::Find(const CQxString& name) const {
  // A linear search from the front, so the lowest id wins when a name occurs twice.
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    if (m_names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::istream& operator>>(std::istream& in, CQxSymbolTable& table) {
  const char* kClass = "CQxSymbolTable";
  int16_t count = QxSttReadCount(in, CQxSymbolTable::kMaxSymbols, kClass);
  std::vector<CQxString> names;
  for (int16_t i = 0; i < count; ++i) {
    int16_t length = QxSttReadCount(in, CQxSymbolTable::kMaxNameLength, kClass);
    std::string name;
    // QxSttReadCount lets 0 pass, so the empty name is refused here.
    if (length == 0 || !QxReadBytes(in, static_cast<std::size_t>(length), &name)) in.setstate(std::ios::failbit);
    QxSttCheckRead(in, kClass);
    names.emplace_back(name);
  }
  table.m_names = std::move(names);
  return in;
}

std::istream& operator>>(std::istream& in, CQxMetaSymbol& symbol) {
  CQxMetaSymbol read;
  read.length = QxSttReadCount(in, CQxMetaSymbol::kMaxIds, "CQxMetaSymbol");
  // The count was limited to kMaxIds above, so the ids fit the array.
  QxReadRaw(in, read.ids, static_cast<std::size_t>(read.length));
  QxSttCheckRead(in, "CQxMetaSymbol");
  symbol = read;
  return in;
}

std::istream& operator>>(std::istream& in, CQxMetaSymbolTable& table) {
  int16_t count = QxSttReadCount(in, CQxMetaSymbolTable::kMaxSymbols, "CQxMetaSymbolTable");
  std::vector<CQxMetaSymbol> symbols(static_cast<std::size_t>(count));
  for (CQxMetaSymbol& symbol : symbols) in >> symbol;
  table.m_symbols = std::move(symbols);
  return in;
}

const std::vector<unsigned char>& CQxHypothesisTable::Get(unsigned long meta_grapheme) const {
  // One shared empty list makes it possible to return a reference for an unknown id too.
  static const std::vector<unsigned char> kNone;
  return meta_grapheme < m_lists.size() ? m_lists[meta_grapheme] : kNone;
}

std::istream& operator>>(std::istream& in, CQxHypothesisTable& table) {
  const char* kClass = "CQxHypothesisTable";
  int16_t count = QxSttReadCount(in, CQxHypothesisTable::kMaxLists, kClass);
  std::vector<std::vector<unsigned char>> lists(static_cast<std::size_t>(count));
  for (std::vector<unsigned char>& list : lists) {
    int16_t n = QxSttReadCount(in, 256, kClass);
    list.resize(static_cast<std::size_t>(n));
    QxReadRaw(in, list.data(), list.size());
    QxSttCheckRead(in, kClass);
  }
  table.m_lists = std::move(lists);
  return in;
}

const stt_Sequence* CQxPhonReferenceTable::Find(const stt_Sequence& graphemes) const {
  for (const Pair& pair : m_pairs) {
    if (pair.graphemes == graphemes) return &pair.phonemes;
  }
  return nullptr;
}

std::istream& operator>>(std::istream& in, CQxPhonReferenceTable& table) {
  int16_t count = QxSttReadCount(in, CQxPhonReferenceTable::kMaxPairs, "CQxPhonReferenceTable");
  // Asked before the vector is sized, because a Pair takes over 100 bytes in memory. The smallest
  // pair in the stream is two u16 lengths without ids, 4 bytes, so a count of 1000 needs at least
  // 4000 bytes.
  if (!QxStreamCanHold(in, static_cast<uint64_t>(count), 4)) {
    in.setstate(std::ios::failbit);
    QxSttCheckRead(in, "CQxPhonReferenceTable");
  }
  std::vector<CQxPhonReferenceTable::Pair> pairs(static_cast<std::size_t>(count));
  for (CQxPhonReferenceTable::Pair& pair : pairs) in >> pair.graphemes >> pair.phonemes;
  table.m_pairs = std::move(pairs);
  return in;
}
