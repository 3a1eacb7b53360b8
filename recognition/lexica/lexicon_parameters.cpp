/*
 * Supplies the default lexicon settings and streams them, with both directions walking the same
 * field array in the same order.
 */
#include "recognition/lexica/lexicon_parameters.h"

#include <istream>
#include <ostream>

#include "recognition/lexica/lexicon_ids.h"

// The values follow the order of Field: thresholds 50000 and 30000, classes 1-255, reserved ids
// 256-271, words 272-64511.
CQxLexiconParameters::CQxLexiconParameters()
    : m_regular("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
      m_irregular(";:.,+-()!?$%&/=[]{}\""),
      m_fields{50000, 30000, 1, kQxFirstReservedID - 1, kQxFirstReservedID, kQxFirstWordID - 1,
               kQxFirstWordID, kQxFirstShortTermID - 1, NO_ID, SILENCE_ID, ARTIFICIALBEGIN_ID, GAP_ID} {}

CQxLexiconParameters::~CQxLexiconParameters() = default;

void CQxLexiconParameters::Write(std::ostream& out) const {
  out << m_regular << m_irregular;
  for (uint16_t field : m_fields) QxWriteU16(out, field);
}

void CQxLexiconParameters::Read(std::istream& in) {
  in >> m_regular >> m_irregular;
  for (uint16_t& field : m_fields) QxReadU16(in, &field);
}
