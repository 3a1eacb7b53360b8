// The pointer FIFO: order, storage released as it drains, pointees never touched.
#include <gtest/gtest.h>

#include "containers/pointer_fifo.h"

namespace {

// Exposes the queue's list, as a derived FIFO may use it.
class InspectableFifo : public CQxPointerFIFO<int*> {
 public:
  using CQxPointerFIFO<int*>::CQxPointerFIFO;
  unsigned long Capacity() const { return m_list.GetCapacity(); }
  unsigned long Chunk() const { return m_list.GetChunkSize(); }
  void PushFront(int* p) { m_list.Insert(p, 0); }
};

TEST(PointerFifo, FirstInFirstOut) {
  int a = 1, b = 2, c = 3;
  InspectableFifo fifo;
  EXPECT_EQ(fifo.Capacity(), 0u);
  fifo << &a << &b;
  fifo << &c;
  EXPECT_EQ(fifo.Capacity(), 100u);
  const int* want[] = {&a, &b, &c};
  for (unsigned long i = 0; i < 3; ++i) {
    EXPECT_EQ(fifo.Length(), 3 - i);
    int* got = nullptr;
    fifo >> got;
    EXPECT_EQ(got, want[i]);
  }
  EXPECT_EQ(fifo.Length(), 0u);
  EXPECT_EQ(fifo.Capacity(), 0u);  // the last pop frees the block
  int* poisoned = &a;
  fifo >> poisoned;
  EXPECT_EQ(poisoned, nullptr);
}

TEST(PointerFifo, PushFrontAndClear) {
  int* heap_item = new int(7);
  int other = 0;
  InspectableFifo fifo(0);
  EXPECT_EQ(fifo.Chunk(), 1u);
  fifo << &other;
  fifo.PushFront(heap_item);
  int* got = nullptr;
  fifo >> got;
  EXPECT_EQ(got, heap_item);
  fifo << heap_item;
  fifo.Clear();
  EXPECT_EQ(fifo.Length(), 0u);
  EXPECT_EQ(fifo.Capacity(), 0u);
  EXPECT_EQ(*heap_item, 7);  // still alive: the queue owns nothing
  delete heap_item;
}

}  // namespace
