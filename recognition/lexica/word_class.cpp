/*
 * Compares word classes and moves them to and from streams, scrambling a copy of the name on
 * writing and reversing that on reading.
 */
#include "recognition/lexica/word_class.h"

#include <istream>
#include <ostream>

#include "recognition/lexica/string_scrambler.h"

CQxWordClass::CQxWordClass(uint16_t id, const CQxString& name, uint16_t attributes)
    : m_attributes(attributes), m_name(name) {
  SetCtxEntryID(id);
}

CQxWordClass::~CQxWordClass() = default;

int CQxWordClass::operator==(const CQxWordClass& o) const {
  return GetCtxEntryID() == o.GetCtxEntryID() && m_attributes == o.m_attributes && m_name == o.m_name;
}

std::ostream& operator<<(std::ostream& out, const CQxWordClass& c) {
  QxWriteU16(out, c.GetCtxEntryID());
  QxWriteU16(out, c.m_attributes);
  CQxString scrambled = c.m_name;
  ScrambleBuffer(scrambled.GetBuffer(), scrambled.Length());
  return out << scrambled;
}

std::istream& operator>>(std::istream& in, CQxWordClass& c) {
  uint16_t id = 0, attributes = 0;
  CQxString name;
  // The parts go into locals first, so a failed read leaves c untouched and shows only in the
  // state of the returned stream.
  if (!QxReadU16(in, &id) || !QxReadU16(in, &attributes) || !(in >> name)) return in;
  UnscrambleBuffer(name.GetBuffer(), name.Length());
  c.SetCtxEntryID(id);
  c.m_attributes = attributes;
  c.m_name = name;
  return in;
}
