// The value FIFO: order, chained pushes, clearing and the chunk size 0, against std::deque as oracle.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "audio/core/value_fifo.h"

namespace {

TEST(ValueFifoTest, RandomPushesAndPopsMatchADeque) {
  for (unsigned long chunk : {0ul, 1ul, 3ul, 100ul}) {
    SCOPED_TRACE(chunk);
    CQxValueFIFO<unsigned long> fifo(chunk);
    std::deque<unsigned long> oracle;
    // The fixed seed gives each chunk size the same run of pushes and pops, so a failure repeats.
    std::mt19937 random(7);
    for (int step = 0; step < 2000; ++step) {
      // Two draws in three push, so the queue grows by about one value every three steps; an empty
      // oracle forces a push, so neither queue is popped while empty.
      if (random() % 3 != 0 || oracle.empty()) {
        const unsigned long value = random();
        fifo << value;
        oracle.push_back(value);
      } else {
        unsigned long got = 0xdeadbeef;
        fifo >> got;
        EXPECT_EQ(got, oracle.front());
        oracle.pop_front();
      }
      ASSERT_EQ(fifo.Length(), oracle.size());
      // Clears about 333 queued values midway; the remaining 999 steps then check that the cleared
      // FIFO still works.
      if (step == 1000) {
        fifo.Clear();
        oracle.clear();
        EXPECT_EQ(fifo.Length(), 0u);
      }
    }
  }
}

TEST(ValueFifoTest, ChainedPushesQueueLeftFirst) {
  CQxValueFIFO<unsigned long> fifo;
  EXPECT_EQ(fifo.Length(), 0u);
  // << groups from the left, so 4 goes in before 9 and must come out first.
  fifo << 4ul << 9ul;
  unsigned long first = 0, second = 0;
  fifo >> first >> second;
  EXPECT_EQ(first, 4u);
  EXPECT_EQ(second, 9u);
  EXPECT_EQ(fifo.Length(), 0u);
  fifo << 5ul;  // refilling an emptied FIFO
  fifo >> first;
  EXPECT_EQ(first, 5u);
}

}  // namespace
