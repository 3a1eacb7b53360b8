/*
 * Decides the scrambler key: a machine-wide registry string replaces the built-in value only if it
 * passes the length and character check.
 */
#include "recognition/lexica/scramble_key_setting.h"

#include "platform/basalk.h"

bool CQxScrambleKeySetting::IsValidKey(const std::string& key) {
  if (key.size() != kQxScrambleKeyLength) return false;
  for (unsigned char c : key)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

void CQxScrambleKeySetting::Load() {
  // Set first, so that a missing registry key, a missing value or an invalid one leaves the
  // built-in key in force.
  key = kQxBuiltInScrambleKey;
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey server;
  if (!root.OpenSubKey(kQxScrambleKeyRegistryKey, server, 0)) return;
  CQxString stored;
  if (server.GetValue(kQxScrambleKeyValue, stored) && IsValidKey(stored.str())) key = stored.str();
}

const std::string& QxScrambleKey() {
  static const std::string key = [] {
    CQxScrambleKeySetting setting;
    setting.Load();
    return setting.key;
  }();
  return key;
}
