// CQxContext: a topic vocabulary of one language with the lexica (and their language models) that
// belong to it. Stream form: name, topic, language (a named object each), then the lexicon-data set.
#ifndef PLATFORM_TESSARY_CONTEXT_H
#define PLATFORM_TESSARY_CONTEXT_H

#include "platform/tessary/lexicon_data.h"

class CQxContext : public CQxNamedObject {
 public:
  CQxContext() = default;
  CQxContext(const CQxString& name, const CQxTopic& topic, const CQxLanguage& language)
      : CQxNamedObject(name), m_topic(topic), m_language(language) {}
  CQxString GetObjectType() const override { return "CQxContext"; }

  const CQxTopic& GetTopic() const { return m_topic; }
  const CQxLanguage& GetLanguage() const { return m_language; }
  void SetTopic(const CQxTopic& topic) { m_topic = topic; }
  void SetLanguage(const CQxLanguage& language) { m_language = language; }
  CQxNamedSet<CQxLexiconData>& GetLexiconDataList() { return m_lexica; }
  const CQxNamedSet<CQxLexiconData>& GetLexiconDataList() const { return m_lexica; }

  bool operator==(const CQxContext& o) const {
    return GetName() == o.GetName() && !(m_topic != o.m_topic) && !(m_language != o.m_language) &&
           m_lexica == o.m_lexica;
  }
  int operator!=(const CQxContext& other) const { return *this == other ? 0 : 1; }

 private:
  CQxTopic m_topic;
  CQxLanguage m_language;
  CQxNamedSet<CQxLexiconData> m_lexica;
};

std::ostream& operator<<(std::ostream& out, const CQxContext& context);
// On a short or bad stream failbit is set and the context is unchanged.
std::istream& operator>>(std::istream& in, CQxContext& context);

// All contexts of the store, stored whole under one key.
class CQxContextList : public CQxNamedSet<CQxContext> {
 public:
  CQxString GetObjectType() const override { return "CQxContextList"; }
};

#endif  // PLATFORM_TESSARY_CONTEXT_H
