// CQxChunkScalarValueList: the workhorse list of plain-byte elements. Its C-heap block grows and
// shrinks in whole chunks of a size fixed at construction: the capacity is chunk x ceil(count /
// chunk) after every change except Read (capacity = count read) and Clear(0) (block kept). Spare
// slots hold zero bytes, except after Clear(0), which leaves the old bytes. A heap that refuses a
// block raises std::bad_alloc and leaves the list as it was.
#ifndef CONTAINERS_CHUNK_SCALAR_VALUE_LIST_H
#define CONTAINERS_CHUNK_SCALAR_VALUE_LIST_H

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "containers/scalar_value_list_base.h"

template <class T>
class CQxChunkScalarValueList : public CQxScalarValueListBase<T> {
 public:
  // n all-zero elements; a chunk size of 0 becomes 1.
  explicit CQxChunkScalarValueList(unsigned long n = 0, unsigned long chunk = 1) : m_chunk(chunk == 0 ? 1 : chunk) {
    Reallocate(n);
  }
  // Takes the source's chunk size and elements.
  CQxChunkScalarValueList(const CQxChunkScalarValueList& other)
      : CQxScalarValueListBase<T>(), m_chunk(other.m_chunk) {
    Reallocate(other.m_count);
    QxMoveSlots(this->m_data, other.m_data, other.m_count);
  }
  ~CQxChunkScalarValueList() override { std::free(this->m_data); }

  // Frees the block: no elements, capacity 0.
  void Clear() override {
    std::free(this->m_data);
    this->m_data = nullptr;
    this->m_count = 0;
    m_capacity = 0;
  }
  // Capacity afterwards equals the count read.
  void Read(std::istream& in) override {
    Clear();
    if (this->ReadBlock(in, &this->m_data, &this->m_count)) m_capacity = this->m_count;
  }
  // Copies the elements; the target keeps its own chunk size.
  virtual CQxChunkScalarValueList& operator=(const CQxChunkScalarValueList& other) {
    if (&other == this) return *this;
    Reallocate(other.m_count);
    QxMoveSlots(this->m_data, other.m_data, other.m_count);
    return *this;
  }
  // Inserts n elements copied from items before pos; pos < 0 or > count appends. The items may lie
  // in this list.
  virtual void Insert(const T* items, unsigned long n, long pos) {
    if (items == nullptr || n == 0) return;
    unsigned long count = this->m_count;
    unsigned long at = (pos < 0 || static_cast<unsigned long>(pos) > count) ? count : static_cast<unsigned long>(pos);
    unsigned long grown = QxGrownCount(count, n);
    if (grown > m_capacity) {
      unsigned long capacity = QxChunkedCapacity(grown, m_chunk);
      T* block = QxScalarAllocate<T>(capacity);
      QxMoveSlots(block, this->m_data, at);
      QxMoveSlots(block + at, items, n);
      QxMoveSlots(block + at + n, this->m_data + at, count - at);
      QxZeroSlots(block, grown, capacity);
      std::free(this->m_data);
      this->m_data = block;
      m_capacity = capacity;
    } else {
      std::vector<T> aside;
      if (QxIsInside(items, n, this->m_data, m_capacity)) {
        aside.assign(items, items + n);
        items = aside.data();
      }
      QxMoveSlots(this->m_data + at + n, this->m_data + at, count - at);
      QxMoveSlots(this->m_data + at, items, n);
    }
    this->m_count = grown;
  }
  virtual void Insert(const T& item, long pos) { Insert(&item, 1, pos); }
  // Appends n elements copied from items (which may lie in this list).
  virtual void Add(const T* items, unsigned long n) {
    if (items == nullptr || n == 0) return;
    std::vector<T> aside;
    if (QxIsInside(items, n, this->m_data, m_capacity)) {
      aside.assign(items, items + n);
      items = aside.data();
    }
    unsigned long old = this->m_count;
    Reallocate(QxGrownCount(old, n));
    QxMoveSlots(this->m_data + old, items, n);
  }
  // Removes the inclusive range first..last (swapped when reversed, last clamped to the final
  // element; nothing when first is past the end). Removing everything frees the block.
  virtual void Delete(unsigned long first, unsigned long last) {
    unsigned long count = this->m_count;
    if (count == 0) return;
    if (last < first) std::swap(first, last);
    if (last >= count) last = count - 1;
    if (first >= count) return;
    unsigned long removed = last - first + 1;
    if (removed == count) {
      Clear();
      return;
    }
    unsigned long left = count - removed;
    unsigned long capacity = QxChunkedCapacity(left, m_chunk);
    if (capacity == m_capacity) {
      QxMoveSlots(this->m_data + first, this->m_data + last + 1, count - last - 1);
      QxZeroSlots(this->m_data, left, count);
    } else {
      T* block = QxScalarAllocate<T>(capacity);
      QxMoveSlots(block, this->m_data, first);
      QxMoveSlots(block + first, this->m_data + last + 1, count - last - 1);
      QxZeroSlots(block, left, capacity);
      std::free(this->m_data);
      this->m_data = block;
      m_capacity = capacity;
    }
    this->m_count = left;
  }
  // Removes element index; an index past the end removes the last element.
  virtual void Delete(unsigned long index) {
    if (index >= this->m_count && this->m_count != 0) index = this->m_count - 1;
    Delete(index, index);
  }
  // Nonzero: as Clear(). 0: the count becomes 0; the block, its capacity and its bytes stay.
  virtual void Clear(unsigned long release) {
    if (release != 0) {
      Clear();
    } else {
      this->m_count = 0;
    }
  }
  // Sets the count to m; new slots and slots cut off are zero-filled; 0 frees the block.
  virtual void Reallocate(unsigned long m) {
    unsigned long capacity = QxChunkedCapacity(m, m_chunk);
    if (capacity == 0) {
      Clear();
      return;
    }
    if (capacity == m_capacity) {
      if (m < this->m_count) QxZeroSlots(this->m_data, m, this->m_count);
    } else {
      QxScalarResize(&this->m_data, capacity);
      QxZeroSlots(this->m_data, std::min(this->m_count, m), capacity);
      m_capacity = capacity;
    }
    this->m_count = m;
  }

  void Append(const T& item) { Add(&item, 1); }
  unsigned long GetCapacity() const { return m_capacity; }
  unsigned long GetChunkSize() const { return m_chunk; }

 private:
  unsigned long m_capacity = 0;
  unsigned long m_chunk;
};

#endif  // CONTAINERS_CHUNK_SCALAR_VALUE_LIST_H
