// Files as Lemmora.dll meets them: format variants it must accept, and damaged files, which must fail
// the open or the one look-up that meets the damage, never the process.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "background-lexicon/bld_format.h"
#include "background-lexicon/bucket_hash.h"
#include "background-lexicon/lemmora.h"
#include "background-lexicon/tests/bld_test_support.h"
#include "background-lexicon/tests/lemmora_fixture.h"

namespace {

// GoogleTest builds a new fixture object for each test, so a test may edit m_image without
// touching the next one. The tests that run a table of damages copy m_image per case and leave the
// member as built.
class BackgroundLexiconFileTest : public testing::Test {
 protected:
  // Writes the image and opens it; the open's result.
  int Open(const BldImage& image) {
    LemmoraFree();  // the open lexicon keeps its file open
    // The path is the same on every call, so the new image takes the place of the last one.
    return LemmoraInstantiate(m_scratch.Write("lexicon.BLD", image.Bytes()).c_str());
  }
  // Gives only the result code; the strings are dropped with the buffer. The defaults make 8 slots
  // of 16 bytes, 128 bytes in all.
  static int ReadInto(const char* word, int entrySize = 16, int maxEntries = 8) {
    std::vector<char> buffer(entrySize * maxEntries);
    return LemmoraRead(word, buffer.data(), entrySize, maxEntries);
  }

  ScratchFolder m_scratch;
  BldImage m_image{BuildImage(FixtureWords(), FixtureInformation())};
};

// Records stand in the order of their spellings' bytes: 'P' (0x50) comes before 'p' (0x70), so
// APPLE precedes Apple, and 'A' (0x41) before 'a' (0x61) puts Apple before apple.
TEST_F(BackgroundLexiconFileTest, CaseVariantsShareABucketInUnsignedByteOrder) {
  const std::string block = m_image.BucketBlockOf("apple");
  // The length 6 takes in the terminating zero, so the search finds a spelling that ends there and
  // not the start of a longer word.
  const std::size_t upper = block.find(std::string("APPLE", 6));
  const std::size_t capitalised = block.find(std::string("Apple", 6));
  const std::size_t lower = block.find(std::string("apple", 6));
  ASSERT_NE(upper, std::string::npos);
  ASSERT_NE(capitalised, std::string::npos);
  ASSERT_NE(lower, std::string::npos);
  EXPECT_LT(m_image.RecordPositionOf("APPLE"), m_image.RecordPositionOf("Apple"));
  EXPECT_LT(m_image.RecordPositionOf("Apple"), m_image.RecordPositionOf("apple"));
}

TEST_F(BackgroundLexiconFileTest, VersionWithoutCheckOpensWithoutReadingTheInformationBlock) {
  // For this version the open must not compare the check word, so the wrong one set next does not
  // matter.
  m_image.SetHeaderWord(kBldWordVersion, 0x00010000);
  m_image.SetHeaderWord(kBldWordInfoCheck, 0xBAD);
  // The block would start exactly at the end of the file, where no byte of it can be read.
  m_image.SetHeaderWord(kBldWordInfoOffset, static_cast<uint32_t>(m_image.Bytes().size()));
  ASSERT_RESULT_OK(Open(m_image));
  EXPECT_RESULT(ReadInto("paris"), QXLEMMORA_OK);
  LEMMORAINFO info{};
  EXPECT_RESULT(LemmoraGetInfo(&info), QXLEMMORA_FAILURE);  // read on demand, and it is not there
  // Filled in although the call fails, so this field does not depend on the information block
  // being readable.
  EXPECT_EQ(info.libraryNumber, QXLEMMORA_LIBRARY_NUMBER);
}

TEST_F(BackgroundLexiconFileTest, BodyPolynomialZeroStoresTheBodyPlain) {
  CQxBldWriterOptions plain;
  plain.body_polynomial = 0;
  const BldImage image(BuildImage(FixtureWords(), FixtureInformation(), plain));
  // The header holds the polynomial XORed with a constant, so polynomial 0 is stored as the
  // constant itself.
  EXPECT_EQ(image.HeaderWord(kBldWordBodyPolynomial), kBldBodyPolynomialXor);
  EXPECT_NE(image.Bytes().find(std::string("paris", 6)), std::string::npos);
  EXPECT_EQ(m_image.Bytes().find(std::string("paris", 6)), std::string::npos);  // scrambled otherwise
  ASSERT_RESULT_OK(Open(image));
  EXPECT_RESULT(ReadInto("paris"), QXLEMMORA_OK);
  EXPECT_RESULT(LemmoraCheckWord("OSLO", nullptr), QXLEMMORA_FOUND_CAPITALISED);
}

TEST_F(BackgroundLexiconFileTest, ShortIndexLeavesLaterBucketsEmpty) {
  std::vector<std::string> words;
  for (const CQxBldWord& w : FixtureWords()) words.push_back(w.spelling);
  // Sorted by bucket number, the first word has the lowest bucket and the last word the highest.
  std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) { return BucketOf(a) < BucketOf(b); });
  const std::string& low = words.front();
  const std::string& high = words.back();
  ASSERT_LT(BucketOf(low), BucketOf(high));
  // The index covers buckets 0 to count - 1. With the count set to high's bucket, that bucket is
  // the first one left out, while low's smaller number is still covered. If high were in bucket
  // 50, the count would be 50 and the size 300 bytes.
  m_image.SetHeaderWord(kBldWordIndexCount, BucketOf(high));
  m_image.SetHeaderWord(kBldWordIndexSize, kBldIndexEntrySize * BucketOf(high));
  ASSERT_RESULT_OK(Open(m_image));
  EXPECT_RESULT(LemmoraRead(low.c_str(), nullptr, 0, 0), QXLEMMORA_OK);
  EXPECT_RESULT(LemmoraRead(high.c_str(), nullptr, 0, 0), QXLEMMORA_NOT_FOUND);
}

using Damage = std::function<void(BldImage&)>;

TEST_F(BackgroundLexiconFileTest, DamagedHeaderOrIndexFailsTheOpen) {
  const auto size = static_cast<uint32_t>(m_image.Bytes().size());
  // SetHeaderWord scrambles the header again after its change, so a case fails on the value it
  // sets and not on a garbled header. The changed information byte is flipped straight in the
  // file, which leaves the check word as it was, so the two no longer agree.
  const struct { const char* name; Damage damage; } kCases[] = {
      {"empty file", [](BldImage& i) { i.MutableBytes().clear(); }},
      {"header cut short", [](BldImage& i) { i.MutableBytes().resize(kBldHeaderSize - 1); }},
      {"wrong magic", [](BldImage& i) { i.SetHeaderWord(kBldWordMagic, kBldMagic ^ 1); }},
      {"wrong information check",
       [](BldImage& i) { i.SetHeaderWord(kBldWordInfoCheck, i.HeaderWord(kBldWordInfoCheck) ^ 1); }},
      {"information block changed",
       [](BldImage& i) { i.MutableBytes()[i.HeaderWord(kBldWordInfoOffset) + kBldInfoText1] ^= 1; }},
      {"information block past the end",
       [size](BldImage& i) { i.SetHeaderWord(kBldWordInfoOffset, size - 100); }},
      {"index size not six times the count",
       [](BldImage& i) { i.SetHeaderWord(kBldWordIndexSize, i.HeaderWord(kBldWordIndexSize) + 6); }},
      {"index count beyond the fixed index",  // the file holds enough bytes for it
       [](BldImage& i) {
         // Count and size are raised together, so the size still is six times the count and the
         // limit on the count has to refuse the file.
         i.SetHeaderWord(kBldWordIndexCount, kBldBucketCount + 1);
         i.SetHeaderWord(kBldWordIndexSize, kBldIndexEntrySize * (kBldBucketCount + 1));
       }},
      {"index count overflowing the size",
       [](BldImage& i) {
         i.SetHeaderWord(kBldWordIndexCount, 0x80000000u);
         i.SetHeaderWord(kBldWordIndexSize, 0);  // 6 * 0x80000000 wraps to 0 in 32 bits
       }},
      {"index cut short", [](BldImage& i) { i.MutableBytes().resize(i.HeaderWord(kBldWordIndexOffset) + 100); }},
      {"index past the end", [size](BldImage& i) { i.SetHeaderWord(kBldWordIndexOffset, size + 10); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps the damages from adding up.
    BldImage image = m_image;
    c.damage(image);
    EXPECT_RESULT(Open(image), QXLEMMORA_FAILURE);
    // Open frees the previous lexicon first, so a failed open leaves none to read from, which is a
    // different answer from a word not found.
    EXPECT_RESULT(LemmoraRead("paris", nullptr, 0, 0), QXLEMMORA_NO_LEXICON);
  }
}

// Overwrites a 16-bit field of word's record in its bucket block.
Damage RecordField(const std::string& word, std::size_t field, int16_t value) {
  // field is a byte offset within the record: 4 is the entry block's length, 6 the distance to the
  // spelling, 8 the distance to the next record. The arguments are captured by value because the
  // damage runs later, on the copy made for its case. The record is found by its spelling, so that
  // must still be intact when this runs.
  return [word, field, value](BldImage& image) {
    std::string block = image.BucketBlockOf(word);
    // A negative value is stored as its two's complement bits: -100 becomes 0xFF9C.
    BldPutU16(reinterpret_cast<unsigned char*>(&block[image.RecordPositionOf(word) + field]),
              static_cast<uint16_t>(value));
    image.SetBucketBlockOf(word, block);
  };
}

// Rewrites word's entry block through edit (the plain block in, the plain block out).
Damage EntryBlock(const std::string& word, std::function<void(std::string&)> edit) {
  return [word, edit](BldImage& image) {
    // The entry block is located through word's record, which stays as it is. An edit should keep
    // the block's size, since SetBlock writes as many bytes as it is given and moves nothing.
    const BldIndexEntry entry = image.EntryOf(word);
    std::string block = image.Block(entry.offset, entry.length);
    edit(block);
    image.SetBlock(entry.offset, block);
  };
}

TEST_F(BackgroundLexiconFileTest, DamagedBlocksFailOnlyTheLookUpsThatMeetThem) {
  // "three" is the control word read after each damage, so it must lie in another bucket than the
  // damaged words.
  ASSERT_NE(BucketOf("paris"), BucketOf("three"));
  ASSERT_NE(BucketOf("apple"), BucketOf("three"));
  const auto size = static_cast<uint32_t>(m_image.Bytes().size());
  // The distance cases damage a record that the walk to "apple" passes first. Distance 0 is a
  // regular end of the chain, so it gives QXLEMMORA_NOT_FOUND, while a distance that leads
  // backwards or out of the block is a failure.
  const struct {
    const char* name;
    Damage damage;
    const char* lookup;
    // The last case uses 2: its entry claims a longest string of 0 bytes, for which such a slot
    // looks large enough, and the look-up must still notice the longer string.
    int entrySize;
    int want;
  } kCases[] = {
      {"bucket length field differs from the index",
       [](BldImage& i) {
         std::string block = i.BucketBlockOf("paris");
         BldPutU16(reinterpret_cast<unsigned char*>(&block[0]), static_cast<uint16_t>(block.size() + 1));
         i.SetBucketBlockOf("paris", block);
       },
       "paris", 16, QXLEMMORA_FAILURE},
      {"bucket block past the end",
       [size](BldImage& i) { i.SetIndexEntry(BucketOf("paris"), {size - 4, i.IndexEntry(BucketOf("paris")).length}); },
       "paris", 16, QXLEMMORA_FAILURE},
      {"bucket too short for a record",
       [](BldImage& i) {
         const BldIndexEntry bucket = i.IndexEntry(BucketOf("paris"));
         // Index entry and length field both get 4, so they agree and the look-up fails on the
         // missing record, not on a mismatch. The first bytes can be rewritten alone because the
         // scrambler's state depends only on the seed and the bytes before.
         i.SetIndexEntry(BucketOf("paris"), {bucket.offset, 4});
         std::string head = i.Block(bucket.offset, 4);
         BldPutU16(reinterpret_cast<unsigned char*>(&head[0]), 4);
         i.SetBlock(bucket.offset, head);
       },
       "paris", 16, QXLEMMORA_FAILURE},
      {"spelling after the block", RecordField("paris", 6, 0x7FFF), "paris", 16, QXLEMMORA_FAILURE},
      {"spelling before the block", RecordField("paris", 6, -100), "paris", 16, QXLEMMORA_FAILURE},
      {"spelling not ending in the block",
       [](BldImage& i) {
         std::string block = i.BucketBlockOf("paris");
         const std::size_t record = i.RecordPositionOf("paris");
         block.back() = 'x';
         // Distances count from the start of the record, and record + (size - 1 - record) = size -
         // 1. The spelling thus begins inside the block, on the 'x' that is now its last byte,
         // with no zero after it.
         BldPutU16(reinterpret_cast<unsigned char*>(&block[record + 6]),
                   static_cast<uint16_t>(block.size() - 1 - record));
         i.SetBucketBlockOf("paris", block);
       },
       "paris", 16, QXLEMMORA_FAILURE},
      {"distance backwards", RecordField("Apple", 8, -1), "apple", 16, QXLEMMORA_FAILURE},
      {"distance leading out of the block", RecordField("APPLE", 8, 1000), "apple", 16, QXLEMMORA_FAILURE},
      {"distance zero ends the walk", RecordField("APPLE", 8, 0), "apple", 16, QXLEMMORA_NOT_FOUND},
      {"entry length field differs",
       EntryBlock("paris", [](std::string& b) { BldPutU16(reinterpret_cast<unsigned char*>(&b[0]), 99); }),
       "paris", 16, QXLEMMORA_FAILURE},
      {"entry block past the end",
       [size](BldImage& i) {
         std::string block = i.BucketBlockOf("paris");
         // A record starts with the file offset of its entry block. Two bytes before the end there
         // is room for the entry's length field and nothing more.
         BldPutU32(reinterpret_cast<unsigned char*>(&block[i.RecordPositionOf("paris")]), size - 2);
         i.SetBucketBlockOf("paris", block);
       },
       "paris", 16, QXLEMMORA_FAILURE},
      {"entry shorter than its header",
       [](BldImage& i) {
         const BldIndexEntry entry = i.EntryOf("paris");
         std::string head = i.Block(entry.offset, 3);
         BldPutU16(reinterpret_cast<unsigned char*>(&head[0]), 3);
         i.SetBlock(entry.offset, head);
         // The record must say 3 as well, or the two lengths would differ and the look-up could
         // fail on that instead.
         RecordField("paris", 4, 3)(i);
       },
       "paris", 16, QXLEMMORA_FAILURE},
      {"more strings than the entry holds", EntryBlock("paris", [](std::string& b) { b[2] = 5; }),
       "paris", 16, QXLEMMORA_FAILURE},
      {"string not ending in the entry", EntryBlock("paris", [](std::string& b) { b.back() = 'x'; }),
       "paris", 16, QXLEMMORA_FAILURE},
      {"string longer than the entry says", EntryBlock("paris", [](std::string& b) { b[3] = 0; }),
       "paris", 2, QXLEMMORA_FAILURE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    BldImage image = m_image;
    c.damage(image);
    // These damages show only when a look-up reaches them, so the open has to succeed.
    ASSERT_RESULT_OK(Open(image));
    EXPECT_RESULT(ReadInto(c.lookup, c.entrySize), c.want);
    EXPECT_RESULT(ReadInto("three"), QXLEMMORA_OK);  // the lexicon stays usable
    // The same answer again shows that neither the first result nor the good look-up in between
    // changed how the lexicon answers.
    EXPECT_RESULT(ReadInto(c.lookup, c.entrySize), c.want);
  }
}

}  // namespace
