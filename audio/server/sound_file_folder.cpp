/*
 * Turns a client's sound-file name into a full path and refuses it unless that path lies below the
 * folder. Both paths are resolved before comparison, so ".." cannot disguise where a name leads.
 */
#include "audio/server/sound_file_folder.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/basalk/exceptions.h"

namespace {

std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH * 2];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof(buffer), buffer, nullptr);
  // A too small buffer makes the call return the size it needs, so large values mean failure like
  // 0.
  if (length == 0 || length >= sizeof(buffer)) return std::string();
  return std::string(buffer, length);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool IsAbsolute(const std::string& name) {
  return (name.size() >= 2 && name[1] == ':') || (name.size() >= 2 && name[0] == '\\' && name[1] == '\\');
}

}  // namespace

CQxString QxConfineSoundFile(const CQxString& name, const CQxString& folder, const char* function) {
  if (name.IsEmpty()) return name;
  std::string text = name.str();
  std::replace(text.begin(), text.end(), '/', '\\');
  const std::string root = FullPath(folder.str());
  const std::string full = FullPath(IsAbsolute(text) ? text : folder.str() + text);
  // A failed resolution is refused here too, being empty. With root "C:\snd", the separator test
  // keeps out "C:\snd2\a.wav".
  if (root.empty() || full.size() <= root.size() || Lower(full.substr(0, root.size())) != Lower(root) ||
      (root.back() != '\\' && full[root.size()] != '\\'))
    throw CQxSeriousException(kQxSoundFileRefused, function, "CQxAudioDevice", name, "outside the sound-file folder");
  return full;
}
