#include "frontend/commands/add_in_directory.h"

#include <windows.h>

#include <string>

namespace {

std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

// The full path, in its long form where it exists, in one letter case with '\' separators and a
// trailing '\'; empty when it cannot be made.
std::string Canonical(const std::string& folder) {
  char full[MAX_PATH] = {};
  DWORD n = GetFullPathNameA(folder.c_str(), sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return std::string();
  char long_form[MAX_PATH] = {};
  n = GetLongPathNameA(full, long_form, sizeof long_form);
  std::string path = WithBackslash(n != 0 && n < sizeof long_form ? long_form : full);
  for (char& c : path)
    if (c == '/') c = '\\';
  CharLowerBuffA(path.data(), static_cast<DWORD>(path.size()));
  return path;
}

// Whether canonical is folder or lies below it; false when folder cannot be made canonical.
bool IsWithin(const std::string& canonical, const std::string& folder) {
  const std::string base = Canonical(folder);
  return !base.empty() && canonical.compare(0, base.size(), base) == 0;
}

// The temporary folders every program may write: the user's and the system's.
std::vector<std::string> TemporaryFolders() {
  std::vector<std::string> folders;
  char path[MAX_PATH] = {};
  DWORD n = GetTempPathA(sizeof path, path);
  if (n != 0 && n < sizeof path) folders.emplace_back(path);
  n = GetSystemWindowsDirectoryA(path, sizeof path);
  if (n != 0 && n < sizeof path) folders.push_back(WithBackslash(path) + "Temp\\");
  return folders;
}

bool HasDllExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && lstrcmpiA(name.c_str() + dot, ".dll") == 0;
}

}  // namespace

bool QxIsAcceptableAddInFolder(const CQxString& folder) {
  const std::string& path = folder.str();
  // "X:\..." only: no share ("\\server\..."), no drive-relative or relative form.
  if (path.size() < 3 || !isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':' ||
      (path[2] != '\\' && path[2] != '/'))
    return false;
  if (GetDriveTypeA(path.substr(0, 3).c_str()) != DRIVE_FIXED) return false;
  const std::string canonical = Canonical(path);
  if (canonical.empty()) return false;
  for (const std::string& temp : TemporaryFolders())
    if (IsWithin(canonical, temp)) return false;
  return true;
}

bool QxListAddIns(const CQxString& folder, std::vector<CQxString>* files) {
  if (!QxIsAcceptableAddInFolder(folder)) return false;
  const std::string base = WithBackslash(folder.str());
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((base + "*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return true;
  std::vector<CQxString> found;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && HasDllExtension(entry.cFileName))
      found.push_back(base + entry.cFileName);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  *files = std::move(found);
  return true;
}
