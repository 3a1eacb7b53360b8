/*
 * Checks that the n-gram records convert, compare, and write and read themselves in fixed binary
 * layouts. A unigram value is built from its count, bigram size and bigram number, and most
 * conversions run from wider records to narrower ones. The stream test uses one byte string both
 * as expected output and as input, so writing and reading must agree on the same layout.
 */
#include "recognition/models/ngram_records.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(NgramRecordsTest, ConversionsKeepOrTruncateAsTheLayoutSays) {
  CQxBigramElem elem(CQxBigram(1, 2, 70000));
  EXPECT_EQ(elem.EntryID(), 2);
  // 70,000 = 65,536 + 4,464, so the 16-bit count wraps to 4,464 instead of stopping at its
  // maximum.
  EXPECT_EQ(elem.Count(), 70000u % 65536u);

  CQxUnigramElem unigram_elem(CQxUnigramValue(1, 2, 3), 99);
  unigram_elem = CQxUnigramValue(4, 5, 6);
  EXPECT_EQ(unigram_elem.BiIndex(), 0u) << "assignment from a value must reset the bigram index";
  EXPECT_EQ(static_cast<CQxUnigramValue>(unigram_elem), CQxUnigramValue(4, 5, 6));

  CQxUnigramSmallElem small(CQxUnigramValue(0x12345, 7, 0x10009), 3);
  EXPECT_EQ(small.Count(), 0x2345u);
  EXPECT_EQ(small.BiNum(), 9u);
  EXPECT_EQ(small.BiIndex(), 3u);

  CQxTempBigram temp(CQxBigram(3, 9, 0x10002), 17);
  CQxBigramElem from_temp = temp;
  EXPECT_EQ(from_temp.EntryID(), 9);
  EXPECT_EQ(from_temp.Count(), 2u);
}

TEST(NgramRecordsTest, UnigramValueOrderComparesCountsOnly) {
  // Equal counts make the two equivalent under <, yet == still tells them apart by the second
  // field, so !(a < b) && !(b < a) does not mean equality.
  CQxUnigramValue a(5, 1, 0), b(5, 2, 0);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(CQxUnigramValue(4) < a);
}

TEST(NgramRecordsTest, PackedWordAndTranscription) {
  uint32_t packed = 196615;  // 3 x 65,536 + 7
  EXPECT_EQ(GetTranscriptionNumber(packed), 3);
  EXPECT_EQ(GetWordID(packed), 7);
  // The accessors return references into the packed word, so each assignment replaces one 16-bit
  // half and leaves the other.
  GetWordID(packed) = 9;
  GetTranscriptionNumber(packed) = 1;
  EXPECT_EQ(packed, 65536u + 9u);
}

TEST(NgramRecordsTest, StreamFormsAreTheLittleEndianLayouts) {
  std::ostringstream out;
  out << CQxUnigramValue(0x04030201, 0x0605, 0x0A090807) << CQxBigramValue(0x11)
      << CQxUnigramElem(CQxUnigramValue(1, 2, 3), 0x44) << CQxBigramElem(0x0201, 0x0403);
  // The records take 10 + 4 + 14 + 4 = 32 bytes; the length is passed because a plain C string
  // would end at the first zero byte.
  const std::string want("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A"
                         "\x11\x00\x00\x00"
                         "\x01\x00\x00\x00\x02\x00\x03\x00\x00\x00\x44\x00\x00\x00"
                         "\x01\x02\x03\x04",
                         32);
  EXPECT_EQ(out.str(), want);

  std::istringstream in(want);
  CQxUnigramValue uv;
  CQxBigramValue bv;
  CQxUnigramElem ue;
  CQxBigramElem be;
  in >> uv >> bv >> ue >> be;
  ASSERT_TRUE(in);
  EXPECT_EQ(uv, CQxUnigramValue(0x04030201, 0x0605, 0x0A090807));
  EXPECT_EQ(bv.Count(), 0x11u);
  EXPECT_EQ(ue.BiIndex(), 0x44u);
  EXPECT_EQ(be.EntryID(), 0x0201);
  EXPECT_EQ(be.Count(), 0x0403u);

  CQxUnigramValue poisoned(77, 7, 7);
  std::istringstream short_in(std::string("\x01\x02\x03", 3));
  short_in >> poisoned;
  EXPECT_FALSE(short_in);
  EXPECT_EQ(poisoned, CQxUnigramValue(77, 7, 7)) << "a short read must leave the record alone";
}
