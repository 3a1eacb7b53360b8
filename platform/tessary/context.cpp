/*
 * Streams a context as name, topic and language followed by its set of lexica.
 */
#include "platform/tessary/context.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxContext& context) {
  out << context.GetName() << context.GetTopic() << context.GetLanguage();
  context.GetLexiconDataList().Write(out);
  return out;
}

std::istream& operator>>(std::istream& in, CQxContext& context) {
  CQxString name;
  CQxTopic topic;
  CQxLanguage language;
  in >> name >> topic >> language;
  if (!in) return in;
  // The set is read into a fresh object, so a failure halfway through it cannot touch the
  // caller's.
  CQxContext read(name, topic, language);
  read.GetLexiconDataList().Read(in);
  if (in) context = read;
  return in;
}
