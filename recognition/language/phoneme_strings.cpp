/*
 * Translates phoneme codes to blank-separated names and back by asking the inventory. Each single
 * conversion builds its result in a local and assigns it only once every element has converted;
 * the list version appends as it goes.
 */
#include "recognition/language/phoneme_strings.h"

#include <sstream>

namespace {
// The code of a phoneme name; 0 when the inventory has no such phoneme.
signed char CodeOf(const CQxPhonemeInventory& inventory, const std::string& name) {
  // Codes are tried from 1 upwards, which leaves 0 free to mean "not found". The search is linear
  // and runs once for each name in a text.
  CQxString known;
  for (unsigned long code = 1; code <= inventory.GetNumberOfPhonemes(); ++code) {
    if (inventory.GetPhonemeString(static_cast<signed char>(code), known) && known.str() == name)
      return static_cast<signed char>(code);
  }
  return 0;
}
}  // namespace

bool QxPhonSequ2String(const CQxPhonemeInventory& inventory, const CQxPhonemeSequence& sequence, CQxString* text) {
  std::string joined;
  CQxString name;
  for (unsigned long i = 0; i < sequence.Length(); ++i) {
    if (!inventory.GetPhonemeString(sequence[static_cast<long>(i)], name)) return false;
    if (i != 0) joined += ' ';
    joined += name.str();
  }
  *text = joined;
  return true;
}

bool QxString2PhonSequ(const CQxPhonemeInventory& inventory, const CQxString& text, CQxPhonemeSequence* sequence) {
  // Extraction skips leading white space, so empty or blank text yields an empty sequence and
  // true.
  std::istringstream names(text.str());
  CQxPhonemeSequence codes(0ul, 1ul);
  for (std::string name; names >> name;) {
    signed char code = CodeOf(inventory, name);
    if (code == 0) return false;
    codes.Add(&code, 1);
  }
  *sequence = codes;
  return true;
}

bool QxStringList2PhonSequList(const CQxPhonemeInventory& inventory, const CQxChunkValueList<CQxString>& strings,
                               CQxPhonemeSequenceList* list) {
  for (unsigned long i = 0; i < strings.Length(); ++i) {
    CQxPhonemeSequence sequence;
    if (!QxString2PhonSequ(inventory, strings[static_cast<long>(i)], &sequence)) return false;
    list->AppendCopy(sequence);
  }
  return true;
}
