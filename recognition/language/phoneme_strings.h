// Conversions between phoneme sequences and phonetic strings (phoneme names separated by blanks) over
// a language's phoneme inventory, as the transcription service reads and writes them.
#ifndef RECOGNITION_LANGUAGE_PHONEME_STRINGS_H
#define RECOGNITION_LANGUAGE_PHONEME_STRINGS_H

#include "containers/chunk_value_list.h"
#include "platform/lautmark.h"

// The names of the sequence's codes joined by single blanks; false (text unchanged) when a code names
// no phoneme.
bool QxPhonSequ2String(const CQxPhonemeInventory& inventory, const CQxPhonemeSequence& sequence, CQxString* text);
// The codes of the blank-separated names (runs of blanks allowed); false (sequence unchanged) when a
// name is no phoneme of the inventory.
bool QxString2PhonSequ(const CQxPhonemeInventory& inventory, const CQxString& text, CQxPhonemeSequence* sequence);
// Each string converted and appended to list; false at the first string that does not convert (the
// sequences of the strings before it stay appended).
bool QxStringList2PhonSequList(const CQxPhonemeInventory& inventory, const CQxChunkValueList<CQxString>& strings,
                               CQxPhonemeSequenceList* list);

#endif  // RECOGNITION_LANGUAGE_PHONEME_STRINGS_H
