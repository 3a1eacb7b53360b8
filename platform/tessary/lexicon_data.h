// CQxLexiconData: a lexicon of a context with its owner, a number the creator passes through, and
// the language models built over it. Stream form: name, context name, owner name (CQxString each),
// number (u32), then the language-model set.
#ifndef PLATFORM_TESSARY_LEXICON_DATA_H
#define PLATFORM_TESSARY_LEXICON_DATA_H

#include "platform/tessary/language_model_data.h"
#include "platform/tessary/named_set.h"

class CQxLexiconData : public CQxNamedObject {
 public:
  CQxLexiconData() = default;
  CQxLexiconData(const CQxString& name, const CQxString& context_name, const CQxString& owner_name,
                 unsigned long number)
      : CQxNamedObject(name), m_context(context_name), m_owner(owner_name), m_number(number) {}
  CQxString GetObjectType() const override { return "CQxLexiconData"; }

  const CQxString& GetContextName() const { return m_context; }
  const CQxString& GetOwnerName() const { return m_owner; }
  unsigned long GetNumber() const { return m_number; }
  CQxNamedSet<CQxLanguageModelData>& GetLanguageModelDataList() { return m_models; }
  const CQxNamedSet<CQxLanguageModelData>& GetLanguageModelDataList() const { return m_models; }
  // 0 when a language model of that name is listed already.
  unsigned long AddLanguageModelData(const CQxLanguageModelData& data) { return m_models.Add(data); }

  bool operator==(const CQxLexiconData& o) const {
    return GetName() == o.GetName() && m_context == o.m_context && m_owner == o.m_owner && m_number == o.m_number &&
           m_models == o.m_models;
  }
  int operator!=(const CQxLexiconData& other) const { return *this == other ? 0 : 1; }

 private:
  CQxString m_context, m_owner;
  unsigned long m_number = 0;
  CQxNamedSet<CQxLanguageModelData> m_models;
};

std::ostream& operator<<(std::ostream& out, const CQxLexiconData& data);
// On a short or bad stream failbit is set and the data are unchanged.
std::istream& operator>>(std::istream& in, CQxLexiconData& data);

#endif  // PLATFORM_TESSARY_LEXICON_DATA_H
