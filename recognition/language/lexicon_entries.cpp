/*
 * Writes and reads the lexicon records field by field in one fixed order. The two entry types
 * share a pair of templates and differ only in which transcription field is handed over, so a
 * change of order must be made in writer and reader alike. Each reader fills a local record and
 * assigns it to the caller's only after the last field has arrived.
 */
#include "recognition/language/lexicon_entries.h"

#include <istream>
#include <ostream>

namespace {

template <class Entry>
std::ostream& WriteEntry(std::ostream& out, const Entry& entry, const auto& transcriptions) {
  out << entry.spelling << transcriptions;
  QxWriteU32(out, entry.format_flags);
  QxWriteU32(out, entry.date);
  QxWriteU16(out, entry.class_id);
  return out;
}

// The member pointer selects the transcription list, whose name and type differ between the two
// entry types.
template <class Entry, class Transcriptions>
std::istream& ReadEntry(std::istream& in, Entry& entry, Transcriptions Entry::*field) {
  Entry read;
  in >> read.spelling >> read.*field;
  // The stream is tested first, so a failed spelling or transcription list stops the numeric
  // reads.
  if (in && QxReadU32(in, &read.format_flags) && QxReadU32(in, &read.date) && QxReadU16(in, &read.class_id)) {
    entry = read;
  } else {
    in.setstate(std::ios::failbit);
  }
  return in;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const CQxLexiconEntry& entry) {
  return WriteEntry(out, entry, entry.phonetics);
}
std::istream& operator>>(std::istream& in, CQxLexiconEntry& entry) {
  return ReadEntry(in, entry, &CQxLexiconEntry::phonetics);
}
std::ostream& operator<<(std::ostream& out, const CQxLexiconEntryOld& entry) {
  return WriteEntry(out, entry, entry.transcriptions);
}
std::istream& operator>>(std::istream& in, CQxLexiconEntryOld& entry) {
  return ReadEntry(in, entry, &CQxLexiconEntryOld::transcriptions);
}

std::ostream& operator<<(std::ostream& out, const CQxWordClassInfo& info) {
  QxWriteU16(out, info.class_id);
  out << info.name;
  QxWriteU32(out, info.editable);
  return out;
}
std::istream& operator>>(std::istream& in, CQxWordClassInfo& info) {
  CQxWordClassInfo read;
  if (QxReadU16(in, &read.class_id) && (in >> read.name) && QxReadU32(in, &read.editable)) {
    info = read;
  } else {
    in.setstate(std::ios::failbit);
  }
  return in;
}
