/*
 * Translates between wave result codes and their symbolic names by a linear search of one constant
 * table, by number or by text. The lookup happens once, in the constructors; the text getter
 * merely joins the stored pair.
 */
#include "audio/core/mm_error_desc.h"

#include <string>

namespace {

constexpr struct {
  unsigned long value;
  const char* name;
} kCodes[] = {
    {0, "MMSYSERR_NOERROR"},       {1, "MMSYSERR_ERROR"},        {2, "MMSYSERR_BADDEVICEID"},
    {3, "MMSYSERR_NOTENABLED"},    {4, "MMSYSERR_ALLOCATED"},    {5, "MMSYSERR_INVALHANDLE"},
    {6, "MMSYSERR_NODRIVER"},      {7, "MMSYSERR_NOMEM"},        {8, "MMSYSERR_NOTSUPPORTED"},
    {9, "MMSYSERR_BADERRNUM"},     {10, "MMSYSERR_INVALFLAG"},   {11, "MMSYSERR_INVALPARAM"},
    {12, "MMSYSERR_HANDLEBUSY"},   {13, "MMSYSERR_INVALIDALIAS"}, {32, "WAVERR_BADFORMAT"},
    {33, "WAVERR_STILLPLAYING"},   {34, "WAVERR_UNPREPARED"},    {35, "WAVERR_SYNC"},
};

}  // namespace

CQxMMErrorDesc::CQxMMErrorDesc(unsigned long value) : m_value(value), m_name("UNKNOWN") {
  for (const auto& row : kCodes) {
    if (row.value == value) {
      m_name = row.name;
      return;
    }
  }
}

// A name with no row is still kept as given, so GetNameEx then shows it followed by 4294967295 in
// brackets.
CQxMMErrorDesc::CQxMMErrorDesc(const CQxString& name) : m_value(kUnknownValue), m_name(name) {
  for (const auto& row : kCodes) {
    if (name == row.name) {
      m_value = row.value;
      return;
    }
  }
}

void CQxMMErrorDesc::GetNameEx(CQxString& text) const {
  text = m_name + CQxString(" (" + std::to_string(m_value) + ")");
}
