/*
 * Stamps a word with the current day and streams its record, whose reader must take the fields in
 * the order the writer puts them.
 */
#include "recognition/lexica/lexicon_word.h"

#include <ctime>
#include <istream>
#include <ostream>

CQxLexiconWord::CQxLexiconWord(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& variants)
    : m_grapheme(grapheme), m_variants(variants) {}

void CQxLexiconWord::UpdateDate() {
  // Second 172800 gives day 2; the 16-bit day wraps to 0 after day 65535, in the year 2149.
  m_date = DateOf(static_cast<int64_t>(std::time(nullptr)));
}

std::ostream& operator<<(std::ostream& out, const CQxLexiconWord& w) {
  QxWriteU16(out, w.GetCtxEntryID());
  QxWriteU16(out, w.m_date);
  QxWriteU32(out, w.m_packed);
  return out << w.m_grapheme << w.m_variants;
}

std::istream& operator>>(std::istream& in, CQxLexiconWord& w) {
  uint16_t id = 0, date = 0;
  uint32_t packed = 0;
  if (!QxReadU16(in, &id)) return in;
  w.SetCtxEntryID(id);
  if (!QxReadU16(in, &date)) return in;
  w.m_date = date;
  if (!QxReadU32(in, &packed)) return in;
  w.m_packed = packed;
  return in >> w.m_grapheme >> w.m_variants;
}
