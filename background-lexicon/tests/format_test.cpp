// The format pieces reader and writer share: case forms, bucket hash, stream scrambler.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "background-lexicon/bld_format.h"
#include "background-lexicon/bucket_hash.h"
#include "background-lexicon/case_forms.h"
#include "background-lexicon/stream_scrambler.h"

// Each pair is checked in both directions, and each byte must also stay put when it already has
// the wanted case. The distance between the two bytes of a pair is not constant: it is 0x20 for
// 'A' and 'a', 0x10 for 0x8A and 0x9A, and 0x60 for 0x9F and 0xFF, so one fixed offset cannot
// serve as the mapping.
TEST(CaseForms, MapsTheWindows1252Pairs) {
  constexpr struct { unsigned char upper, lower; } kPairs[] = {
      {'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xC9, 0xE9}, {0xD6, 0xF6}, {0xD8, 0xF8},
      {0xDE, 0xFE}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x9F, 0xFF}};
  for (const auto& p : kPairs) {
    // The conversion to int makes the stream print a number; an unsigned char would be printed as
    // a character.
    SCOPED_TRACE(testing::Message() << "upper 0x" << std::hex << int{p.upper});
    EXPECT_EQ(int{LowerCase1252(p.upper)}, int{p.lower});
    EXPECT_EQ(int{UpperCase1252(p.lower)}, int{p.upper});
    EXPECT_EQ(int{LowerCase1252(p.lower)}, int{p.lower});
    EXPECT_EQ(int{UpperCase1252(p.upper)}, int{p.upper});
  }
}

// '@', '[', '`' and '{' sit just outside the ASCII letter ranges and catch an off-by-one bound.
// 0xD7 and 0xF7 lie inside the accented ranges 0x20 apart, so a plain range test would wrongly
// pair them.
TEST(CaseForms, LeavesUnpairedBytesAlone) {
  // Multiplication and division signs, sharp s, and Z and z with caron, which have no pair here.
  constexpr unsigned char kAlone[] = {0xD7, 0xF7, 0xDF, 0x8E, 0x9E, '@', '[', '`', '{', '0', 0x00, 0x80, 0xBF};
  for (unsigned char b : kAlone) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{b});
    EXPECT_EQ(int{LowerCase1252(b)}, int{b});
    EXPECT_EQ(int{UpperCase1252(b)}, int{b});
  }
}

// Capitalising also lowers everything after the first byte, so "PARIS" gives "Paris". In "1A" the
// first byte has no upper form and stays, while the rest still becomes "a". The literals are split
// after \xC9 because C is a hex digit and would be read as part of the escape.
TEST(CaseForms, BuildsLowerCaseAndCapitalisedForms) {
  constexpr struct { const char* word; const char* lower; const char* capitalised; } kCases[] = {
      {"aPPLE", "apple", "Apple"}, {"PARIS", "paris", "Paris"}, {"paris", "paris", "Paris"},
      {"\xC9" "COLE", "\xE9" "cole", "\xC9" "cole"}, {"", "", ""}, {"1A", "1a", "1a"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(LowerCaseForm(c.word), c.lower);
    EXPECT_EQ(CapitalisedForm(c.word), c.capitalised);
  }
}

TEST(BucketHash, IsTheReflectedCrc32) {
  // With the usual start and final inversion, the update is the standard CRC-32 (check value of "123456789").
  EXPECT_EQ(~UpdateCrc32(0xFFFFFFFF, "123456789"), 0xCBF43926u);
}

// The empty word leaves the start value unchanged, and BucketOf gives the same 10101, so that
// value must lie below the bucket count.
TEST(BucketHash, StartsAt10101AndIgnoresCase) {
  EXPECT_EQ(BucketHash(""), 10101u);
  EXPECT_EQ(BucketOf(""), 10101u);
  EXPECT_EQ(BucketHash("a"), UpdateCrc32(10101, "a"));
  EXPECT_EQ(BucketOf("APPLE"), BucketOf("apple"));
  EXPECT_EQ(BucketOf("\xC9" "COLE"), BucketOf("\xE9" "cole"));
  EXPECT_NE(BucketHash("apple"), BucketHash("apples"));
  EXPECT_LT(BucketOf("apple"), kBldBucketCount);
}

TEST(StreamScrambler, InverseUndoesForward) {
  // The fixed generator seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (uint32_t polynomial : {0x04C11DB7u, 0x1EDC6F41u, 0x741B8CD7u}) {
    for (uint32_t seed : {0u, 1u, 0xDEADBEEFu}) {
      SCOPED_TRACE(testing::Message() << std::hex << "polynomial " << polynomial << " seed " << seed);
      std::string plain(300, '\0');
      for (char& c : plain) c = static_cast<char>(random());
      std::string data = plain;
      const CQxStreamScrambler scrambler(polynomial);
      scrambler.Forward(reinterpret_cast<unsigned char*>(data.data()), data.size(), seed);
      // This must hold for seed 0 too, where the first byte stays as it was and the later bytes
      // carry the difference.
      EXPECT_NE(data, plain);
      // The first byte is only masked by the seed's low byte.
      EXPECT_EQ(static_cast<unsigned char>(data[0]), static_cast<unsigned char>(plain[0] ^ (seed & 0xFF)));
      // Inverse needs the same polynomial and the same seed that Forward was given.
      scrambler.Inverse(reinterpret_cast<unsigned char*>(data.data()), data.size(), seed);
      EXPECT_EQ(data, plain);
    }
  }
}

TEST(StreamScrambler, PolynomialZeroLeavesDataUnchanged) {
  std::string data = "unchanged";
  CQxStreamScrambler(0).Forward(reinterpret_cast<unsigned char*>(data.data()), data.size(), 0x12345678);
  EXPECT_EQ(data, "unchanged");
}

TEST(StreamScrambler, TableIsTheCrcTableOfThePolynomial) {
  // The polynomial is passed in its usual bit order but the table is the reflected one: entry 128
  // is 0x04C11DB7 with its 32 bits reversed, 0xEDB88320.
  const BldCrcTable table = BuildCrcTable(0x04C11DB7);
  EXPECT_EQ(table[0], 0u);
  EXPECT_EQ(table[1], 0x77073096u);
  EXPECT_EQ(table[128], 0xEDB88320u);
  EXPECT_EQ(table[255], 0x2D02EF8Du);
}
