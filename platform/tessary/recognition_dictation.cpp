#include "platform/tessary/recognition_dictation.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxRecognitionDictation& dictation) {
  return out << dictation.GetName() << dictation.GetUserName() << dictation.GetContextSelection();
}

std::istream& operator>>(std::istream& in, CQxRecognitionDictation& dictation) {
  CQxString name, user;
  CQxContextSelection selection;
  in >> name >> user >> selection;
  if (in) dictation = CQxRecognitionDictation(name, user, selection);
  return in;
}
