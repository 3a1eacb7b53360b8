// For the tests and benchmarks that speak WAVE files into a recognizer: the samples of a file's data
// chunk.
#ifndef TOOLS_DICTATE_TESTS_WAVE_DATA_H
#define TOOLS_DICTATE_TESTS_WAVE_DATA_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// The bytes of the WAVE file's data chunk (16-bit mono samples as the build makes them); empty when the
// file cannot be read or has no data chunk. A chunk that claims more than the file holds ends with it.
inline std::string QxWaveData(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0)
      return bytes.substr(at + 8, std::min<std::size_t>(size, bytes.size() - at - 8));
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  return std::string();
}

#endif  // TOOLS_DICTATE_TESTS_WAVE_DATA_H
