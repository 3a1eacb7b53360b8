#include "recognition/store/file_name_table.h"

#include <cstdlib>
#include <string>

#include "recognition/store/key_text.h"

namespace {

const char kParameters[] = "Parameters";
const char kFiles[] = "Files";
const char kLocation[] = "Location";
const char kLastName[] = "LastName";
const char kBackupFolder[] = "BACKUP";

// The key text, or empty for a key the table refuses.
CQxString KeyTextOf(const CQxKey& key) {
  if (key.Length() == 0) return CQxString();
  const CQxString& code = key[static_cast<long>(key.Length() - 1)];
  if (code.Length() == 0 || code.Length() > 8) return CQxString();
  for (unsigned char c : code.str()) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return CQxString();
  }
  return QxMakeKeyText(static_cast<const CQxString*>(key), key.Length());
}

unsigned long ReadCounter(const CQxFileName& ini_file) {
  CQxString text;
  CQxIniFile(ini_file, kParameters).Read(kLastName, "0", text);
  char* end = nullptr;
  unsigned long value = std::strtoul(text.GetText(), &end, 10);
  return end != text.GetText() && *end == '\0' ? value : 0;
}

std::string Upper(const CQxString& text) {
  CQxString copy = text;
  return copy.toUpper().str();
}

}  // namespace

CQxFileNameTable::CQxFileNameTable(const CQxFileName& ini_file, const CQxFileName& data_directory)
    : m_ini_file(ini_file) {
  // The directory may come with or without a trailing backslash.
  m_directory.SetFolder(data_directory.GetOSString());
  CQxIniFile(m_ini_file, kParameters).Write(kLocation, m_directory.GetOSString());
}

bool CQxFileNameTable::IsBelowDirectory(const CQxString& os_path) const {
  const std::string root = Upper(m_directory.GetFolder());
  const std::string path = Upper(os_path);
  if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
  const std::string rest = path.substr(root.size());
  if (rest.find_first_of("/:") != std::string::npos || rest.back() == '\\') return false;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool CQxFileNameTable::ReadEntry(const CQxString& key_text, CQxFileName* name) const {
  CQxString path;
  if (!CQxIniFile(m_ini_file, kFiles).Read(key_text, "", path) || !IsBelowDirectory(path)) return false;
  *name = CQxFileName(path);
  return true;
}

unsigned long CQxFileNameTable::LookUpFileName(unsigned long* exists, CQxFileName* name, const CQxKey& key) const {
  CQxString text = KeyTextOf(key);
  CQxFileName found;
  if (text.IsEmpty() || !ReadEntry(text, &found)) return 0;
  *name = found;
  *exists = CQxFileSystemFile(found).IsOnDisk();
  return 1;
}

unsigned long CQxFileNameTable::GetFileName(unsigned long* exists, CQxFileName* name, const CQxKey& key) {
  unsigned long found_exists = 0;
  CQxFileName found;
  if (LookUpFileName(&found_exists, &found, key)) {
    // The file is about to be written: its folder may have been removed since the entry was made.
    if (!CQxFileSystemDirectory(found.GetFolder()).CreateOnDisk()) return 0;
    *exists = found_exists;
    *name = found;
    return 1;
  }
  CQxString text = KeyTextOf(key);
  if (text.IsEmpty()) return 0;
  const CQxString& code = key[static_cast<long>(key.Length() - 1)];
  CQxFileName file = m_directory;
  file.AppendFolder(code);
  if (!CQxFileSystemDirectory(file.GetFolder()).CreateOnDisk()) return 0;
  file.SetExtension(code);
  unsigned long counter = ReadCounter(m_ini_file);
  do {
    file.SetName(CQxString(std::to_string(counter)));
    ++counter;
  } while (CQxFileSystemFile(file).IsOnDisk());
  if (!CQxIniFile(m_ini_file, kParameters).Write(kLastName, CQxString(std::to_string(counter))) ||
      !CQxIniFile(m_ini_file, kFiles).Write(text, file.GetOSString()))
    return 0;
  *name = file;
  *exists = 0;
  return 1;
}

unsigned long CQxFileNameTable::RemoveFileName(const CQxKey& key) {
  CQxString text = KeyTextOf(key);
  if (text.IsEmpty()) return 1;
  return CQxIniFile(m_ini_file, kFiles).DeleteKey(text);
}

unsigned long CQxFileNameTable::GetBackupFileName(CQxFileName* name, const CQxKey& key) const {
  unsigned long exists = 0;
  CQxFileName file;
  if (!LookUpFileName(&exists, &file, key) || !exists) return 0;
  // The entry lies below D (checked on reading): D\<rest>\n.C becomes D\BACKUP\<rest>\n.C.
  CQxString rest(file.GetFolder().str().substr(m_directory.GetFolder().Length()));
  CQxFileName backup = m_directory;
  backup.AppendFolder(kBackupFolder);
  if (!rest.IsEmpty()) backup.AppendFolder(CQxString(rest.str().substr(0, rest.Length() - 1)));
  backup.SetName(file.GetName());
  backup.SetExtension(file.GetExtension());
  *name = backup;
  return 1;
}
