/*
 * Streams a lexicon's own fields followed by its nested set of language models, which writes and
 * reads itself.
 */
#include "platform/tessary/lexicon_data.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxLexiconData& data) {
  out << data.GetName() << data.GetContextName() << data.GetOwnerName();
  QxWriteU32(out, static_cast<uint32_t>(data.GetNumber()));
  data.GetLanguageModelDataList().Write(out);
  return out;
}

std::istream& operator>>(std::istream& in, CQxLexiconData& data) {
  CQxString name, context, owner;
  uint32_t number = 0;
  in >> name >> context >> owner;
  if (!in || !QxReadU32(in, &number)) return in;
  CQxLexiconData read(name, context, owner, number);
  read.GetLanguageModelDataList().Read(in);
  // The outcome of Read is taken from the stream state; a failure inside the models discards the
  // lexicon fields too.
  if (in) data = read;
  return in;
}
