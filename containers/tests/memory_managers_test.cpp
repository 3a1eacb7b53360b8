// The memory managers: run placement of the incremental and chunk-array managers, recycling, clean-up,
// the repaired system-heap reallocation, and the pooled pointer array.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "containers/chunk_array_memory_manager.h"
#include "containers/inc_memory_manager.h"
#include "containers/os_memory_manager.h"
#include "containers/pointer_list.h"

namespace {

struct Node16 {
  void* link;
  uint64_t payload;
};

TEST(IncMemoryManager, ShortRunsAreCutFromBlocks) {
  CQxIncMemoryManager<Node16> manager;  // (5000, 10)
  Node16* first = nullptr;
  manager.Allocate(&first, 3);
  // One block of 10: runs of 3 at 0, 3, 6 and a remainder of 1 at 9; the highest run goes first.
  Node16* block = first - 6;
  Node16* second = nullptr;
  Node16* third = nullptr;
  manager.Allocate(&second, 3);
  manager.Allocate(&third, 3);
  EXPECT_EQ(second, block + 3);
  EXPECT_EQ(third, block);
  Node16* single = nullptr;
  manager.Allocate(&single, 1);
  EXPECT_EQ(single, block + 9);  // the remainder, no new block
  Node16* fourth = nullptr;
  manager.Allocate(&fourth, 3);
  EXPECT_TRUE(fourth < block || fourth >= block + 10);  // a new block
  manager.Free(second, 3);
  Node16* again = nullptr;
  manager.Allocate(&again, 3);
  EXPECT_EQ(again, second);  // last in, first out
}

TEST(IncMemoryManager, LongArraysAreRecycledUntilCleanUp) {
  CQxIncMemoryManager<Node16> manager;
  Node16* a = nullptr;
  manager.Allocate(&a, 10);
  manager.Free(a, 10);
  Node16* b = nullptr;
  manager.Allocate(&b, 10);
  EXPECT_EQ(b, a);

  Node16* small = nullptr;
  manager.Allocate(&small, 4);
  manager.Free(small, 4);
  manager.Free(b, 10);
  manager.CleanUp();
  Node16* after_small = nullptr;
  manager.Allocate(&after_small, 4);
  EXPECT_EQ(after_small, small);  // lengths below the block size keep their arrays
  manager.Free(after_small, 4);

  Node16* huge = nullptr;
  manager.Allocate(&huge, 6000);  // above the maximum: straight from and to the heap
  manager.Free(huge, 6000);
  manager.Free(nullptr, 5);  // nothing
  manager.Free(a, 0);        // nothing
}

TEST(IncMemoryManager, ZeroLengthAndReallocate) {
  CQxIncMemoryManager<Node16> manager;
  Node16* poisoned = reinterpret_cast<Node16*>(uintptr_t{0x10});
  manager.Allocate(&poisoned, 0);
  EXPECT_EQ(poisoned, nullptr);

  Node16* array = nullptr;
  manager.Reallocate(&array, 0, 1);
  ASSERT_NE(array, nullptr);
  array[0].payload = 41;
  manager.Reallocate(&array, 1, 2);
  array[1].payload = 42;
  manager.Reallocate(&array, 2, 12);
  EXPECT_EQ(array[0].payload, 41u);
  EXPECT_EQ(array[1].payload, 42u);
  manager.Reallocate(&array, 12, 1);
  EXPECT_EQ(array[0].payload, 41u);
  manager.Reallocate(&array, 1, 0);
  EXPECT_EQ(array, nullptr);
}

TEST(IncMemoryManager, RefusedHeapRaisesCode11) {
  CQxIncMemoryManager<Node16> manager;
  Node16* kept = reinterpret_cast<Node16*>(uintptr_t{0x20});
  try {
    manager.Allocate(&kept, std::numeric_limits<unsigned long>::max());
    FAIL() << "no exception";
  } catch (const CQxException& e) {
    EXPECT_EQ(e.GetErrorCode(), kQxOutOfMemory);
    EXPECT_EQ(e.GetFunctionName(), "Allocate");
    EXPECT_EQ(e.GetClassName(), "CQxIncMemoryManager");
  }
  EXPECT_EQ(kept, reinterpret_cast<Node16*>(uintptr_t{0x20}));
}

TEST(ChunkArrayMemoryManager, RunsAreSplitNeverMerged) {
  CQxChunkArrayMemoryManager<Node16> manager;
  EXPECT_EQ(manager.GetElementTotal(), 10000u);
  // The first chunk holds runs 1..140, 1..15, 1..4: the 141 runs of the first series come first.
  Node16* one = nullptr;
  manager.Allocate(&one, 1);  // LIFO: the last run of length 1 (in the 1..4 tail)
  Node16* run140 = nullptr;
  manager.Allocate(&run140, 140);
  Node16* chunk = run140 - 139 * 140 / 2;  // runs 1..139 precede it
  EXPECT_EQ(run140, chunk + 9730);
  EXPECT_EQ(one, chunk + 9990);  // after 1..140 (9870) and 1..15 (120)

  // Only list 141 and up are empty; ask for 141: a fresh chunk cut from 141.
  Node16* run141 = nullptr;
  manager.Allocate(&run141, 141);
  EXPECT_EQ(manager.GetElementTotal(), 20000u);
}

TEST(ChunkArrayMemoryManager, ShorterRequestTakesTheFrontOfALongerRun) {
  CQxChunkArrayMemoryManager<Node16> manager;
  // Drain lists 5 and 6 of the first chunk (run 5 and 6 occur twice: in 1..140 and in 1..15).
  Node16* p = nullptr;
  for (int i = 0; i < 2; ++i) manager.Allocate(&p, 5);
  for (int i = 0; i < 2; ++i) manager.Allocate(&p, 6);
  Node16* run7 = nullptr;
  manager.Allocate(&run7, 7);
  manager.Free(run7, 7);  // list 7 now starts with run7
  Node16* five = nullptr;
  manager.Allocate(&five, 5);
  EXPECT_EQ(five, run7);
  Node16* two = nullptr;
  manager.Allocate(&two, 2);
  EXPECT_EQ(two, run7 + 5);  // the last two elements went to list 2
  EXPECT_EQ(manager.GetElementTotal(), 10000u);
}

TEST(ChunkArrayMemoryManager, ReallocateAndRange) {
  CQxChunkArrayMemoryManager<Node16> manager;
  Node16* array = nullptr;
  manager.Reallocate(&array, 0, 2);
  array[0].payload = 7;
  manager.Reallocate(&array, 2, 30);
  EXPECT_EQ(array[0].payload, 7u);
  Node16* kept = array;
  EXPECT_THROW(manager.Reallocate(&array, 30, 1000), CQxException);
  EXPECT_EQ(array, kept);
  Node16* none = kept;
  manager.Allocate(&none, 0);
  EXPECT_EQ(none, nullptr);
}

TEST(OSMemoryManager, ReallocateKeepsTheBlockOnFailureAndFreesAtZero) {
  CQxOSMemoryManager<Node16> manager;
  Node16* array = nullptr;
  manager.Allocate(&array, 2);
  array[1].payload = 9;
  manager.Reallocate(&array, 2, 4);
  EXPECT_EQ(array[1].payload, 9u);
  Node16* kept = array;
  try {
    manager.Reallocate(&array, 4, std::numeric_limits<unsigned long>::max());
    FAIL() << "no exception";
  } catch (const CQxException& e) {
    EXPECT_EQ(e.GetErrorCode(), kQxOutOfMemory);
    EXPECT_EQ(e.GetFunctionName(), "Reallocate");
    EXPECT_EQ(e.GetClassName(), "CQxOSMemoryManager");
  }
  EXPECT_EQ(array, kept);
  EXPECT_EQ(array[1].payload, 9u);
  manager.Reallocate(&array, 4, 0);
  EXPECT_EQ(array, nullptr);
  manager.Allocate(&array, 0);
  EXPECT_EQ(array, nullptr);
  manager.Free(nullptr, 0);
}

struct TreeNode;

TEST(PointerList, CapacityDoublesFromEight) {
  CQxPointerList<TreeNode*> list(0);
  EXPECT_EQ(list.items, nullptr);
  std::vector<unsigned long> capacities;
  for (uintptr_t i = 1; i <= 17; ++i) {
    list.Add(reinterpret_cast<TreeNode*>(i * 16));
    if (i == 1 || i == 9 || i == 17) capacities.push_back(list.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<unsigned long>{8, 16, 32}));
  EXPECT_EQ(list.count, 17u);
  EXPECT_EQ(list.items[16], reinterpret_cast<TreeNode*>(17 * 16));
  EXPECT_EQ(list.items[0], reinterpret_cast<TreeNode*>(16));
  list.Clear();
  EXPECT_EQ(list.capacity, 0u);
  CQxPointerList<TreeNode*> preset(8);
  EXPECT_EQ(preset.capacity, 8u);
  EXPECT_NE(preset.items, nullptr);
}

}  // namespace
