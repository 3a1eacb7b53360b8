#include "platform/tessary/recognition_dictation.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxRecognitionDictation& dictation) {
  return out << dictation.m_name << dictation.m_user << dictation.m_selection;
}

std::istream& operator>>(std::istream& in, CQxRecognitionDictation& dictation) {
  CQxRecognitionDictation read;
  if (in >> read.m_name >> read.m_user >> read.m_selection) dictation = read;
  return in;
}
