/*
 * Streams a dictation as its name followed by the user's and the selection's own stream forms;
 * reading stops at the first failure, before the dictation is assigned.
 */
#include "platform/tessary/recognition_dictation.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxRecognitionDictation& dictation) {
  return out << dictation.GetName() << dictation.GetUser() << dictation.GetContextSelection();
}

std::istream& operator>>(std::istream& in, CQxRecognitionDictation& dictation) {
  CQxString name;
  CQxUser user;
  CQxContextSelection selection;
  if (!(in >> name) || !(in >> user) || !(in >> selection)) return in;
  dictation = CQxRecognitionDictation(name, user, selection);
  return in;
}
