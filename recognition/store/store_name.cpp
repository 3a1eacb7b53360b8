#include "recognition/store/store_name.h"

#include <cstring>

namespace {

// As long as a user's acoustic data lock file name may be.
constexpr std::size_t kMaxStoreNameBytes = 200;

}  // namespace

bool QxIsSafeStoreName(const CQxString& name) {
  const std::string& text = name.str();
  if (text.empty() || text.size() > kMaxStoreNameBytes || text.find("..") != std::string::npos) return false;
  // Windows drops a trailing dot or blank: "evil." and "evil " would share the folder of "evil".
  if (text.back() == '.' || text.back() == ' ') return false;
  for (unsigned char c : text) {
    if (c < 32 || c == 127 || std::strchr("\\/:<>\"|?*", c) != nullptr) return false;
  }
  // Windows opens a device for these names, with or without an extension.
  CQxString base(text.substr(0, text.find('.')));
  base.Trim(0, 1).toUpper();
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (base == device) return false;
  }
  const std::string& b = base.str();
  if (b.size() == 4 && (b.compare(0, 3, "COM") == 0 || b.compare(0, 3, "LPT") == 0) && b[3] >= '1' && b[3] <= '9')
    return false;
  return true;
}

bool QxAppendSafeFolder(const CQxFileName& folder, const CQxString& name, CQxFileName* out) {
  if (!QxIsSafeStoreName(name)) return false;
  CQxFileName result = folder;
  result.AppendFolder(name);
  // The new folder must lie directly below the old one.
  if (result.GetFolder() != folder.GetFolder() + name + CQxString("\\")) return false;
  *out = result;
  return true;
}

bool QxUserSoundFileFolder(const CQxFileName& data_root, const CQxString& user_name, CQxFileName* out) {
  CQxFileName sound;
  return QxAppendSafeFolder(data_root, "SOUND", &sound) && QxAppendSafeFolder(sound, user_name, out);
}
