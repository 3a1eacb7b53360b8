/*
 * Records in an INI file which file below the data directory belongs to which key. The constructor
 * first adapts recorded paths to the current directory and settles whether entries with plain key
 * texts are read too. FindEntry then looks a key up and refuses paths outside the directory, and
 * MakeFileName falls back on a fresh numbered name when it finds nothing. CreateName is the step
 * that records such a name; the other methods build on these three or edit the entries directly.
 */
#include "recognition/store/file_name_table.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "recognition/store/key_text.h"

namespace {

// These are names and values in INI files already written; changing one would cut the table off
// from what is stored there.
const char kParameters[] = "Parameters";
const char kFiles[] = "Files";
const char kLocation[] = "Location";
const char kLastName[] = "LastName";
const char kKeyTexts[] = "KeyTexts";
const char kEscapedTexts[] = "escaped";
const char kMixedTexts[] = "mixed";
const char kBackupFolder[] = "BACKUP";
const char kAnyFolder[] = "ANY";

// The key's text; false for a key the table refuses. A key without strings has the empty text.
bool KeyTextOf(const CQxKey& key, CQxString* text) {
  if (key.Length() == 0) {
    *text = CQxString();
    return true;
  }
  // The last string becomes both folder name and extension, so it is held to 1 to 8 ASCII letters
  // or digits: "ULX" passes, "A.B" or one with a backslash does not.
  const CQxString& code = key[static_cast<long>(key.Length() - 1)];
  if (code.Length() == 0 || code.Length() > 8) return false;
  for (unsigned char c : code.str()) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  *text = QxMakeKeyText(static_cast<const CQxString*>(key), key.Length());
  return true;
}

unsigned long ReadCounter(const CQxFileName& ini_file) {
  CQxString text;
  CQxIniFile(ini_file, kParameters).Read(kLastName, "0", text);
  char* end = nullptr;
  unsigned long value = std::strtoul(text.GetText(), &end, 10);
  // The whole text must be a number: "17" gives 17, "17x" gives 0. Starting again at 0 is workable
  // because MakeFileName passes over names found on disk.
  return end != text.GetText() && *end == '\0' ? value : 0;
}

std::string Upper(const CQxString& text) {
  CQxString copy = text;
  return copy.toUpper().str();
}

// Whether os_path names a file below the folder root (upper case, with its backslash).
bool IsBelow(const std::string& root, const CQxString& os_path) {
  const std::string path = Upper(os_path);
  // The size test also guarantees that rest is not empty, which rest.back() needs.
  if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
  const std::string rest = path.substr(root.size());
  if (rest.find_first_of("/:") != std::string::npos || rest.back() == '\\') return false;
  std::size_t start = 0;
  // Each part between backslashes is checked: below D:\DATA\, the rest ULX\5.ULX is accepted,
  // while ULX\..\5.ULX is refused for its ".." part.
  while (start <= rest.size()) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

CQxFileNameTable::CQxFileNameTable(const CQxFileName& ini_file, const CQxFileName& data_directory)
    : m_ini_file(ini_file) {
  // The directory may come with or without a trailing backslash.
  m_directory.SetFolder(data_directory.GetOSString());
  CQxIniFile parameters(m_ini_file, kParameters);
  CQxString location;
  // The old location stays recorded until every entry has moved, so a move cut short is done again.
  if (!parameters.Read(kLocation, "", location) || MoveEntries(location))
    parameters.Write(kLocation, m_directory.GetOSString());
  CQxString form;
  if (!parameters.Read(kKeyTexts, "", form)) {
    // Entries made before the form was recorded may be of the earlier layout.
    bool has_entries = false;
    CQxIniFile(m_ini_file, kFiles).EnumKeys([&](const CQxString&, const CQxString&) { has_entries = true; });
    // Decided once and then recorded, so a table that starts empty stays "escaped" after it gains
    // entries.
    form = has_entries ? kMixedTexts : kEscapedTexts;
    parameters.Write(kKeyTexts, form);
  }
  m_reads_plain_texts = form != kEscapedTexts;
}

// Changes only the recorded paths, not the files on disk. Having nothing to move counts as
// success, which lets the constructor record the new location.
bool CQxFileNameTable::MoveEntries(const CQxString& location) {
  CQxFileName old_directory;
  old_directory.SetFolder(location);
  const std::string old_root = Upper(old_directory.GetFolder());
  if (location.IsEmpty() || old_root == Upper(m_directory.GetFolder())) return true;
  CQxIniFile files(m_ini_file, kFiles);
  // Collected first and written afterwards, so that the section does not change while it is being
  // enumerated.
  std::vector<std::pair<CQxString, CQxString>> moved;
  files.EnumKeys([&](const CQxString& key, const CQxString& path) {
    if (!IsBelow(old_root, path) || IsBelowDirectory(path)) return;
    moved.emplace_back(key, m_directory.GetFolder() + CQxString(path.str().substr(old_root.size())));
  });
  for (const auto& [key, path] : moved)
    if (!files.Write(key, path)) return false;
  return true;
}

bool CQxFileNameTable::IsBelowDirectory(const CQxString& os_path) const {
  return IsBelow(Upper(m_directory.GetFolder()), os_path);
}

// Tries the current key text first, then the plain one if such entries may exist. plain_text is
// filled only when the entry was found under the plain text, which tells callers what to delete.
bool CQxFileNameTable::FindEntry(const CQxKey& key, CQxFileName* name, CQxString* plain_text) const {
  *plain_text = CQxString();
  CQxString text;
  if (!KeyTextOf(key, &text)) return false;
  std::vector<CQxString> texts{text};
  CQxString plain = QxMakePlainKeyText(static_cast<const CQxString*>(key), key.Length());
  if (m_reads_plain_texts && plain != text) texts.push_back(plain);
  CQxIniFile files(m_ini_file, kFiles);
  for (const CQxString& candidate : texts) {
    CQxString path;
    if (!files.Read(candidate, "", path)) continue;
    // A path outside the directory ends the search, without trying the other text.
    if (!IsBelowDirectory(path)) return false;
    *name = CQxFileName(path);
    if (candidate != text) *plain_text = candidate;
    return true;
  }
  return false;
}

// A key without a usable entry still succeeds, with an empty value; only a refused key gives
// false.
bool CQxFileNameTable::GetKeyAndName(CQxString* value, CQxString* key_text, const CQxKey& key) const {
  CQxString text, plain;
  if (!KeyTextOf(key, &text)) return false;
  CQxFileName found;
  *key_text = text;
  *value = FindEntry(key, &found, &plain) ? found.GetOSString() : CQxString();
  return true;
}

// Finds or proposes a name without recording it, though the type's folder is created on disk.
// next_counter is 0 for a recorded entry; for a new name it is the counter CreateName must store.
unsigned long CQxFileNameTable::MakeFileName(CQxFileName* name, unsigned long* next_counter, const CQxKey& key) const {
  CQxString text, plain;
  if (!KeyTextOf(key, &text)) return 0;
  CQxFileName found;
  if (FindEntry(key, &found, &plain)) {
    *name = found;
    *next_counter = 0;
    return 1;
  }
  const bool typed = key.Length() != 0;
  CQxFileName file = m_directory;
  file.AppendFolder(typed ? key[static_cast<long>(key.Length() - 1)] : CQxString(kAnyFolder));
  if (!CQxFileSystemDirectory(file.GetFolder()).CreateOnDisk()) return 0;
  if (typed) file.SetExtension(key[static_cast<long>(key.Length() - 1)]);
  unsigned long counter = ReadCounter(m_ini_file);
  // With the counter at 7 and files 7 and 8 on disk, the name becomes 9 and the next counter 10.
  do {
    file.SetName(CQxString(std::to_string(counter)));
    ++counter;
  } while (CQxFileSystemFile(file).IsOnDisk());
  *name = file;
  *next_counter = counter;
  return 1;
}

unsigned long CQxFileNameTable::CreateName(CQxFileName* name, const CQxKey& key) {
  CQxFileName file;
  unsigned long counter = 0;
  if (!MakeFileName(&file, &counter, key)) return 0;
  if (counter != 0) {
    CQxString text;
    KeyTextOf(key, &text);
    // The counter goes first, so a failed entry merely wastes a number. The disk check alone could
    // not protect a recorded name whose file is not yet written.
    if (!CQxIniFile(m_ini_file, kParameters).Write(kLastName, CQxString(std::to_string(counter))) ||
        !CQxIniFile(m_ini_file, kFiles).Write(text, file.GetOSString()))
      return 0;
  }
  *name = file;
  return 1;
}

unsigned long CQxFileNameTable::GetFileName(unsigned long* exists, CQxFileName* name, const CQxKey& key) {
  CQxFileName file;
  // The file is about to be written: a recorded file's folder may have been removed since.
  if (!CreateName(&file, key) || !CQxFileSystemDirectory(file.GetFolder()).CreateOnDisk()) return 0;
  *exists = CQxFileSystemFile(file).IsOnDisk();
  *name = file;
  return 1;
}

// Unlike GetFileName, records nothing: the name proposed for a new key is not reserved and may
// later go to another key.
unsigned long CQxFileNameTable::LookUpFileName(unsigned long* exists, CQxFileName* name, const CQxKey& key) const {
  CQxFileName file;
  unsigned long counter = 0;
  if (!MakeFileName(&file, &counter, key)) return 0;
  *exists = CQxFileSystemFile(file).IsOnDisk();
  *name = file;
  return 1;
}

unsigned long CQxFileNameTable::GetTemporaryFileName(unsigned long* exists, CQxFileName* name,
                                                     const CQxString& extension) {
  CQxKey key;
  key.Append(CQxString());
  key.Append(extension);
  CQxFileName file;
  if (!CreateName(&file, key)) return 0;
  *exists = CQxFileSystemFile(file).IsOnDisk();
  *name = file;
  // Dropping the entry makes the next call pick a new name, and the counter, which stays advanced,
  // keeps it from being the same one.
  RemoveFileName(key);
  return 1;
}

unsigned long CQxFileNameTable::SetFileName(const CQxFileName& name, const CQxKey& key) {
  CQxString text, plain;
  CQxFileName found;
  if (!KeyTextOf(key, &text) || !IsBelowDirectory(name.GetOSString())) return 0;
  // Called only to learn whether a plain entry exists; finding none is fine.
  FindEntry(key, &found, &plain);
  // The new entry is written before the plain one is deleted, so a failed write leaves the key
  // with its old entry.
  if (!CQxIniFile(m_ini_file, kFiles).Write(text, name.GetOSString())) return 0;
  if (!plain.IsEmpty()) CQxIniFile(m_ini_file, kFiles).DeleteKey(plain);
  return 1;
}

unsigned long CQxFileNameTable::RemoveFileName(const CQxKey& key) {
  CQxString text, plain;
  CQxFileName found;
  // A refused key can have no entry, so it counts as removed.
  if (!KeyTextOf(key, &text)) return 1;
  FindEntry(key, &found, &plain);
  CQxIniFile files(m_ini_file, kFiles);
  if (!plain.IsEmpty() && !files.DeleteKey(plain)) return 0;
  return files.DeleteKey(text);
}

// Only works out the name, for a file that exists on disk; nothing is copied and the backup folder
// is not created.
unsigned long CQxFileNameTable::GetBackupFileName(CQxFileName* name, const CQxKey& key) const {
  unsigned long exists = 0;
  CQxFileName file;
  if (!LookUpFileName(&exists, &file, key) || !exists) return 0;
  // The file lies below D (entries are checked on reading): D\<rest>\n.C becomes D\BACKUP\<rest>\n.C.
  CQxString rest(file.GetFolder().str().substr(m_directory.GetFolder().Length()));
  CQxFileName backup = m_directory;
  backup.AppendFolder(kBackupFolder);
  if (!rest.IsEmpty()) backup.AppendFolder(CQxString(rest.str().substr(0, rest.Length() - 1)));
  backup.SetName(file.GetName());
  backup.SetExtension(file.GetExtension());
  *name = backup;
  return 1;
}
