// CQxUser: a user of the system: name, sex (0 male, any other value female), the default context
// selection and the user's set of context selections. Stream form: name (CQxString), sex (u32), the
// default selection, then the selection set.
#ifndef PLATFORM_TESSARY_USER_H
#define PLATFORM_TESSARY_USER_H

#include "platform/tessary/context_selection.h"
#include "platform/tessary/named_set.h"

class CQxUser : public CQxNamedObject {
 public:
  CQxUser() = default;
  CQxUser(const CQxString& name, unsigned long sex) : CQxNamedObject(name), m_sex(sex) {}
  CQxString GetObjectType() const override { return "CQxUser"; }

  unsigned long GetSex() const { return m_sex; }
  void SetSex(unsigned long sex) { m_sex = sex; }
  const CQxContextSelection& GetDefaultContextSelection() const { return m_default; }
  void SetDefaultContextSelection(const CQxContextSelection& selection) { m_default = selection; }
  CQxNamedSet<CQxContextSelection>& GetContextSelectionList() { return m_selections; }
  const CQxNamedSet<CQxContextSelection>& GetContextSelectionList() const { return m_selections; }

  bool operator==(const CQxUser& o) const {
    return GetName() == o.GetName() && m_sex == o.m_sex && m_default == o.m_default && m_selections == o.m_selections;
  }
  int operator!=(const CQxUser& other) const { return *this == other ? 0 : 1; }

 private:
  unsigned long m_sex = 0;
  CQxContextSelection m_default;
  CQxNamedSet<CQxContextSelection> m_selections;
};

std::ostream& operator<<(std::ostream& out, const CQxUser& user);
// On a short or bad stream failbit is set and the user is unchanged.
std::istream& operator>>(std::istream& in, CQxUser& user);

// All users of the store, stored whole under one key.
class CQxUserList : public CQxNamedSet<CQxUser> {
 public:
  CQxString GetObjectType() const override { return "CQxUserList"; }
};

#endif  // PLATFORM_TESSARY_USER_H
