/*
 * Holds layout settings beside the inherited token list and maps a word's flags to a layout word.
 * Assignment and comparison cover both parts, so a saved copy restores the whole state.
 */
#include "platform/tessary/format_strings.h"

CQxFormatStrings::CQxFormatStrings(unsigned long count, unsigned long chunk)
    : CQxChunkValueList<CQxString>(count, chunk), m_texts{" ", "\t", "\r\n\r\n", "\r\n"} {}

CQxFormatStrings::CQxFormatStrings(const CQxString& space, const CQxString& tab, const CQxString& paragraph,
                                   const CQxString& new_line)
    : m_texts{space, tab, paragraph, new_line} {}

CQxFormatStrings& CQxFormatStrings::operator=(const CQxFormatStrings& other) {
  if (this == &other) return *this;
  CQxChunkValueList<CQxString>::operator=(other);
  for (unsigned long i = 0; i < kQxLayoutWords; ++i) {
    m_texts[i] = other.m_texts[i];
    m_marks[i] = other.m_marks[i];
  }
  m_separator = other.m_separator;
  return *this;
}

long CQxFormatStrings::LayoutWordOf(uint32_t flags) const {
  for (unsigned long i = 0; i < kQxLayoutWords; ++i) {
    // A zero mark is skipped because it would match any flags. All bits of a mark must be present,
    // and the lowest index wins: with the default marks, 0x03000000 holds tab and paragraph and
    // gives 1.
    if (m_marks[i] != 0 && (flags & m_marks[i]) == m_marks[i]) return static_cast<long>(i);
  }
  return -1;
}

bool CQxFormatStrings::operator==(const CQxFormatStrings& other) const {
  if (Length() != other.Length() || m_separator != other.m_separator) return false;
  for (unsigned long i = 0; i < Length(); ++i) {
    if ((*this)[static_cast<long>(i)] != other[static_cast<long>(i)]) return false;
  }
  for (unsigned long i = 0; i < kQxLayoutWords; ++i) {
    if (m_texts[i] != other.m_texts[i] || m_marks[i] != other.m_marks[i]) return false;
  }
  return true;
}

CQxFormatStrings& TheFormatStrings() {
  // Constructed on the first call; every caller gets the same object.
  static CQxFormatStrings shared;
  return shared;
}
