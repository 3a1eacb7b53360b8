// The key of the lexicon string scrambler, in one place. Every build and installation that reads
// a lexicon file must use the key that wrote it; the setting exists so that an installation can
// change the built-in value, not to keep anything secret (the scrambling protects nothing).
#ifndef RECOGNITION_LEXICA_SCRAMBLE_KEY_SETTING_H
#define RECOGNITION_LEXICA_SCRAMBLE_KEY_SETTING_H

#include <cstddef>
#include <string>

// Registry place of the setting: value kQxScrambleKeyValue of the machine-wide key
// "<root>\Recognition Server", a string of exactly kQxScrambleKeyLength printable characters.
inline constexpr const char* kQxScrambleKeyRegistryKey = "Recognition Server";
inline constexpr const char* kQxScrambleKeyValue = "Lexicon Scramble Key";
inline constexpr std::size_t kQxScrambleKeyLength = 7;
// The built-in key, the default of the setting.
inline constexpr const char kQxBuiltInScrambleKey[kQxScrambleKeyLength + 1] = "Qx7Lm#k";

struct CQxScrambleKeySetting {
  std::string key = kQxBuiltInScrambleKey;

  // Sets the default, then takes the stored value when it is exactly seven printable characters.
  void Load();
  static bool IsValidKey(const std::string& key);
};

// The process-wide key, loaded from the setting at first use and fixed from then on.
const std::string& QxScrambleKey();

#endif  // RECOGNITION_LEXICA_SCRAMBLE_KEY_SETTING_H
