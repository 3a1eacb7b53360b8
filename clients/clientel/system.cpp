/*
 * Keeps the current user as hexadecimal text in the registry; reading reverses the writing and
 * gives a default user at the first step that fails.
 */
#include "clients/clientel/system.h"

#include <sstream>
#include <string>

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";

// Takes uppercase only, matching kDigits; -1 marks any other character.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

CQxUser CQxSystem::GetCurrentUser() const {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER);
  CQxString text;
  if (!root.IsOpen() || root.GetValue(kQxCurrentUserValue, text) == 0) return CQxUser();
  const std::string& hex = text.str();
  if (hex.size() % 2 != 0) return CQxUser();
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = DigitValue(hex[i]), low = DigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return CQxUser();
    // "4A" gives 4 * 16 + 10 = 74.
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  std::istringstream in(bytes);
  CQxUser user;
  // Bytes left over after the user also make the value invalid.
  if (!(in >> user) || in.peek() != std::char_traits<char>::eof()) return CQxUser();
  return user;
}

unsigned long CQxSystem::SetCurrentUser(const CQxUser& user) {
  std::ostringstream out;
  out << user;
  std::string hex;
  // unsigned char keeps bytes from 128 up positive, so c >> 4 stays within 0 to 15.
  for (unsigned char c : out.str()) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 15]);
  }
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER);
  return root.IsOpen() && root.SetValue(kQxCurrentUserValue, CQxString(hex)) != 0 ? 1 : 0;
}
