/*
 * Writes and reads format items and their list on a byte stream, with the fields in the same order
 * both ways.
 */
#include "platform/glyphora/text_format_data.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxTextFormatItem& item) {
  out << item.m_spelling;
  QxWriteU32(out, item.m_flags);
  return out;
}

std::istream& operator>>(std::istream& in, CQxTextFormatItem& item) {
  // Both fields are read into locals first, so a failure at the flags cannot leave a new spelling
  // beside old flags.
  CQxString spelling;
  uint32_t flags = 0;
  if (!(in >> spelling) || !QxReadU32(in, &flags)) return in;
  item.m_spelling = spelling;
  item.m_flags = flags;
  return in;
}

std::ostream& operator<<(std::ostream& out, const CQxTextFormatData& data) {
  data.m_items.Write(out);
  return out;
}

std::istream& operator>>(std::istream& in, CQxTextFormatData& data) {
  data.m_items.Read(in);
  return in;
}
