// The integer map: bucket count from the prime table, chains newest first, absent keys.
#include <gtest/gtest.h>

#include <cstdint>

#include "containers/integer_map.h"

namespace {

// Declared but not defined: the map must work with pointer keys whose target type is incomplete.
struct ResultWord;

TEST(IntegerMap, BucketCountFromThePrimeTable) {
  // A request is rounded up to the next prime in the table, so 14 gives 31 and 131072 gives
  // 262139. The 300000 row lies above that and is used unchanged, prime or not.
  const struct {
    unsigned int requested;
    unsigned long size;
  } kCases[] = {{0, 13},          {1, 13},          {13, 13},         {14, 31},    {100, 127},
                {131071, 131071}, {131072, 262139}, {262139, 262139}, {300000, 300000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.requested);
    using Map = CQxIntegerMap<ResultWord*, unsigned long>;
    EXPECT_EQ(Map(c.requested).GetSize(), c.size);
  }
}

TEST(IntegerMap, BindAndLookUp) {
  CQxIntegerMap<ResultWord*, unsigned long> map(10);
  auto key = [](uintptr_t address) { return reinterpret_cast<ResultWord*>(address); };
  EXPECT_EQ(map(key(0x1000)), 0u);
  map.Bind(key(0x1000), 5);
  map.Bind(key(0x1000 + 13), 6);  // same bucket
  EXPECT_EQ(map(key(0x1000)), 5u);
  EXPECT_EQ(map(key(0x1000 + 13)), 6u);
  map.Bind(key(0x1000), 7);
  EXPECT_EQ(map(key(0x1000)), 7u);
  // This key differs by 2 * 13 and so falls into the same chain, but it was not bound and gives 0.
  EXPECT_EQ(map(key(0x1000 + 26)), 0u);
}

TEST(IntegerMap, BindingsBeyondTheRequestedSizeAreKept) {
  CQxIntegerMap<unsigned long, unsigned long> map(2);
  // The values start at 1 because 0 is also the answer for an absent key. With 13 buckets, the
  // chains hold 7 or 8 keys each.
  for (unsigned long k = 0; k < 100; ++k) map.Bind(k * 7, k + 1);
  for (unsigned long k = 0; k < 100; ++k) EXPECT_EQ(map(k * 7), k + 1) << k;
  EXPECT_EQ(map.GetSize(), 13u);
}

}  // namespace
