/*
 * Checks a bigram cache in which a miss reads as count 0 and a newer pair may push out an older
 * one from the same slot. It shares the container calls for unigrams and streams, but these
 * succeed without keeping or writing anything.
 */
#include "recognition/models/cache_container.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(CacheContainerTest, StartsEmptyAndAnswersMisses) {
  CQxCacheContainer cache;
  EXPECT_EQ(cache.IsEmpty(), 1u);
  // Id 0 and id 65535 are valid keys, so an untouched slot must not pass for an entry of either.
  for (uint32_t a : {0u, 1u, 300u, 65535u}) {
    for (uint32_t b : {0u, 2u, 65535u}) EXPECT_EQ(cache.GetNgram(a, b).Count(), 0u) << a << "," << b;
  }
  CQxBigram bigram(1, 2, 40);
  cache.AddNgram(bigram);
  EXPECT_EQ(cache.IsEmpty(), 0u);
  EXPECT_EQ(cache.GetBigram(1, 2).Count(), 40u);
}

// Pairs that share a slot must not answer for each other (shift 1).
TEST(CacheContainerTest, PairsSharingASlotAreToldApart) {
  constexpr struct { uint16_t a1, b1, a2, b2; } kCases[] = {
      {1, 0, 0, 2},      // one slot, different second ids
      {0, 5, 16384, 5},  // one slot, same second id
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a1 << "," << c.b1 << " vs " << c.a2 << "," << c.b2);
    CQxCacheContainer cache(1);
    CQxBigram first(c.a1, c.b1, 111);
    cache.AddNgram(first);
    // Asked before the second pair is stored: the slot is occupied, but by the other pair, so this
    // has to be a miss.
    EXPECT_EQ(cache.GetNgram(c.a2, c.b2).Count(), 0u);
    CQxBigram second(c.a2, c.b2, 222);
    cache.AddNgram(second);
    EXPECT_EQ(cache.GetNgram(c.a2, c.b2).Count(), 222u);
    EXPECT_EQ(cache.GetNgram(c.a1, c.b1).Count(), 0u) << "the newer entry replaced the older one";
  }
}

TEST(CacheContainerTest, KeepsNothingElseAndNeverTouchesStreams) {
  CQxCacheContainer cache;
  CQxUnigram unigram(3, 9);
  EXPECT_EQ(cache.AddNgram(unigram), 0);
  EXPECT_EQ(cache.GetNgram(3), kQxEmptyUnigramValue);
  std::stringstream io;
  EXPECT_EQ(cache.Save(io), 0);
  // Loading from an empty stream succeeds because nothing is read.
  EXPECT_EQ(cache.Load(io), 0);
  EXPECT_TRUE(io.str().empty());
  EXPECT_EQ(cache.NextBigram().Count(), 0u);
}
