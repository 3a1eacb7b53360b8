#include "recognition/lexica/string_scrambler.h"

#include "recognition/lexica/scramble_key_setting.h"

void ScrambleBuffer(char* buffer, uint32_t len) {
  const std::string& key = QxScrambleKey();
  const uint32_t key_length = static_cast<uint32_t>(key.size());
  for (uint32_t i = 0; i < len; ++i) {
    const char scrambled = static_cast<char>(buffer[i] ^ key[i % key_length]);
    // A byte equal to its key byte would become NUL: it keeps its value instead.
    if (scrambled != 0) buffer[i] = scrambled;
  }
}

void UnscrambleBuffer(char* buffer, uint32_t len) { ScrambleBuffer(buffer, len); }
