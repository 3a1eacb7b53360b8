// CQxMMErrorDesc: a result code of the multimedia interface (waveIn, waveOut) with its symbolic name, so
// that an exception can say which call failed and how. The table holds the codes the wave calls return.
#ifndef AUDIO_CORE_MM_ERROR_DESC_H
#define AUDIO_CORE_MM_ERROR_DESC_H

#include "platform/basalk/qx_string.h"

class CQxMMErrorDesc : public CQxObject {
 public:
  static constexpr unsigned long kUnknownValue = 0xFFFFFFFFul;

  // The name of value is the table's, "UNKNOWN" for a value not in it.
  explicit CQxMMErrorDesc(unsigned long value = 0);
  // The value of the first row named name, kUnknownValue when none is.
  explicit CQxMMErrorDesc(const CQxString& name);
  CQxString GetObjectType() const override { return "CQxMMErrorDesc"; }

  void GetName(CQxString& name) const { name = m_name; }
  unsigned long GetValue() const { return m_value; }
  // name + " (" + value in decimal + ")".
  void GetNameEx(CQxString& text) const;

  int operator==(const CQxMMErrorDesc& other) const { return m_value == other.m_value && m_name == other.m_name; }
  int operator!=(const CQxMMErrorDesc& other) const { return !(*this == other); }

 private:
  unsigned long m_value;
  CQxString m_name;
};

#endif  // AUDIO_CORE_MM_ERROR_DESC_H
