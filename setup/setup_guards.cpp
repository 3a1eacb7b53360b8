/*
 * Performs deletions and the registry-root write only after testing what they are given. Folder
 * and registry paths are cut into components and judged as text; for a folder, its contents on
 * disk are looked at too. A refused path or root returns false before anything is deleted.
 * QxWriteRegistryRootFile can change the process's registry root, the one whose user tree
 * QxDeleteUserSettings removes, so the order of those two calls matters.
 */
#include "setup/setup_guards.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {
// Parts of path between separators: backslashes, and slashes too when with_slash (file paths).
std::vector<std::string> Components(const std::string& path, bool with_slash) {
  // Starts with one empty part, so doubled, leading and trailing separators all show up as empty
  // parts, which the callers refuse: "a\\b" with two backslashes gives "a", "" and "b".
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '\\' || (with_slash && c == '/'))
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}
}  // namespace

bool QxIsDeletableFolder(const CQxString& folder) {
  std::string path = folder.str();
  // Only one trailing separator is dropped. "C:\" becomes "C:" and fails the length test below;
  // "C:\a" is the shortest form that passes.
  if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  if (path.size() < 4 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':' ||
      (path[2] != '\\' && path[2] != '/'))
    return false;
  const std::vector<std::string> parts = Components(path.substr(3), true);
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == ".." || part.find_first_of("*?\"<>|:") != std::string::npos)
      return false;
  }
  return true;
}

bool QxHoldsOnlySystemData(const CQxString& folder) {
  std::string pattern = folder.str();
  // An empty folder would otherwise become the pattern "\*", the root of the current drive.
  if (pattern.empty()) return false;
  if (pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA entry{};
  const HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool table = false, others = false, empty = true;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    empty = false;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      others |= name.size() > 8 ||
                !std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    } else if (lstrcmpiA(name.c_str(), "pfiles.ini") == 0) {
      table = true;
    } else {
      // A bare ".lck" counts as foreign; the length test also keeps the pointer to the last four
      // characters inside the name.
      others |= name.size() <= 4 || lstrcmpiA(name.c_str() + name.size() - 4, ".lck") != 0;
    }
  } while (!others && FindNextFileA(search, &entry));
  FindClose(search);
  // Subfolders with fitting names are not enough: without "pfiles.ini" only an empty folder
  // passes.
  return empty || (table && !others);
}

bool QxDeleteOldFolder(const CQxString& folder) {
  return QxIsDeletableFolder(folder) && QxHoldsOnlySystemData(folder) && CQxFileSystemDirectory(folder).DeleteFromDisk();
}

bool QxWriteRegistryRootFile(const CQxString& path, const CQxString& root) {
  if (CQxFileSystemFile(CQxFileName(path)).IsOnDisk()) return true;
  if (!CQxIniFile(CQxFileName(path), "Registry").Write("Root", root)) return false;
  CQxRegistryKey::SetRootOverride(root);
  return true;
}

bool QxIsDeletableRegistryRoot(const CQxString& root) {
  // Only backslashes separate registry keys, so a slash stays part of a name.
  // "SOFTWARE\Vandrel\Mervalo" gives three parts and passes; "SOFTWARE\Vandrel" gives two and is
  // refused.
  const std::vector<std::string> parts = Components(root.str(), false);
  if (parts.size() < 3) return false;
  for (const std::string& part : parts)
    if (part.empty()) return false;
  CQxString first = parts[0];
  first.toUpper();
  return first == "SOFTWARE";
}

bool QxDeleteUserSettings() {
  const CQxString root = CQxRegistryKey::GetRootPath();
  if (!QxIsDeletableRegistryRoot(root)) return false;
  const std::string& text = root.str();
  // Always finds a backslash, since the check above demands at least three components.
  const std::size_t cut = text.rfind('\\');
  // The parent as it is named: a root below the system's default root must not be rebased.
  HKEY parent = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, text.substr(0, cut).c_str(), 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
    return true;  // nothing to delete
  const LONG result = RegDeleteTreeA(parent, text.substr(cut + 1).c_str());
  RegCloseKey(parent);
  // A tree that is already gone counts as deleted.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}
