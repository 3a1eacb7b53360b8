/*
 * Writes and reads one user, leaving the nested selections to their own stream functions.
 */
#include "platform/tessary/user.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxUser& user) {
  out << user.GetName();
  QxWriteU32(out, static_cast<uint32_t>(user.GetSex()));
  out << user.GetDefaultContextSelection();
  user.GetContextSelectionList().Write(out);
  return out;
}

std::istream& operator>>(std::istream& in, CQxUser& user) {
  CQxString name;
  uint32_t sex = 0;
  CQxContextSelection selection;
  if (!(in >> name) || !QxReadU32(in, &sex) || !(in >> selection)) return in;
  CQxUser read(name, sex);
  read.SetDefaultContextSelection(selection);
  read.GetContextSelectionList().Read(in);
  // The result of Read is not looked at, so the stream's state decides whether the finished user
  // replaces the caller's.
  if (in) user = read;
  return in;
}
