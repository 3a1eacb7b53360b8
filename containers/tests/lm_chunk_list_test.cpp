// The n-gram table list: unchecked access, the block shift used to merge sorted runs, and the
// bigram position search against a brute-force count.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

#include "containers/bigram_search.h"
#include "containers/lm_chunk_scalar_value_list.h"
#include "containers/tests/test_support.h"

namespace {

#pragma pack(push, 1)
// A 12-byte bigram record led by its two ids, as the n-gram containers keep it.
struct TestBigram {
  // The fields take 2 + 2 + 4 + 4 = 12 bytes; the assertion below stops the build if padding or a
  // new field changes that.
  uint16_t id1, id2;
  uint32_t count, index;
  uint16_t EntryID1() const { return id1; }
  uint16_t EntryID2() const { return id2; }
};
#pragma pack(pop)
static_assert(sizeof(TestBigram) == 12);

using Bigrams = CQxLMChunkScalarValueList<TestBigram>;
using Ints = CQxLMChunkScalarValueList<int>;

// Appends in the given order, so the length equals the number of values and the capacity is that
// rounded up to whole chunks.
Ints MakeInts(std::initializer_list<int> values, unsigned long chunk = 4) {
  Ints list(0, chunk);
  for (int v : values) list.Append(v);
  return list;
}

TEST(LMChunkList, ShiftRightMovesTheRangeAndLeavesTheGap) {
  // The end index is exclusive: 2..5 by 3 moves slots 2, 3 and 4 to 5, 6 and 7, and the gap keeps
  // its old values. The overlapping row would fill up with zeros if elements were copied front to
  // back. ShiftRight changes neither length nor capacity, so the caller must make room first; in
  // these rows the end plus the distance stays within 8.
  const struct {
    const char* name;
    unsigned long first, end, distance;
    std::vector<long long> want;
  } kCases[] = {
      {"2..5 by 3", 2, 5, 3, {0, 1, 2, 3, 4, 2, 3, 4}},
      {"empty range", 4, 4, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"overlapping by 1", 0, 7, 1, {0, 0, 1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Ints list = MakeInts({0, 1, 2, 3, 4, 5, 6, 7});
    list.Reallocate(8);
    list.ShiftRight(c.first, c.end, c.distance);
    EXPECT_EQ(Scalars(list), c.want);
    EXPECT_EQ(list.Len(), 8u);
    EXPECT_EQ(list.GetCapacity(), 8u);
  }
}

TEST(LMChunkList, MergeSortedRunWithShiftRight) {
  // The merge the user n-gram container does: old {10, 20, 30, 40}, new {5, 25, 45}.
  Ints list = MakeInts({10, 20, 30, 40});
  const int fresh[] = {5, 25, 45};
  const unsigned long targets[] = {0, 2, 4};  // insertion indices in the old part
  // Taken before Reallocate, since Len() counts the three new slots afterwards.
  unsigned long end = list.Len();
  list.Reallocate(list.Len() + 3);
  // Working from the back moves each old element at most once, straight to its final slot, because
  // r new values still belong in front of it. For r = 3 nothing moves and 45 goes to slot 6; for r
  // = 2, 30 and 40 move to slots 4 and 5 and 25 goes to slot 3; for r = 1, 10 and 20 move to 1 and
  // 2 and 5 goes to slot 0.
  for (unsigned long r = 3; r > 0; --r) {
    unsigned long at = targets[r - 1];
    if (at < end) list.ShiftRight(at, end, r);
    list.Elem(at + r - 1) = fresh[r - 1];
    end = at;
  }
  EXPECT_EQ(Scalars(list), (std::vector<long long>{5, 10, 20, 25, 30, 40, 45}));
}

TEST(LMChunkList, LenElemAndCopies) {
  Ints one = MakeInts({42});
  EXPECT_EQ(one.Elem(0), 42);
  EXPECT_EQ(one.Len(), one.Length());
  Ints source = MakeInts({1, 2, 3}, 16);
  Ints target(0, 2);
  target = source;
  EXPECT_EQ(target.GetChunkSize(), 2u);
  EXPECT_EQ(target == source, 1);
  Ints copy(source);
  EXPECT_EQ(copy.GetChunkSize(), 16u);
  EXPECT_EQ(copy == source, 1);
}

TEST(BigramSearch, FindPositionPinnedCases) {
  Bigrams list(0, 16384);
  for (auto [a, b] : {std::pair{1, 1}, {1, 5}, {2, 0}}) {
    list.Append(TestBigram{static_cast<uint16_t>(a), static_cast<uint16_t>(b), 0, 0});
  }
  CQxBigramSearch<TestBigram> search(&list);
  // The result is the number of records that sort before the key, whether or not the key is
  // present. (1,6) gives 2, and (3,0) gives 3, which equals the length, so a caller must check it
  // before using it as an index.
  const struct {
    uint16_t id1, id2;
    unsigned long want;
  } kCases[] = {{1, 5, 1}, {1, 6, 2}, {0, 9, 0}, {3, 0, 3}, {1, 1, 0}, {2, 0, 2}, {1, 2, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "key (" << c.id1 << "," << c.id2 << ")");
    // The upper bound is inclusive. Len() is unsigned, so an empty list would make Len() - 1 wrap
    // around.
    EXPECT_EQ(search.FindPosition(TestBigram{c.id1, c.id2, 0, 0}, 0, list.Len() - 1), c.want);
  }
  Bigrams single;
  single.Append(TestBigram{4, 4, 0, 0});
  CQxBigramSearch<TestBigram> one(&single);
  EXPECT_EQ(one.FindPosition(TestBigram{4, 3, 0, 0}, 0, 0), 0u);
  EXPECT_EQ(one.FindPosition(TestBigram{4, 4, 0, 0}, 0, 0), 0u);
  EXPECT_EQ(one.FindPosition(TestBigram{4, 5, 0, 0}, 0, 0), 1u);
}

TEST(BigramSearch, FindPositionIsTheLowerBound) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(20261214);
  for (int round = 0; round < 300; ++round) {
    // The set sorts the pairs and drops duplicates, giving the ascending order the search needs.
    // At most 40 of the 169 possible pairs are drawn, so the filling loop ends.
    std::set<std::pair<uint16_t, uint16_t>> keys;
    std::uniform_int_distribution<int> id(0, 12), size(1, 40);
    int n = size(random);
    while (static_cast<int>(keys.size()) < n) keys.insert({static_cast<uint16_t>(id(random)), static_cast<uint16_t>(id(random))});
    Bigrams list(0, 8);
    for (auto [a, b] : keys) list.Append(TestBigram{a, b, 0, 0});
    CQxBigramSearch<TestBigram> search(&list);
    // The keys run to 13, one above the largest stored id, so positions past the last record are
    // covered too.
    for (int a = 0; a <= 13; ++a) {
      for (int b = 0; b <= 13; ++b) {
        TestBigram key{static_cast<uint16_t>(a), static_cast<uint16_t>(b), 0, 0};
        unsigned long want = 0;
        // Before yields 1 for a record that sorts ahead of the key, so the sum over the whole list
        // is the expected position, found without any search.
        for (unsigned long i = 0; i < list.Len(); ++i) want += CQxBigramSearch<TestBigram>::Before(list.Elem(i), key);
        ASSERT_EQ(search.FindPosition(key, 0, list.Len() - 1), want)
            << "round " << round << " key (" << a << "," << b << ") size " << list.Len();
      }
    }
  }
}

}  // namespace
