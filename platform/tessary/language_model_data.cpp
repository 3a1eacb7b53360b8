/*
 * Writes and reads one language model record as three strings followed by a number.
 */
#include "platform/tessary/language_model_data.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxLanguageModelData& data) {
  out << data.GetName() << data.GetLexiconName() << data.GetOwnerName();
  // The stream field is a u32, so the number must stay below 2^32 to survive a round trip.
  QxWriteU32(out, static_cast<uint32_t>(data.GetNumber()));
  return out;
}

std::istream& operator>>(std::istream& in, CQxLanguageModelData& data) {
  CQxString name, lexicon, owner;
  uint32_t number = 0;
  in >> name >> lexicon >> owner;
  if (in && QxReadU32(in, &number)) data = CQxLanguageModelData(name, lexicon, owner, number);
  return in;
}
