// The phrase-list reader: a command group's spoken variants from an ini file beside the program, one
// section per command named by the command's default phrase, each key's value one variant (the key
// names are not spoken). Read with the system's profile calls; a value longer than 255 characters is
// cut at 255.
#ifndef FRONTEND_COMMANDS_PHRASE_LIST_READER_H
#define FRONTEND_COMMANDS_PHRASE_LIST_READER_H

#include "containers/chunk_value_list.h"
#include "frontend/commands/command_holder.h"

// Empties keys and fills it with the section's key names in file order; the count (0 for a missing
// file or section).
unsigned long ReadSectionKeys(const CQxString& section, CQxChunkValueList<CQxString>* keys, const CQxString& ini_file);
// 1 and *value set when the key has a nonempty value; else 0 and *value unchanged.
int ReadKeyValue(const CQxString& section, const CQxString& key, CQxString* value, const CQxString& ini_file);
// Appends one phrase-list holder per key of the section, from the last key to the first, with value as
// its command value (an empty value gives a holder without words). A section without keys gives, when
// use_default is nonzero, one holder spoken as the section's name. Always 1.
int AddSectionPhrases(const CQxString& section, long value, CQxCommandHolderList* entries, const CQxString& ini_file,
                      int use_default);

#endif  // FRONTEND_COMMANDS_PHRASE_LIST_READER_H
