/*
 * Masks bytes in place with a key stream drawn from a reflected CRC table. Both directions advance
 * the state from the scrambled byte, so Inverse undoes Forward when given the same polynomial,
 * seed and starting byte.
 */
#include "background-lexicon/stream_scrambler.h"

namespace {

// Turns 0x04C11DB7 into 0xEDB88320, the form that a right-shifting CRC needs.
uint32_t ReverseBits(uint32_t value) {
  uint32_t reversed = 0;
  for (int bit = 0; bit < 32; ++bit) {
    reversed = (reversed << 1) | (value & 1);
    value >>= 1;
  }
  return reversed;
}

}  // namespace

BldCrcTable BuildCrcTable(uint32_t polynomial) {
  const uint32_t reversed = ReverseBits(polynomial);
  BldCrcTable table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    for (int step = 0; step < 8; ++step) value = (value & 1) ? (value >> 1) ^ reversed : value >> 1;
    table[i] = value;
  }
  return table;
}

CQxStreamScrambler::CQxStreamScrambler(uint32_t polynomial)
    : m_identity(polynomial == 0), m_table(BuildCrcTable(polynomial)) {}

void CQxStreamScrambler::Forward(unsigned char* data, std::size_t size, uint32_t seed) const {
  // A zero polynomial means no scrambling at all: even the seed is not applied.
  if (m_identity) return;
  uint32_t state = seed;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char scrambled = static_cast<unsigned char>(data[i] ^ (state & 0xFF));
    data[i] = scrambled;
    state = (state >> 8) ^ m_table[scrambled];
  }
}

void CQxStreamScrambler::Inverse(unsigned char* data, std::size_t size, uint32_t seed) const {
  if (m_identity) return;
  uint32_t state = seed;
  for (std::size_t i = 0; i < size; ++i) {
    // Saved before it is overwritten, since the next state depends on it and not on the restored
    // byte.
    const unsigned char scrambled = data[i];
    data[i] = static_cast<unsigned char>(scrambled ^ (state & 0xFF));
    state = (state >> 8) ^ m_table[scrambled];
  }
}
