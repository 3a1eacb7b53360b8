// The records in which the long-term server hands lexicon entries and word classes to the lexicon
// editor. CQxLexiconEntry carries transcriptions as phonetic strings, CQxLexiconEntryOld as phoneme
// sequences; format flags are the word's packed flags with bits 0-17 cleared.
// Stream forms, fields in the order listed: CQxString spelling, the transcriptions in their list
// form, u32 format flags, u32 date, u16 class id (little-endian); CQxWordClassInfo: u16 class id,
// CQxString name, u32 editable. Lists of records: u32 count (at most kQxMaxEntryRecords), then each.
// A failed read sets failbit and leaves the record or list unchanged.
#ifndef RECOGNITION_LANGUAGE_LEXICON_ENTRIES_H
#define RECOGNITION_LANGUAGE_LEXICON_ENTRIES_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "containers/chunk_value_list.h"
#include "platform/lautmark/phoneme_sequence.h"

inline constexpr uint32_t kQxMaxEntryRecords = 65536;

struct CQxLexiconEntry {
  CQxString spelling;
  CQxChunkValueList<CQxString> phonetics{0, 4};
  uint32_t format_flags = 0;
  uint32_t date = 0;
  uint16_t class_id = 0;
};

struct CQxLexiconEntryOld {
  CQxString spelling;
  CQxPhonemeSequenceList transcriptions;
  uint32_t format_flags = 0;
  uint32_t date = 0;
  uint16_t class_id = 0;
};

struct CQxWordClassInfo {
  uint16_t class_id = 0;
  CQxString name;
  uint32_t editable = 0;
};

std::ostream& operator<<(std::ostream& out, const CQxLexiconEntry& entry);
std::istream& operator>>(std::istream& in, CQxLexiconEntry& entry);
std::ostream& operator<<(std::ostream& out, const CQxLexiconEntryOld& entry);
std::istream& operator>>(std::istream& in, CQxLexiconEntryOld& entry);
std::ostream& operator<<(std::ostream& out, const CQxWordClassInfo& info);
std::istream& operator>>(std::istream& in, CQxWordClassInfo& info);

template <class Record>
std::ostream& operator<<(std::ostream& out, const std::vector<Record>& records) {
  QxWriteU32(out, static_cast<uint32_t>(records.size()));
  for (const Record& record : records) out << record;
  return out;
}
template <class Record>
std::istream& operator>>(std::istream& in, std::vector<Record>& records) {
  uint32_t count = 0;
  if (!QxReadU32(in, &count)) return in;
  if (count > kQxMaxEntryRecords) {
    in.setstate(std::ios::failbit);
    return in;
  }
  std::vector<Record> read;
  for (uint32_t i = 0; i < count && in; ++i) {
    Record record;
    if (in >> record) read.push_back(record);
  }
  if (in) records = std::move(read);
  return in;
}

#endif  // RECOGNITION_LANGUAGE_LEXICON_ENTRIES_H
