// The key text under which the file table files a storage key: the key's strings, each escaped,
// joined by "::". The escape keeps ASCII letters, digits, '-', '_', '.' and the bytes 128-255 and
// writes every other byte as '%' and two capital hex digits, so the text is one-to-one (names that
// differ by blank and underscore, '=' and '-', or that hold "::" get different texts) and can never
// hold a line break, '=', '[' or ';' that would change the ini file's lines.
// A key of one empty string and "AAD" reads "::AAD".
#ifndef RECOGNITION_STORE_KEY_TEXT_H
#define RECOGNITION_STORE_KEY_TEXT_H

#include <vector>

#include "platform/basalk.h"

CQxString QxEscapeKeyName(const CQxString& name);
// The key text of count strings. Empty for no strings.
CQxString QxMakeKeyText(const CQxString* strings, unsigned long count);
// The key text of the store's earlier layout: the strings joined by "::", each "=" written "-" and
// each blank and tab "_". Keys that differ only there share it.
CQxString QxMakePlainKeyText(const CQxString* strings, unsigned long count);
// Splits a key text back into its strings; false (and *strings unchanged) for a text that no key
// gives (a bad escape, a byte that should have been escaped).
bool QxParseKeyText(const CQxString& text, std::vector<CQxString>* strings);

#endif  // RECOGNITION_STORE_KEY_TEXT_H
