// The scrambler with which background-lexicon files store their header and blocks, and the CRC table
// construction it shares with the bucket hash. A scrambler is a 32-bit polynomial and the table built
// from it; runs start from a 32-bit seed (the file offset of the block, or a fixed seed of the format).
#ifndef BACKGROUND_LEXICON_STREAM_SCRAMBLER_H
#define BACKGROUND_LEXICON_STREAM_SCRAMBLER_H

#include <array>
#include <cstddef>
#include <cstdint>

using BldCrcTable = std::array<uint32_t, 256>;

// The reflected CRC table of polynomial (given in its normal form, e.g. 0x04C11DB7): the polynomial's
// bits are reversed, and each entry i takes eight steps of shifting right by one and XORing the
// reversed polynomial when the bit shifted out was 1.
BldCrcTable BuildCrcTable(uint32_t polynomial);

class CQxStreamScrambler {
 public:
  explicit CQxStreamScrambler(uint32_t polynomial);

  // In place. Forward: c = p ^ (s & 0xFF), s = (s >> 8) ^ table[c]. Inverse: p = c ^ (s & 0xFF),
  // s = (s >> 8) ^ table[c]. Both advance the state with the scrambled byte, so Inverse undoes
  // Forward for the same seed. A scrambler of polynomial 0 leaves data unchanged.
  void Forward(unsigned char* data, std::size_t size, uint32_t seed) const;
  void Inverse(unsigned char* data, std::size_t size, uint32_t seed) const;

 private:
  bool m_identity;
  BldCrcTable m_table;
};

#endif  // BACKGROUND_LEXICON_STREAM_SCRAMBLER_H
