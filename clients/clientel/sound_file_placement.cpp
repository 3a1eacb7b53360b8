/*
 * Copies a sound file into the user's folder unless its full path already names the target.
 */
#include "clients/clientel/sound_file_placement.h"

#include <windows.h>

#include "recognition/store/persistent_data_root.h"
#include "recognition/store/store_name.h"

bool QxPlaceSoundFile(const std::string& user, const std::string& file, std::string* placed) {
  CQxFileName folder;
  if (!QxUserSoundFileFolder(QxGetPersistentDataRoot(), user.c_str(), &folder)) return false;
  if (!CQxFileSystemDirectory(folder.GetFolder()).CreateOnDisk()) return false;
  const std::string name = CQxFileName(file.c_str()).GetFullName().str();
  *placed = folder.GetOSString().str() + name;
  char full[MAX_PATH];
  // Case is ignored, as in Windows paths. A match must skip CopyFileA, which fails when a file is
  // copied onto itself.
  if (GetFullPathNameA(file.c_str(), MAX_PATH, full, nullptr) && lstrcmpiA(full, placed->c_str()) == 0) return true;
  return CopyFileA(file.c_str(), placed->c_str(), FALSE) != 0;
}
