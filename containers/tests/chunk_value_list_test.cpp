// The chunked value list: capacity in whole chunks, stale slots that keep their values, the chunk
// size that can change later, and every element destroyed exactly once.
#include <gtest/gtest.h>

#include <functional>

#include "containers/chunk_value_list.h"
#include "containers/tests/test_support.h"

namespace {

using ChunkList = CQxChunkValueList<Tracked>;

class ChunkValueList : public ::testing::Test {
 protected:
  // TearDown runs after the test body's lists have gone out of scope, so elements in stale slots
  // must be destroyed by then too. Nothing here resets the counters, so a leak in one test can
  // also show up in later ones.
  void TearDown() override {
    EXPECT_EQ(Tracked::s_live, 0);
    EXPECT_EQ(Tracked::s_bad_destructions, 0);
  }
};

// Appends 1 to count behind whatever the list already holds. The temporaries are Tracked objects
// as well and take part in the live count.
void Fill(ChunkList* list, unsigned long count) {
  for (unsigned long i = 1; i <= count; ++i) list->Append(Tracked(static_cast<int>(i)));
}

TEST_F(ChunkValueList, CapacityFollowsTheChunks) {
  // The expected capacity tells apart operations that fit the block to the count from those that
  // leave it alone. Delete and RemoveAll give storage back, while Clear(0) keeps all 4 slots.
  // Assigning a shorter list also keeps the target's 8 slots, although one chunk of 4 would hold
  // the single element.
  const struct {
    const char* name;
    unsigned long chunk, start;
    std::function<void(ChunkList*)> op;
    std::vector<int> want;
    unsigned long capacity;
  } kCases[] = {
      {"add a 9th grows to 12", 4, 8, [](ChunkList* l) { l->Append(Tracked(9)); }, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 12},
      {"add then delete shrinks to 8", 4, 8, [](ChunkList* l) {
         // The ninth element takes the capacity from 8 to 12; deleting one leaves eight, which fit
         // two chunks again.
         l->Append(Tracked(9));
         l->Delete(0);
       }, {2, 3, 4, 5, 6, 7, 8, 9}, 8},
      {"insert in place", 4, 6, [](ChunkList* l) { l->Insert(Tracked(70), 2); }, {1, 2, 70, 3, 4, 5, 6}, 8},
      {"insert null", 4, 0, [](ChunkList* l) { l->Insert(nullptr, 1, 0); }, {}, 0},
      {"insert zero items", 4, 2, [](ChunkList* l) { l->Insert(&l->Get(0u), 0, 0), l->Insert(nullptr, 0, 0); },
       {1, 2}, 4},
      {"insert own elements in place", 8, 3, [](ChunkList* l) { l->Insert(*l, 2, 1); }, {1, 1, 2, 2, 3}, 8},
      {"insert own elements growing", 4, 3, [](ChunkList* l) { l->Insert(*l, 3, -1); }, {1, 2, 3, 1, 2, 3}, 8},
      {"delete the only element", 4, 1, [](ChunkList* l) { l->Delete(0); }, {}, 0},
      {"delete past the end", 4, 3, [](ChunkList* l) { l->Delete(99); }, {1, 2}, 4},
      {"delete on empty", 4, 0, [](ChunkList* l) { l->Delete(0); }, {}, 0},
      {"chunk 1 shrinks on every delete", 1, 3, [](ChunkList* l) { l->Delete(1); }, {1, 3}, 2},
      {"reallocate to 0", 4, 3, [](ChunkList* l) { l->Reallocate(0); }, {}, 0},
      {"reallocate over a chunk", 4, 3, [](ChunkList* l) { l->Reallocate(5); }, {1, 2, 3, 0, 0}, 8},
      {"clear", 4, 3, [](ChunkList* l) { l->Clear(); }, {}, 0},
      {"clear with release", 4, 3, [](ChunkList* l) { l->Clear(1); }, {}, 0},
      {"clear without release", 4, 3, [](ChunkList* l) { l->Clear(0); }, {}, 4},
      {"remove all", 4, 3, [](ChunkList* l) { l->RemoveAll(); }, {}, 0},
      {"self-assignment", 4, 3, [](ChunkList* l) { *l = *l; }, {1, 2, 3}, 4},
      {"assign longer grows with own chunk", 3, 1, [](ChunkList* l) {
         // The source's chunk size of 10 must not carry over: four elements in the target's chunks
         // of 3 give capacity 6, not 10.
         ChunkList longer(0, 10);
         Fill(&longer, 4);
         *l = longer;
       }, {1, 2, 3, 4}, 6},
      {"assign shorter keeps the storage", 4, 7, [](ChunkList* l) {
         ChunkList shorter;
         Fill(&shorter, 1);
         *l = shorter;
       }, {1}, 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChunkList list(0, c.chunk);
    Fill(&list, c.start);
    c.op(&list);
    EXPECT_EQ(Values(list), c.want);
    EXPECT_EQ(list.GetCapacity(), c.capacity);
    // The pointer must be null exactly when there is no capacity, so a list that gave up its block
    // may not keep a dangling address.
    EXPECT_EQ(Data(list) == nullptr, list.GetCapacity() == 0);
  }
}

TEST_F(ChunkValueList, StaleSlotsKeepTheirValues) {
  ChunkList list(0, 4);
  Fill(&list, 3);
  list.Delete(2);
  // Delete(2) drops the count to 2 but stays within the block of 4, so raising the count to 3
  // brings the old value 3 back instead of a default element. Code that grows a list this way must
  // set the regained elements itself.
  list.Reallocate(3);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));

  list.Clear(0);
  const Tracked* block = Data(list);
  list.Append(Tracked(8));
  EXPECT_EQ(Data(list), block);  // within the kept capacity: no new storage
  // The append overwrote slot 0 alone; slot 1 still holds its value from before Clear(0).
  EXPECT_EQ(Data(list)[1].Value(), 2);
}

TEST_F(ChunkValueList, Constructors) {
  ChunkList five(5, 4);
  EXPECT_EQ(Values(five), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(five.GetCapacity(), 8u);
  ChunkList none(0, 0);
  EXPECT_EQ(none.GetChunkSize(), 1u);
  EXPECT_EQ(Data(none), nullptr);
  ChunkList source(0, 3);
  Fill(&source, 4);
  ChunkList copy(source);
  EXPECT_EQ(copy.GetChunkSize(), 3u);
  EXPECT_EQ(copy.GetCapacity(), 6u);
  EXPECT_EQ(copy == source, 1);
  // Changing the source afterwards shows that the copy owns separate elements.
  source.Get(0) = Tracked(50);
  EXPECT_EQ(copy.Get(0).Value(), 1);
}

TEST_F(ChunkValueList, SetChunkSizeActsAtTheNextReallocation) {
  ChunkList list(0, 4);
  Fill(&list, 5);
  // Zero is refused with a return of 0 and the old chunk size stays; an accepted size returns 1
  // and leaves the present block untouched.
  EXPECT_EQ(list.SetChunkSize(0), 0u);
  EXPECT_EQ(list.GetChunkSize(), 4u);
  EXPECT_EQ(list.SetChunkSize(10), 1u);
  EXPECT_EQ(list.GetCapacity(), 8u);
  // The list goes from five elements to four, yet the block grows from 8 to 10 slots: Delete
  // reallocates when the computed capacity differs from the present one, in either direction.
  list.Delete(0);  // chunks(4) = 10 differs from 8
  EXPECT_EQ(list.GetCapacity(), 10u);
}

TEST_F(ChunkValueList, ReadSetsCapacityToTheCount) {
  ChunkList seven(0, 2);
  Fill(&seven, 7);
  std::stringstream io;
  io << seven;
  ChunkList list(0, 5);
  io >> list;
  ASSERT_TRUE(io);
  EXPECT_EQ(list.GetCapacity(), 7u);
  // The read left exactly 7 slots although the chunk size is 5. Six elements need two chunks, so
  // this delete also enlarges the block, to 10.
  list.Delete(6);
  EXPECT_EQ(list.GetCapacity(), 10u);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ChunkValueList, CapacityAndChunkAreNotWritten) {
  // Equal contents sit in different blocks here, 3 slots against 7, and neither the stream image
  // nor the comparison may show it.
  ChunkList a(0, 1), b(0, 7);
  Fill(&a, 3);
  Fill(&b, 3);
  EXPECT_EQ(Image(a), Image(b));
  EXPECT_EQ(a == b, 1);
}

}  // namespace
