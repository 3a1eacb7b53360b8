/*
 * Compares and streams the record as two fixed runs, numbers then texts, without writing a count,
 * so writer and reader must agree on NUMBER_COUNT, kTextCount and the enum order.
 */
#include "platform/tessary/lemmora_info.h"

#include <istream>
#include <ostream>

bool CQxLemmoraInfo::operator==(const CQxLemmoraInfo& other) const {
  for (int i = 0; i < NUMBER_COUNT; ++i) {
    if (m_numbers[i] != other.m_numbers[i]) return false;
  }
  for (int i = 0; i < kTextCount; ++i) {
    if (m_texts[i] != other.m_texts[i]) return false;
  }
  return true;
}

std::ostream& operator<<(std::ostream& out, const CQxLemmoraInfo& info) {
  for (int i = 0; i < CQxLemmoraInfo::NUMBER_COUNT; ++i)
    QxWriteU32(out, info.GetNumber(static_cast<CQxLemmoraInfo::Number>(i)));
  for (int i = 0; i < CQxLemmoraInfo::kTextCount; ++i) out << info.GetText(i);
  return out;
}

std::istream& operator>>(std::istream& in, CQxLemmoraInfo& info) {
  // Fields gather in a local record, so a return midway, say after 5 of the 13 numbers, leaves
  // info as it was.
  CQxLemmoraInfo read;
  for (int i = 0; i < CQxLemmoraInfo::NUMBER_COUNT; ++i) {
    uint32_t value = 0;
    if (!QxReadU32(in, &value)) return in;
    read.SetNumber(static_cast<CQxLemmoraInfo::Number>(i), value);
  }
  for (int i = 0; i < CQxLemmoraInfo::kTextCount; ++i) {
    CQxString text;
    if (!(in >> text)) return in;
    read.SetText(i, text);
  }
  info = read;
  return in;
}
