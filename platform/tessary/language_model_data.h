// CQxLanguageModelData: a language model of a lexicon of a context, with its owner ("DasUser" for
// what the context brings with it) and a number the creator passes through.
// Stream form: name, lexicon name, owner name (CQxString each), number (u32).
#ifndef PLATFORM_TESSARY_LANGUAGE_MODEL_DATA_H
#define PLATFORM_TESSARY_LANGUAGE_MODEL_DATA_H

#include "platform/tessary/named_object.h"

class CQxLanguageModelData : public CQxNamedObject {
 public:
  CQxLanguageModelData() = default;
  CQxLanguageModelData(const CQxString& name, const CQxString& lexicon_name, const CQxString& owner_name,
                       unsigned long number)
      : CQxNamedObject(name), m_lexicon(lexicon_name), m_owner(owner_name), m_number(number) {}
  CQxString GetObjectType() const override { return "CQxLanguageModelData"; }

  const CQxString& GetLexiconName() const { return m_lexicon; }
  const CQxString& GetOwnerName() const { return m_owner; }
  unsigned long GetNumber() const { return m_number; }

  bool operator==(const CQxLanguageModelData& o) const {
    return GetName() == o.GetName() && m_lexicon == o.m_lexicon && m_owner == o.m_owner && m_number == o.m_number;
  }
  int operator!=(const CQxLanguageModelData& other) const { return *this == other ? 0 : 1; }

 private:
  CQxString m_lexicon, m_owner;
  unsigned long m_number = 0;
};

std::ostream& operator<<(std::ostream& out, const CQxLanguageModelData& data);
// On a short or bad stream failbit is set and the data are unchanged.
std::istream& operator>>(std::istream& in, CQxLanguageModelData& data);

#endif  // PLATFORM_TESSARY_LANGUAGE_MODEL_DATA_H
