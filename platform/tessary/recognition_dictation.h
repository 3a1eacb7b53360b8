// CQxRecognitionDictation: a dictation as the recognition services know it: its name, the user who
// dictates and the context selection the user dictates with. Services open resources for it (the
// dictation's own short-term lexicon and language model are kept under its name).
//
// Stream form: the name (CQxString), the user (CQxUser), the context selection. A failed read leaves
// the dictation unchanged with failbit set.
#ifndef PLATFORM_TESSARY_RECOGNITION_DICTATION_H
#define PLATFORM_TESSARY_RECOGNITION_DICTATION_H

#include <iosfwd>

#include "platform/tessary/context_selection.h"
#include "platform/tessary/user.h"

class CQxRecognitionDictation : public CQxObject {
 public:
  CQxRecognitionDictation() = default;
  CQxRecognitionDictation(const CQxString& name, const CQxUser& user, const CQxContextSelection& selection)
      : m_name(name), m_user(user), m_selection(selection) {}
  CQxString GetObjectType() const override { return "CQxRecognitionDictation"; }

  const CQxString& GetName() const { return m_name; }
  const CQxUser& GetUser() const { return m_user; }
  const CQxContextSelection& GetContextSelection() const { return m_selection; }
  void SetName(const CQxString& name) { m_name = name; }
  void SetUser(const CQxUser& user) { m_user = user; }
  void SetContextSelection(const CQxContextSelection& selection) { m_selection = selection; }

  bool operator==(const CQxRecognitionDictation& o) const {
    return m_name == o.m_name && m_user == o.m_user && m_selection == o.m_selection;
  }

  friend std::ostream& operator<<(std::ostream& out, const CQxRecognitionDictation& dictation);
  friend std::istream& operator>>(std::istream& in, CQxRecognitionDictation& dictation);

 private:
  CQxString m_name;
  CQxUser m_user;
  CQxContextSelection m_selection;
};

#endif  // PLATFORM_TESSARY_RECOGNITION_DICTATION_H
