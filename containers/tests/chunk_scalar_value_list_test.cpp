// The chunked scalar list: capacity in whole chunks after every change, zero-filled spare slots,
// range deletes, Clear that keeps the block, and the untyped pointer list built on it.
#include <gtest/gtest.h>

#include <functional>

#include "containers/chunk_scalar_value_list.h"
#include "containers/tests/test_support.h"
#include "containers/void_ptr_list.h"

namespace {

using ChunkScalarList = CQxChunkScalarValueList<unsigned short>;

// Slot i of the result holds i + 1, so an expected list shows directly which positions an
// operation removed or moved. The capacity is whatever the appends left: Make(4, 5) gives 1 to 5
// in 8 slots.
ChunkScalarList Make(unsigned long chunk, unsigned long count) {
  ChunkScalarList list(0, chunk);
  for (unsigned long i = 1; i <= count; ++i) list.Append(static_cast<unsigned short>(i));
  return list;
}

// The spare slots behind the count must hold zero bytes.
bool SpareSlotsAreZero(const ChunkScalarList& list) {
  // Reading beyond Length() is valid here because the loop stops at GetCapacity(). With no block,
  // both are 0 and the null pointer is not touched.
  const unsigned short* data = Data(list);
  for (unsigned long i = list.Length(); i < list.GetCapacity(); ++i) {
    if (data[i] != 0) return false;
  }
  return true;
}

TEST(ChunkScalarValueList, CapacityFollowsTheChunks) {
  const unsigned short kTwo[] = {50, 60};
  // Several rows pin how odd arguments are treated. Range bounds may come swapped: 7..2 removes
  // indices 2 to 7, so 10 elements become 1, 2, 9, 10 in one chunk. An end past the list is
  // clamped, and a range wholly past the end changes nothing, while a single Delete past the end
  // takes the last element. The rows that insert own elements use the list as its own source,
  // which must stay readable while the elements move or the block grows.
  const struct {
    const char* name;
    unsigned long chunk, start;
    // A std::function holds both the plain lambdas and those that capture kTwo by reference; kTwo
    // lives until the loop below has run them.
    std::function<void(ChunkScalarList*)> op;
    std::vector<long long> want;
    unsigned long capacity;
  } kCases[] = {
      {"append a 5th grows to 8", 4, 4, [](ChunkScalarList* l) { l->Append(5); }, {1, 2, 3, 4, 5}, 8},
      {"delete back to 4 shrinks to 4", 4, 5, [](ChunkScalarList* l) { l->Delete(4); }, {1, 2, 3, 4}, 4},
      {"range delete 7..2", 4, 10, [](ChunkScalarList* l) { l->Delete(7, 2); }, {1, 2, 9, 10}, 4},
      {"range delete 3..100", 4, 10, [](ChunkScalarList* l) { l->Delete(3, 100); }, {1, 2, 3}, 4},
      {"range delete past the end", 4, 10, [](ChunkScalarList* l) { l->Delete(12, 15); },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 12},
      {"delete in place keeps the block", 4, 7, [](ChunkScalarList* l) { l->Delete(1); }, {1, 3, 4, 5, 6, 7}, 8},
      {"delete everything frees", 4, 6, [](ChunkScalarList* l) { l->Delete(0, 5); }, {}, 0},
      {"delete past the end removes the last", 4, 3, [](ChunkScalarList* l) { l->Delete(9); }, {1, 2}, 4},
      {"delete on empty", 4, 0, [](ChunkScalarList* l) { l->Delete(0); }, {}, 0},
      {"insert at -3 appends", 4, 2, [](ChunkScalarList* l) { l->Insert(9, -3); }, {1, 2, 9}, 4},
      {"insert in place", 4, 2, [&](ChunkScalarList* l) { l->Insert(kTwo, 2, 1); }, {1, 50, 60, 2}, 4},
      {"insert that grows", 4, 3, [&](ChunkScalarList* l) { l->Insert(kTwo, 2, 0); }, {50, 60, 1, 2, 3}, 8},
      {"insert own elements in place", 8, 3, [](ChunkScalarList* l) { l->Insert(*l, 2, 1); }, {1, 1, 2, 2, 3}, 8},
      {"insert own elements growing", 4, 3, [](ChunkScalarList* l) { l->Insert(*l, 3, 3); }, {1, 2, 3, 1, 2, 3}, 8},
      {"add own elements", 4, 4, [](ChunkScalarList* l) { l->Add(*l, 4); }, {1, 2, 3, 4, 1, 2, 3, 4}, 8},
      {"insert null", 4, 2, [](ChunkScalarList* l) { l->Insert(nullptr, 1, 0); }, {1, 2}, 4},
      {"reallocate up", 4, 2, [](ChunkScalarList* l) { l->Reallocate(6); }, {1, 2, 0, 0, 0, 0}, 8},
      {"reallocate down in the block", 4, 4, [](ChunkScalarList* l) { l->Reallocate(1); }, {1}, 4},
      {"reallocate to 0 frees", 4, 4, [](ChunkScalarList* l) { l->Reallocate(0); }, {}, 0},
      {"clear", 4, 5, [](ChunkScalarList* l) { l->Clear(); }, {}, 0},
      {"clear with release", 4, 5, [](ChunkScalarList* l) { l->Clear(1); }, {}, 0},
      {"assignment keeps the target chunk", 3, 1, [](ChunkScalarList* l) { *l = Make(10, 4); }, {1, 2, 3, 4}, 6},
      {"self-assignment", 4, 3, [](ChunkScalarList* l) { *l = *l; }, {1, 2, 3}, 4},
      {"chunk size 1", 1, 3, [](ChunkScalarList* l) { l->Delete(0); }, {2, 3}, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh list per row keeps one operation's leftovers out of the next.
    ChunkScalarList list = Make(c.chunk, c.start);
    c.op(&list);
    EXPECT_EQ(Scalars(list), c.want);
    EXPECT_EQ(list.GetCapacity(), c.capacity);
    // Both sides are truth values: the data pointer must be null exactly when the capacity is 0.
    EXPECT_EQ(Data(list) == nullptr, list.GetCapacity() == 0);
    // This matters most where a block is kept: Reallocate(1) on four elements leaves capacity 4,
    // and slots 1 to 3, which held 2, 3 and 4, must have been wiped.
    EXPECT_TRUE(SpareSlotsAreZero(list));
  }
}

TEST(ChunkScalarValueList, Constructors) {
  // The arguments are length and chunk size: five zero elements need two chunks of 4, so 8 slots.
  ChunkScalarList five(5, 4);
  EXPECT_EQ(Scalars(five), (std::vector<long long>{0, 0, 0, 0, 0}));
  EXPECT_EQ(five.GetCapacity(), 8u);
  EXPECT_TRUE(SpareSlotsAreZero(five));
  // A chunk size of 0 is raised to 1, and a length of 0 allocates no block.
  ChunkScalarList none(0, 0);
  EXPECT_EQ(none.GetChunkSize(), 1u);
  EXPECT_EQ(none.GetCapacity(), 0u);
  EXPECT_EQ(Data(none), nullptr);
  ChunkScalarList source = Make(4, 5);
  // Copy construction takes over the source's chunk size, whereas assignment keeps the target's,
  // as the table above shows.
  ChunkScalarList copy(source);
  EXPECT_EQ(copy.GetChunkSize(), 4u);
  EXPECT_EQ(copy.GetCapacity(), 8u);
  EXPECT_EQ(copy == source, 1);
}

TEST(ChunkScalarValueList, ClearZeroKeepsTheBlockForReuse) {
  ChunkScalarList list = Make(4, 7);
  const unsigned short* block = Data(list);
  list.Clear(0);
  EXPECT_EQ(list.Length(), 0u);
  EXPECT_EQ(list.GetCapacity(), 8u);
  EXPECT_EQ(Data(list), block);
  // Clear(0) is the exception to the zeroed spare slots: index 3 still holds the 4 that Make put
  // there.
  EXPECT_EQ(Data(list)[3], 4);  // old bytes stay

  // One element would fit in a single chunk of 4, yet Insert stays in the kept block of 8.
  list.Insert(9, 0);
  EXPECT_EQ(Data(list), block);
  EXPECT_EQ(Scalars(list), (std::vector<long long>{9}));

  const unsigned short six[] = {1, 2, 3, 4, 5, 6};
  ChunkScalarList keep = Make(4, 7);
  keep.Clear(0);
  keep.Add(six, 6);
  EXPECT_EQ(keep.GetCapacity(), 8u);
  ChunkScalarList shrink = Make(4, 7);
  shrink.Clear(0);
  // Add fits the capacity to the new count even after Clear(0): six elements need 8 slots and keep
  // 8, two need 4 and shrink the block.
  shrink.Add(six, 2);
  EXPECT_EQ(shrink.GetCapacity(), 4u);
  EXPECT_EQ(Scalars(shrink), (std::vector<long long>{1, 2}));
}

TEST(ChunkScalarValueList, ReadSetsCapacityToTheCount) {
  // The bytes are a little-endian 32-bit count of 5 followed by five 16-bit values.
  std::istringstream in(Bytes({5, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0}));
  ChunkScalarList list(0, 4);
  in >> list;
  ASSERT_TRUE(in);
  EXPECT_EQ(list.GetCapacity(), 5u);
  // After a read the capacity need not be a multiple of the chunk size; the next append restores
  // that, as six elements take two chunks of 4.
  list.Append(6);
  EXPECT_EQ(list.GetCapacity(), 8u);
  EXPECT_EQ(Scalars(list), (std::vector<long long>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(SpareSlotsAreZero(list));
}

TEST(VoidPtrList, ChunkedListOfPointerValues) {
  int a = 0, b = 0;
  CQxVoidPtrList list(3, 2);
  EXPECT_EQ(list.Length(), 3u);
  EXPECT_EQ(list.GetCapacity(), 4u);
  EXPECT_EQ(list.Get(2), nullptr);
  // Get returns a reference, so an element can be assigned through it. The constructor's three
  // elements start as null.
  list.Get(0) = &a;
  list.Append(&b);
  CQxVoidPtrList copy(list);
  EXPECT_EQ(copy.GetChunkSize(), 2u);
  EXPECT_EQ(copy == list, 1);
  CQxVoidPtrList assigned(0, 5);
  // The values are taken over but the chunk size of 5 stays, unlike the copy above, which took the
  // source's 2.
  assigned = list;
  EXPECT_EQ(assigned.Get(3), &b);
  EXPECT_EQ(assigned.GetChunkSize(), 5u);
}

}  // namespace
