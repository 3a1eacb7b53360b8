// CQxContextSelection: what a user dictates with: a context and, inside it, a lexicon and a
// language model, with the context's language and topic. Its own name (the selection name) is the
// named-object name. Stream form: the six names as CQxString, in constructor order.
#ifndef PLATFORM_TESSARY_CONTEXT_SELECTION_H
#define PLATFORM_TESSARY_CONTEXT_SELECTION_H

#include "platform/tessary/named_object.h"

class CQxContextSelection : public CQxNamedObject {
 public:
  CQxContextSelection() = default;
  CQxContextSelection(const CQxString& selection_name, const CQxString& lexicon_name,
                      const CQxString& language_model_name, const CQxString& context_name,
                      const CQxString& language_name, const CQxString& topic_name);
  CQxString GetObjectType() const override { return "CQxContextSelection"; }

  const CQxString& GetContextName() const { return m_context; }
  const CQxString& GetLexiconName() const { return m_lexicon; }
  const CQxString& GetLanguageModelName() const { return m_language_model; }
  const CQxString& GetLanguageName() const { return m_language; }
  const CQxString& GetTopicName() const { return m_topic; }
  void SetContextName(const CQxString& name) { m_context = name; }
  void SetLexiconName(const CQxString& name) { m_lexicon = name; }
  void SetLanguageModelName(const CQxString& name) { m_language_model = name; }
  void SetLanguageName(const CQxString& name) { m_language = name; }
  void SetTopicName(const CQxString& name) { m_topic = name; }

  bool operator==(const CQxContextSelection& other) const;
  int operator!=(const CQxContextSelection& other) const { return *this == other ? 0 : 1; }

 private:
  CQxString m_lexicon, m_language_model, m_context, m_language, m_topic;
};

std::ostream& operator<<(std::ostream& out, const CQxContextSelection& selection);
// On a short or bad stream failbit is set and the selection is unchanged.
std::istream& operator>>(std::istream& in, CQxContextSelection& selection);

#endif  // PLATFORM_TESSARY_CONTEXT_SELECTION_H
