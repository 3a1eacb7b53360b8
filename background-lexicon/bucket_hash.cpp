/*
 * Maps a word to its bucket by lower-casing it, running one CRC step per byte and taking the
 * modulo; the CRC table is built on the first call and shared by later ones.
 */
#include "background-lexicon/bucket_hash.h"

#include "background-lexicon/bld_format.h"
#include "background-lexicon/case_forms.h"
#include "background-lexicon/stream_scrambler.h"

namespace {

const BldCrcTable& Crc32Table() {
  static const BldCrcTable table = BuildCrcTable(0x04C11DB7);
  return table;
}

}  // namespace

// Passing a returned state back in continues the sum over further bytes.
uint32_t UpdateCrc32(uint32_t state, std::string_view data) {
  const BldCrcTable& table = Crc32Table();
  for (char c : data) state = (state >> 8) ^ table[(state ^ static_cast<unsigned char>(c)) & 0xFF];
  return state;
}

uint32_t BucketHash(std::string_view word) { return UpdateCrc32(kBldHashStart, LowerCaseForm(word)); }

uint32_t BucketOf(std::string_view word) { return BucketHash(word) % kBldBucketCount; }
