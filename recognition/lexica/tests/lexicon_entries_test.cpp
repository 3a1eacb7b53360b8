// Spellings, transcription buffers and lexicon words: byte images, order, edits.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "recognition/lexica/lexicon_word.h"
#include "recognition/lexica/scramble_key_setting.h"
#include "recognition/lexica/tests/lexica_test_support.h"

namespace {

// Pins the byte images and editing rules of spellings, variant buffers and lexicon words, mostly
// by comparing the streamed bytes of a value with a literal. The tests go from the parts to the
// whole: spellings, then variants, then the word record, which is eight fixed bytes followed by
// both parts. Values that a read may or may not replace start with known contents, so that a
// replaced value can be told from an untouched one.
TEST(GraphemeTest, StreamImages) {
  const struct {
    const char* text;
    std::string want;
  } kCases[] = {
      {"", Bin("\0\0\0", 3)},
      {"abc", Bin("\x03\0abc\0", 6)},
      {"\xE9t\xE9", Bin("\x03\0\xE9t\xE9\0", 6)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const CQxGrapheme g(c.text);
    EXPECT_EQ(StreamBytes(g), c.want) << Hex(StreamBytes(g));
    EXPECT_EQ(g.BinaryStoreSize(), c.want.size());
    std::istringstream in(c.want);
    CQxGrapheme back("poison");
    ASSERT_TRUE(in >> back);
    EXPECT_STREQ(back.Text(), c.text);
  }
  EXPECT_EQ(StreamBytes(CQxGrapheme()), Bin("\0\0\0", 3)) << "a default grapheme is the empty spelling";
}

TEST(GraphemeTest, ByteOrderDecides) {
  const struct {
    const char* a;
    // The pairs with bytes from 0x80 need an unsigned comparison: 0xE9 is 233 and follows 'z'
    // (122), but as a signed char it would be -23 and come first.
    const char* b;
  } kAscending[] = {{"Z", "a"}, {"z", "\xE9"}, {"ab", "abc"}, {"", "a"}, {"a\x7f", "a\x80"}};
  for (const auto& c : kAscending) {
    SCOPED_TRACE(std::string(c.a) + " < " + c.b);
    const CQxGrapheme a(c.a), b(c.b);
    EXPECT_EQ(a < b, 1);
    EXPECT_EQ(b > a, 1);
    EXPECT_EQ(a <= b, 1);
    EXPECT_EQ(a >= b, 0);
    EXPECT_EQ(a == b, 0);
    EXPECT_NE(a != b, 0);
  }
  EXPECT_EQ(CQxGrapheme("same") == CQxGrapheme(CQxString("same")), 1);
}

TEST(GraphemeTest, IndexAssignmentAndScrambling) {
  CQxGrapheme g("word");
  EXPECT_EQ(g[0], 'w');
  EXPECT_EQ(g[4], '\0');
  EXPECT_EQ(g[40], '\0') << "an index above L gives the NUL";
  EXPECT_EQ(CQxGrapheme()[0], '\0');
  // The source pointer belongs to g itself, so the old text must remain readable until it has been
  // copied.
  g = g.Text();  // from its own text
  EXPECT_STREQ(g.Text(), "word");
  g = g;
  EXPECT_STREQ(g.Text(), "word");
  g.Encrypt();
  const std::string image = StreamBytes(g);
  EXPECT_EQ(image.substr(0, 2), Bin("\x04\0", 2)) << "the length field stays plain";
  EXPECT_EQ(image.back(), '\0') << "the NUL stays";
  g.Decrypt();
  EXPECT_STREQ(g.Text(), "word");
  EXPECT_EQ(CQxString(g).str(), "word");
}

TEST(GraphemeTest, BrokenStreamsLeaveTheSpelling) {
  // Three ways to break an image: half of the length field, a length of 3 with only two bytes
  // behind it, and a length of 2 followed by 'c' where the NUL belongs.
  for (const std::string& bad : {Bin("\x05", 1), Bin("\x03\0ab", 4), Bin("\x02\0abc", 5)}) {
    SCOPED_TRACE(Hex(bad));
    std::istringstream in(bad);
    CQxGrapheme g("kept");
    in >> g;
    EXPECT_FALSE(in);
    EXPECT_STREQ(g.Text(), "kept");
  }
}

TEST(PhoneticVariantsTest, BufferImagesAndEdits) {
  CQxPhoneticVariants v;
  EXPECT_EQ(StreamBytes(v), Bin("\0\0", 2));
  v.Append(Seq({5, 7}));
  EXPECT_EQ(StreamBytes(v), Bin("\x01\0\x02\0\x05\x07", 6));
  v.Append(Seq({-3}));
  EXPECT_EQ(v.NumberVariants(), 2);
  // 2 bytes for the count, 2 + 2 for the first entry and 2 + 1 for the second make 9.
  EXPECT_EQ(v.BinaryStoreSize(), 9u);
  v.Change(2, Seq({9}));  // index equal to n: nothing
  v.Change(-1, Seq({9}));
  // The code -3 is stored as the byte 0xfd.
  EXPECT_EQ(StreamBytes(v), Bin("\x02\0\x02\0\x05\x07\x01\0\xfd", 9));
  // Three codes in place of two make the buffer one byte longer, and the entry behind must move
  // along intact.
  v.Change(0, Seq({1, 2, 3}));
  EXPECT_EQ(StreamBytes(v), Bin("\x02\0\x03\0\x01\x02\x03\x01\0\xfd", 10));
  uint16_t found = 99;
  EXPECT_EQ(v.Find(found, Seq({-3})), 1);
  EXPECT_EQ(found, 1);
  found = 99;
  // 1, 2 is only the beginning of variant 0, which is now 1, 2, 3, so it does not match; the index
  // passed in must stay 99.
  EXPECT_EQ(v.Find(found, Seq({1, 2})), 0);
  EXPECT_EQ(found, 99);
  v.Delete(0);
  // The former variant 1 has moved down to index 0, so the same call removes it too.
  v.Delete(0);
  EXPECT_EQ(v.NumberVariants(), 0);
  EXPECT_EQ(StreamBytes(v), Bin("\0\0", 2)) << "deleting the only variant leaves a 2-byte buffer";

  CQxPhoneticVariants from_list(ListOf({{4}, {6, 6}}));
  CQxPhonemeSequenceList back;
  from_list(back);
  ASSERT_EQ(back.Length(), 2u);
  EXPECT_TRUE(*back.Get(1) == Seq({6, 6}));
  CQxPhonemeSequence one = Seq({8, 8, 8});
  from_list(one, 0);
  EXPECT_TRUE(one == Seq({4})) << "the sequence is replaced, not appended to";
}

TEST(PhoneticVariantsTest, ReaderAndMeasureRefuseBuffersThatDoNotFit) {
  // Two entries, the code 5 and the codes 6 and 7: 2 + 3 + 4 = 9 bytes.
  const std::string good = Bin("\x02\0\x01\0\x05\x02\0\x06\x07", 9);
  std::istringstream in(good + "tail");
  CQxPhoneticVariants v;
  ASSERT_TRUE(in >> v);
  EXPECT_EQ(StreamBytes(v), good);
  EXPECT_EQ(in.get(), 't') << "the reader stops behind the buffer";

  const struct {
    const char* name;
    std::string bytes;
    uint32_t want;
  } kCases[] = {
      {"exact", good, 9},
      {"longer section", good + "xx", 9},
      {"no count", Bin("\x01", 1), 0},
      {"entry length cut", Bin("\x01\0\x03", 3), 0},
      {"codes cut", Bin("\x01\0\x03\0\x01\x02", 6), 0},
      {"second entry missing", Bin("\x02\0\x01\0\x05", 5), 0},
      {"empty", Bin("\0\0", 2), 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CQxPhoneticVariants::MeasureBuffer(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                 static_cast<uint32_t>(c.bytes.size())),
              c.want);
    // Only images measured as 0 go on to the stream reader: "exact" and "empty" leave here,
    // "longer section" at the next line.
    if (c.want == c.bytes.size()) continue;
    if (c.want != 0) continue;
    std::istringstream bad(c.bytes);
    CQxPhoneticVariants kept(ListOf({{1}}));
    bad >> kept;
    EXPECT_FALSE(bad);
    EXPECT_EQ(kept.NumberVariants(), 1);
  }
}

TEST(LexiconWordTest, RecordImageAndRoundTrip) {
  CQxLexiconWord w(CQxGrapheme("ab"), ListOf({{5, 7}}));
  w.SetCtxEntryID(300);
  w.SetDate(0x1234);
  w.SetClassID(7);
  w.SetGrammarFlag(1);
  // Id 300 is 0x012C and so stored as 2C 01. The packed word is 0x80000007: class 7 in the low
  // byte and the grammar flag in bit 31. The spelling takes 5 bytes and the variants 6.
  const std::string want =
      Bin("\x2c\x01\x34\x12\x07\0\0\x80" "\x02\0ab\0" "\x01\0\x02\0\x05\x07", 8 + 5 + 6);
  EXPECT_EQ(StreamBytes(w), want) << Hex(StreamBytes(w));
  std::istringstream in(want);
  CQxLexiconWord back;
  ASSERT_TRUE(in >> back);
  EXPECT_EQ(back.GetCtxEntryID(), 300);
  EXPECT_EQ(back.GetDate(), 0x1234);
  EXPECT_EQ(back.GetPackedWord(), w.GetPackedWord());
  EXPECT_EQ(StreamBytes(back), want);
  CQxLexiconWord copy(back);
  EXPECT_EQ(StreamBytes(copy), want);
}

TEST(LexiconWordTest, PackedWordBits) {
  CQxLexiconWord w;
  w.SetClassID(7);
  w.MarkForDeletion(1);
  w.SetPackedWord(w.GetPackedWord() | (1u << 12));  // a reserved bit: kept by everything
  w.SetFlags(0xFFFFFFFF);
  EXPECT_EQ(w.GetClassID(), 7);
  EXPECT_NE(w.IsMarkedForDeletion(), 0u);
  // With all bits passed in, only bits 18 to 31 show up as flags; the class in the low byte is not
  // overwritten.
  EXPECT_EQ(w.GetFlags(), 0xFFFC0000u);
  EXPECT_EQ(w.GetGrammarFlag(), 1u);
  EXPECT_EQ(w.GetPackedWord() & (1u << 12), 1u << 12);
  w.SetClassID(0x1FF);
  EXPECT_EQ(w.GetClassID(), 0xFF) << "only the low 8 bits are the class";
  w.SetGrammarFlag(0);
  w.MarkForDeletion(0);
  // Only bit 31, the grammar flag, is gone compared with 0xFFFC0000; the deletion mark lies
  // outside the bits that GetFlags returns.
  EXPECT_EQ(w.GetFlags(), 0x7FFC0000u);
  EXPECT_EQ(w.IsMarkedForDeletion(), 0u);
  w.SetFlags(0);
  // Clearing the flags leaves the class 0xFF and the reserved bit 12.
  EXPECT_EQ(w.GetPackedWord(), 0xFFu | (1u << 12));
}

TEST(LexiconWordTest, VariantEditsAndDates) {
  CQxLexiconWord w(CQxGrapheme("w"), ListOf({{1}, {2}}));
  // One past the last of the two variants: the call must return without raising anything.
  w.ChangePhoneticVariant(2, Seq({9}));
  w.ChangePhoneticVariant(1, Seq({3, 3}));
  CQxPhonemeSequence seq;
  w.GetPhoneticVariant(seq, 1);
  EXPECT_TRUE(seq == Seq({3, 3}));
  w.ReplacePhoneticVariant(ListOf({{4}}));
  EXPECT_EQ(w.GetNumberVariants(), 1);
  // Dates count whole days: 86400 seconds are exactly one day, and one second less still gives 0.
  EXPECT_EQ(CQxLexiconWord::DateOf(86400), 1) << "2 January 1970 00:00 UTC";
  EXPECT_EQ(CQxLexiconWord::DateOf(86399), 0);
  EXPECT_EQ(w < CQxLexiconWord(CQxGrapheme("x"), ListOf({{1}})), 1);
}

}  // namespace
