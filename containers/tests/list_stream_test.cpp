// The list stream format shared by every list: byte images, round trips, nesting, and what a reader
// does with a count or a stream it cannot trust.
#include <gtest/gtest.h>

#include <limits>

#include "containers/chunk_scalar_value_list.h"
#include "containers/chunk_value_list.h"
#include "containers/scalar_value_list.h"
#include "containers/value_list.h"
#include "containers/tests/test_support.h"
#include "platform/basalk/qx_string.h"

namespace {

using U16Chunk = CQxChunkScalarValueList<unsigned short>;
using U16Exact = CQxScalarValueList<unsigned short>;

TEST(ListStream, ScalarImages) {
  U16Chunk empty_chunk;
  U16Exact empty_exact;
  // Three elements occupy a block of 4 slots here; the image must match the exact list's, so the
  // spare slot is not written.
  U16Chunk three_chunk(0, 4);
  U16Exact three_exact;
  const unsigned short values[] = {1, 2, 3};
  three_chunk.Add(values, 3);
  three_exact.Add(values, 3);
  const std::vector<uint8_t> kEmpty = {0, 0, 0, 0};
  // The count 3 takes four bytes, low byte first, and each value takes two.
  const std::vector<uint8_t> kThree = {3, 0, 0, 0, 1, 0, 2, 0, 3, 0};
  EXPECT_EQ(Image(empty_chunk), kEmpty);
  EXPECT_EQ(Image(empty_exact), kEmpty);
  EXPECT_EQ(Image(three_chunk), kThree);
  EXPECT_EQ(Image(three_exact), kThree);
}

TEST(ListStream, ValueImagesUseTheElementForm) {
  CQxValueList<Tracked> exact;
  CQxChunkValueList<Tracked> chunk(0, 3);
  const Tracked items[] = {0x0A, 0x0B};
  exact.Add(items, 2);
  chunk.Add(items, 2);
  // Each Tracked element contributes four bytes through its own stream operator, low byte first.
  const std::vector<uint8_t> kTwo = {2, 0, 0, 0, 0x0A, 0, 0, 0, 0x0B, 0, 0, 0};
  EXPECT_EQ(Image(exact), kTwo);
  EXPECT_EQ(Image(chunk), kTwo);
}

TEST(ListStream, ListOfListsNestsCountPrefixedBlocks) {
  CQxChunkValueList<U16Chunk> outer;
  U16Chunk inner;
  const unsigned short a[] = {7};
  outer.Append(inner);
  // The empty inner list was appended before this change. The first outer element must stay empty,
  // which shows that Append stores a copy.
  inner.Add(a, 1);
  outer.Append(inner);
  // This reads as outer count 2, then an inner count of 0 with nothing behind it, then an inner
  // count of 1 and the value 7 in two bytes.
  const std::vector<uint8_t> kImage = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0};
  EXPECT_EQ(Image(outer), kImage);

  std::istringstream in(std::string(kImage.begin(), kImage.end()));
  CQxChunkValueList<U16Chunk> back;
  in >> back;
  ASSERT_TRUE(in);
  EXPECT_EQ(back == outer, 1);
}

TEST(ListStream, StringListRoundTrip) {
  CQxChunkValueList<CQxString> strings(0, 1);
  const CQxString items[] = {"Users", "", "Lexicon"};
  strings.Add(items, 3);
  std::stringstream io;
  io << strings;
  CQxChunkValueList<CQxString> back;
  // Old content must be replaced by the read, not extended: the length checked below is 3, not 4.
  back.Append("old");
  io >> back;
  ASSERT_TRUE(io);
  ASSERT_EQ(back.Length(), 3u);
  EXPECT_EQ(back == strings, 1);
  EXPECT_EQ(back.Get(2), "Lexicon");
  // The first element's form: u32 length 5, then the bytes.
  EXPECT_EQ(io.str().substr(4, 9), Bytes({5, 0, 0, 0, 'U', 's', 'e', 'r', 's'}));
}

// Every list kind reads a stream the same way; the fixtures fill a list with old content first.
template <class List>
struct ListKind;
// The primary template has no definition, so a list type added to ListKinds without its own
// specialization does not compile.
template <>
struct ListKind<U16Exact> {
  // This is the size of one element in the stream; the tests use it to build blocks and to cut
  // them off in the middle of an element.
  static constexpr std::size_t kElementBytes = 2;
  // Index -1 appends, so the list owns a block with the value 99 before the read.
  static void Fill(U16Exact* l) { l->Insert(99, -1); }
};
template <>
struct ListKind<U16Chunk> {
  static constexpr std::size_t kElementBytes = 2;
  static void Fill(U16Chunk* l) { l->Append(99); }
};
template <>
struct ListKind<CQxValueList<Tracked>> {
  static constexpr std::size_t kElementBytes = 4;
  static void Fill(CQxValueList<Tracked>* l) { l->Insert(Tracked(99), -1); }
};
template <>
struct ListKind<CQxChunkValueList<Tracked>> {
  static constexpr std::size_t kElementBytes = 4;
  static void Fill(CQxChunkValueList<Tracked>* l) { l->Append(Tracked(99)); }
};

template <class List>
class ListRead : public ::testing::Test {
 protected:
  // The counters matter for the two Tracked kinds: old elements and those built before a failed
  // read must all be destroyed by now.
  void TearDown() override {
    EXPECT_EQ(Tracked::s_live, 0);
    EXPECT_EQ(Tracked::s_bad_destructions, 0);
  }
};
using ListKinds = ::testing::Types<U16Exact, U16Chunk, CQxValueList<Tracked>, CQxChunkValueList<Tracked>>;
TYPED_TEST_SUITE(ListRead, ListKinds);

// Writes a count as the stream holds it, low byte first: 0x10000000 becomes 0, 0, 0, 0x10. The
// counts in the tests need not match the data that follows.
std::string Count(uint32_t n) {
  return Bytes({static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                static_cast<uint8_t>(n >> 24)});
}

TYPED_TEST(ListRead, GoodBlockReplacesOldContent) {
  const std::size_t size = ListKind<TypeParam>::kElementBytes;
  std::string block = Count(3) + std::string(3 * size, '\0');
  // Setting just the low byte of each zeroed element gives the values 1, 2 and 3 at either width:
  // offsets 4, 6 and 8 for two-byte elements, 4, 8 and 12 for four-byte ones.
  block[4] = 1;
  block[4 + size] = 2;
  block[4 + 2 * size] = 3;
  // On a seekable stream a reader can find out how much data is left; on the other kind it notices
  // a shortage only when the data runs out. Both ways must give the same list.
  for (bool seekable : {true, false}) {
    SCOPED_TRACE(seekable ? "seekable" : "unseekable");
    TypeParam list;
    ListKind<TypeParam>::Fill(&list);
    // The buffer is declared before the stream that uses it, so it is destroyed after it.
    UnseekableBuffer pipe(block);
    std::istringstream file(block);
    std::istream pipe_stream(&pipe);
    std::istream& in = seekable ? static_cast<std::istream&>(file) : pipe_stream;
    in >> list;
    ASSERT_TRUE(in);
    ASSERT_EQ(list.Length(), 3u);
    // Writing the list back must reproduce the input byte for byte, which also proves that the 99
    // is gone.
    std::vector<uint8_t> image = Image(list);
    EXPECT_EQ(std::string(image.begin(), image.end()), block);
  }
}

TYPED_TEST(ListRead, EmptyBlockGivesEmptyListWithoutStorage) {
  TypeParam list;
  ListKind<TypeParam>::Fill(&list);
  std::istringstream in(Count(0));
  in >> list;
  EXPECT_TRUE(in);
  EXPECT_EQ(list.Length(), 0u);
  // A count of 0 is valid input, yet the block that held the old element must be released as well.
  EXPECT_EQ(Data(list), nullptr);
}

TYPED_TEST(ListRead, UntrustworthyInputLeavesListEmptyWithFailState) {
  const std::size_t size = ListKind<TypeParam>::kElementBytes;
  // The counts fail in different ways. Twice 0xFFFFFFFF no longer fits 32 bits; 5 announces more
  // than the two elements present; and the cut-off case supplies size + 1 bytes where 2 * size are
  // due. The last row announces 268435456 elements but delivers 64, so a reader must cope without
  // relying on the count as a measure of the data.
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"no count", ""},
      {"half a count", Bytes({1, 0})},
      {"huge count", Count(0xFFFFFFFFu) + std::string(8, '\1')},
      {"count past the data", Count(5) + std::string(2 * size, '\1')},
      {"stream ends inside an element", Count(2) + std::string(size + 1, '\1')},
      {"large count, pipe-sized data", Count(0x10000000u) + std::string(64 * size, '\1')},
  };
  for (const auto& c : kCases) {
    for (bool seekable : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (seekable ? ", seekable" : ", unseekable"));
      TypeParam list;
      ListKind<TypeParam>::Fill(&list);
      UnseekableBuffer pipe(c.bytes);
      std::istringstream file(c.bytes);
      std::istream pipe_stream(&pipe);
      std::istream& in = seekable ? static_cast<std::istream&>(file) : pipe_stream;
      in >> list;
      EXPECT_TRUE(in.fail());
      // Neither the old 99 nor elements that were read before the data ran out may remain.
      EXPECT_EQ(list.Length(), 0u);
      EXPECT_EQ(Data(list), nullptr);
    }
  }
}

}  // namespace
