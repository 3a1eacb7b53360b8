// Layout of background-lexicon files (.BLD), shared by the reader in Lemmora.dll and the writer tool.
// Little-endian throughout. The file holds a 40-byte header (ten u32 words, scrambled with the header
// stage), a plain information block, a bucket index and the bucket and entry blocks (each scrambled
// with the body stage, seeded with its own file offset). See stream_scrambler.h and bucket_hash.h.
#ifndef BACKGROUND_LEXICON_BLD_FORMAT_H
#define BACKGROUND_LEXICON_BLD_FORMAT_H

#include <cstddef>
#include <cstdint>

// The five values the format leaves to its maker; reader and every file must agree on them.
inline constexpr uint32_t kBldMagic = 0x4C425851;             // the bytes "QXBL"
inline constexpr uint32_t kBldHeaderPolynomial = 0x1EDC6F41;  // header-stage scrambler
inline constexpr uint32_t kBldHeaderSeed = 0x5A17C3E9;        // header-stage seed
inline constexpr uint32_t kBldInfoCheckSeed = 0x2F6B9D14;     // body-stage seed of the information check
inline constexpr uint32_t kBldBodyPolynomialXor = 0x9E3779B9; // header word 8 XOR this = body polynomial

// Header words.
inline constexpr std::size_t kBldHeaderWords = 10;
inline constexpr std::size_t kBldHeaderSize = 40;
enum BldHeaderWord : std::size_t {
  kBldWordMagic = 0,
  kBldWordVersion = 1,
  kBldWordInfoOffset = 2,
  kBldWordIndexOffset = 5,
  kBldWordIndexSize = 6,
  kBldWordIndexCount = 7,
  kBldWordBodyPolynomial = 8,
  kBldWordInfoCheck = 9,
};
// From this version on the information block carries a check (header word 9).
inline constexpr uint32_t kBldVersionWithInfoCheck = 0x00010001;

// Information block: 2,092 plain bytes; texts are 256-byte zero-terminated arrays.
inline constexpr std::size_t kBldInfoSize = 2092;
inline constexpr std::size_t kBldTextSize = 256;
enum BldInfoOffset : std::size_t {
  kBldInfoNumber1 = 0,
  kBldInfoNumber2 = 4,
  kBldInfoText1 = 8,
  kBldInfoVersionText = 264,
  kBldInfoText2 = 520,
  kBldInfoText3 = 776,
  kBldInfoText4 = 1032,
  kBldInfoText5 = 1288,
  kBldInfoNumber3 = 1800,
  kBldInfoNumber4 = 1804,
  kBldInfoNumber5 = 1808,
  kBldInfoText6 = 1812,
  kBldInfoLongestString = 2076,
  kBldInfoLargestCount = 2080,
  kBldInfoNumber6 = 2084,
  kBldInfoCheckWord = 2088,
};

// Bucket index: always this many buckets in memory; a file may store fewer (header word 7).
inline constexpr uint32_t kBldBucketCount = 93751;
inline constexpr std::size_t kBldIndexEntrySize = 6;  // u32 block offset, u16 block length (0: empty)

// Bucket block: u16 block length, then records of 10 bytes: u32 entry-block offset, u16 entry-block
// length, s16 spelling position from the record's start, s16 distance to the next record in records
// (0: last). Spellings are zero-terminated, stored exactly, records in ascending unsigned byte order.
inline constexpr std::size_t kBldBlockLengthSize = 2;
inline constexpr std::size_t kBldRecordSize = 10;

// Entry block: u16 block length, u8 number of strings, u8 length of the longest string, then the
// strings, each zero-terminated. The two u8 fields bound what any word of any file can hold.
inline constexpr std::size_t kBldEntryHeaderSize = 4;
inline constexpr uint32_t kBldMaxStringsPerEntry = 255;
inline constexpr uint32_t kBldMaxStringLength = 255;

// Little-endian access to byte buffers; callers check bounds first.
inline uint16_t BldGetU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t BldGetU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void BldPutU16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void BldPutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

#endif  // BACKGROUND_LEXICON_BLD_FORMAT_H
