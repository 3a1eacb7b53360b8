/*
 * Builds, compares and streams a selection made of six names. Constructor, writer and reader share
 * one order: selection, lexicon, language model, context, language, topic. As all six have the
 * same type, the compiler does not notice a swapped pair.
 */
#include "platform/tessary/context_selection.h"

#include <istream>
#include <ostream>

CQxContextSelection::CQxContextSelection(const CQxString& selection_name, const CQxString& lexicon_name,
                                         const CQxString& language_model_name, const CQxString& context_name,
                                         const CQxString& language_name, const CQxString& topic_name)
    : CQxNamedObject(selection_name),
      m_lexicon(lexicon_name),
      m_language_model(language_model_name),
      m_context(context_name),
      m_language(language_name),
      m_topic(topic_name) {}

bool CQxContextSelection::operator==(const CQxContextSelection& other) const {
  return GetName() == other.GetName() && m_lexicon == other.m_lexicon &&
         m_language_model == other.m_language_model && m_context == other.m_context &&
         m_language == other.m_language && m_topic == other.m_topic;
}

std::ostream& operator<<(std::ostream& out, const CQxContextSelection& s) {
  return out << s.GetName() << s.GetLexiconName() << s.GetLanguageModelName() << s.GetContextName()
             << s.GetLanguageName() << s.GetTopicName();
}

std::istream& operator>>(std::istream& in, CQxContextSelection& selection) {
  CQxString names[6];
  for (CQxString& name : names) in >> name;
  // One test after the loop is enough, because a failbit set by an earlier read stays set. The
  // index is the constructor position: names[0] becomes the object's own name and names[3] the
  // context.
  if (in) selection = CQxContextSelection(names[0], names[1], names[2], names[3], names[4], names[5]);
  return in;
}
