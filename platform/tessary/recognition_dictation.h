// CQxRecognitionDictation: what a client names when it works on one dictation: the dictation's name,
// the user who dictates it and the context selection it is dictated with. The adaptation servers
// key a dictation's short-term lexicon and model by (selection, name).
// Stream form: name, user name (CQxString each), then the selection's own form.
#ifndef PLATFORM_TESSARY_RECOGNITION_DICTATION_H
#define PLATFORM_TESSARY_RECOGNITION_DICTATION_H

#include "platform/tessary/context_selection.h"

class CQxRecognitionDictation : public CQxObject {
 public:
  CQxRecognitionDictation() = default;
  CQxRecognitionDictation(const CQxString& name, const CQxString& user_name, const CQxContextSelection& selection)
      : m_name(name), m_user_name(user_name), m_selection(selection) {}
  CQxString GetObjectType() const override { return "CQxRecognitionDictation"; }

  const CQxString& GetName() const { return m_name; }
  const CQxString& GetUserName() const { return m_user_name; }
  const CQxContextSelection& GetContextSelection() const { return m_selection; }
  void SetName(const CQxString& name) { m_name = name; }
  void SetUserName(const CQxString& name) { m_user_name = name; }
  void SetContextSelection(const CQxContextSelection& selection) { m_selection = selection; }

  bool operator==(const CQxRecognitionDictation& other) const {
    return m_name == other.m_name && m_user_name == other.m_user_name && m_selection == other.m_selection;
  }

 private:
  CQxString m_name, m_user_name;
  CQxContextSelection m_selection;
};

std::ostream& operator<<(std::ostream& out, const CQxRecognitionDictation& dictation);
// On a short or bad stream failbit is set and the dictation is unchanged.
std::istream& operator>>(std::istream& in, CQxRecognitionDictation& dictation);

#endif  // PLATFORM_TESSARY_RECOGNITION_DICTATION_H
