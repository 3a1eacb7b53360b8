// Case forms of Windows-1252 words as background lexica define them: A-Z, 0xC0-0xDE except 0xD7,
// 0x8A, 0x8C and 0x9F have lower-case partners (0xDF, 0x8E, 0x9E and every other byte stay as they are).
// The look-ups try a word as given, lower-cased, and capitalised; the bucket hash lower-cases.
#ifndef BACKGROUND_LEXICON_CASE_FORMS_H
#define BACKGROUND_LEXICON_CASE_FORMS_H

#include <string>
#include <string_view>

unsigned char LowerCase1252(unsigned char byte);
unsigned char UpperCase1252(unsigned char byte);

// Every byte lower-cased.
std::string LowerCaseForm(std::string_view word);
// The lower-case form with its first byte replaced by the upper-case form of the word's first byte.
std::string CapitalisedForm(std::string_view word);

#endif  // BACKGROUND_LEXICON_CASE_FORMS_H
