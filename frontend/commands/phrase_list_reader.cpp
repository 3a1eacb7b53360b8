/*
 * Turns an ini section into command holders: the key names are fetched as one block, then each
 * key's value is looked up by name and appended with the caller's value.
 */
#include "frontend/commands/phrase_list_reader.h"

#include <windows.h>

#include <vector>

namespace {

constexpr DWORD kKeyNamesBufferSize = 32000;
constexpr DWORD kValueBufferSize = 256;

}  // namespace

unsigned long ReadSectionKeys(const CQxString& section, CQxChunkValueList<CQxString>* keys, const CQxString& ini_file) {
  keys->Clear();
  std::vector<char> buffer(kKeyNamesBufferSize, '\0');
  const DWORD length =
      GetPrivateProfileStringA(section.GetText(), nullptr, "", buffer.data(), kKeyNamesBufferSize, ini_file.GetText());
  // The names lie one after another, each with its own terminator: "a", "bc" puts a at 0 and bc at
  // 2, and the walk ends at length 5.
  for (DWORD i = 0; i < length && buffer[i] != '\0';) {
    const CQxString name(&buffer[i]);
    keys->Append(name);
    i += name.Length() + 1;
  }
  return keys->Length();
}

int ReadKeyValue(const CQxString& section, const CQxString& key, CQxString* value, const CQxString& ini_file) {
  char buffer[kValueBufferSize] = {};
  const DWORD length = GetPrivateProfileStringA(section.GetText(), key.GetText(), "", buffer, kValueBufferSize,
                                                ini_file.GetText());
  // An empty value and a missing key both give length 0 and are not told apart.
  if (length == 0) return 0;
  *value = CQxString(buffer, length);
  return 1;
}

int AddSectionPhrases(const CQxString& section, long value, CQxCommandHolderList* entries, const CQxString& ini_file,
                      int use_default) {
  CQxChunkValueList<CQxString> keys;
  const unsigned long n = ReadSectionKeys(section, &keys, ini_file);
  if (n == 0) {
    if (use_default) entries->emplace_back(section, value, CQxString());
    return 1;
  }
  // Testing before the decrement lets the unsigned index reach 0 and stop: n = 3 visits 2, 1, 0.
  for (unsigned long i = n; i-- > 0;) {
    CQxString text;
    ReadKeyValue(section, keys[static_cast<long>(i)], &text, ini_file);
    entries->emplace_back(text, value, CQxString());
  }
  return 1;
}
