// Phoneme sequences and their owning lists: deep copies and the stream form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/lautmark.h"

namespace {

// Builds a sequence from a braced list of codes; an empty list gives a sequence of length 0.
CQxPhonemeSequence Seq(std::initializer_list<signed char> codes) {
  CQxPhonemeSequence seq;
  seq.Add(codes.begin(), static_cast<unsigned long>(codes.size()));
  return seq;
}

std::string Bytes(const CQxPhonemeSequenceList& list) {
  std::ostringstream out;
  out << list;
  return out.str();
}

TEST(PhonemeSequenceListTest, StreamFormIsCountThenSequenceBlocks) {
  CQxPhonemeSequenceList list;
  list.AppendCopy(Seq({5, 7}));
  list.AppendCopy(Seq({}));
  list.AppendCopy(Seq({-1}));
  // The summands are the list count (4), a length word with two codes (6), an empty sequence that
  // is just its length word (4), and a length word with one code (5). Code -1 is stored as the
  // byte 0xff.
  const std::string want("\x03\0\0\0" "\x02\0\0\0\x05\x07" "\0\0\0\0" "\x01\0\0\0\xff", 4 + 6 + 4 + 5);
  EXPECT_EQ(Bytes(list), want);

  std::istringstream in(want);
  CQxPhonemeSequenceList back;
  back.AppendCopy(Seq({9}));  // old content must go
  in >> back;
  ASSERT_TRUE(in);
  ASSERT_EQ(back.Length(), 3u);
  EXPECT_EQ(Bytes(back), want);
}

// Here a failed read empties the list instead of keeping its old content, hence the entry added
// before each read. In the last two cases the count itself is plausible and the data ends later,
// after reading has begun.
TEST(PhonemeSequenceListTest, CorruptStreamsLeaveAnEmptyList) {
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"no count", std::string("\x01\0", 2)},
      {"count beyond the stream", std::string("\xff\xff\xff\x7f", 4)},
      {"sequence cut short", std::string("\x01\0\0\0\x03\0\0\0\x05", 9)},
      {"second sequence missing", std::string("\x02\0\0\0\x01\0\0\0\x05", 9)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    CQxPhonemeSequenceList list;
    list.AppendCopy(Seq({1}));
    in >> list;
    EXPECT_FALSE(in);
    EXPECT_EQ(list.Length(), 0u);
  }
}

TEST(PhonemeSequenceListTest, CopiesOwnTheirSequences) {
  // Allocated with new so that it can be destroyed before the copies are read.
  auto* original = new CQxPhonemeSequenceList;
  original->AppendCopy(Seq({2, 3}));
  CQxPhonemeSequenceList copy(*original);
  CQxPhonemeSequenceList assigned;
  assigned = *original;
  // Different pointers show that each copy holds its own sequence objects; the comparisons after
  // the delete show that their contents are intact too.
  EXPECT_NE(copy.Get(0), original->Get(0));
  EXPECT_NE(assigned.Get(0), original->Get(0));
  delete original;  // the copies must not point into what it freed
  ASSERT_EQ(copy.Length(), 1u);
  EXPECT_TRUE(*copy.Get(0) == Seq({2, 3}));
  EXPECT_TRUE(*assigned.Get(0) == Seq({2, 3}));
}

}  // namespace
