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
  // COM and LPT with a digit 0-9 or a superscript one, two or three (code page 1252: B9, B2, B3).
  const std::string& b = base.str();
  const unsigned char digit = b.size() == 4 ? static_cast<unsigned char>(b[3]) : 0;
  const bool port_digit = (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
  if (port_digit && (b.compare(0, 3, "COM") == 0 || b.compare(0, 3, "LPT") == 0)) return false;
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
