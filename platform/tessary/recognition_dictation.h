// CQxRecognitionDictation: what a client prepares recognition for: the dictation's name (the
// named-object name), the user and the context selection the user dictates with. Stream form: the
// name (CQxString), the user, then the selection.
#ifndef PLATFORM_TESSARY_RECOGNITION_DICTATION_H
#define PLATFORM_TESSARY_RECOGNITION_DICTATION_H

#include "platform/tessary/context_selection.h"
#include "platform/tessary/user.h"

class CQxRecognitionDictation : public CQxNamedObject {
 public:
  CQxRecognitionDictation() = default;
  CQxRecognitionDictation(const CQxString& name, const CQxUser& user, const CQxContextSelection& selection)
      : CQxNamedObject(name), m_user(user), m_selection(selection) {}
  CQxString GetObjectType() const override { return "CQxRecognitionDictation"; }

  const CQxUser& GetUser() const { return m_user; }
  void SetUser(const CQxUser& user) { m_user = user; }
  const CQxContextSelection& GetContextSelection() const { return m_selection; }
  void SetContextSelection(const CQxContextSelection& selection) { m_selection = selection; }

  bool operator==(const CQxRecognitionDictation& o) const {
    return GetName() == o.GetName() && m_user == o.m_user && m_selection == o.m_selection;
  }
  bool operator!=(const CQxRecognitionDictation& o) const { return !(*this == o); }

 private:
  CQxUser m_user;
  CQxContextSelection m_selection;
};

std::ostream& operator<<(std::ostream& out, const CQxRecognitionDictation& dictation);
// On a short or bad stream failbit is set and the dictation is unchanged.
std::istream& operator>>(std::istream& in, CQxRecognitionDictation& dictation);

#endif  // PLATFORM_TESSARY_RECOGNITION_DICTATION_H
