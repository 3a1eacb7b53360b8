// CQxScalarValueList: the exact-size list of plain-byte elements. Its C-heap block always holds
// exactly Length() elements (none when empty), so every insert or delete builds a block of the new
// size; for lists built once or changed rarely. Positions out of range append; indices past the end
// mean the last element. A heap that refuses a block raises std::bad_alloc, the list unchanged.
#ifndef CONTAINERS_SCALAR_VALUE_LIST_H
#define CONTAINERS_SCALAR_VALUE_LIST_H

#include <cstdlib>
#include <cstring>
#include <vector>

#include "containers/scalar_value_list_base.h"

template <class T>
class CQxScalarValueList : public CQxScalarValueListBase<T> {
 public:
  CQxScalarValueList() = default;
  // n all-zero elements.
  explicit CQxScalarValueList(unsigned long n) { Reallocate(n); }
  CQxScalarValueList(const CQxScalarValueList& other) : CQxScalarValueListBase<T>() { *this = other; }
  ~CQxScalarValueList() override { std::free(this->m_data); }

  void Clear() override {
    std::free(this->m_data);
    this->m_data = nullptr;
    this->m_count = 0;
  }
  void Read(std::istream& in) override {
    Clear();
    this->ReadBlock(in, &this->m_data, &this->m_count);
  }
  virtual CQxScalarValueList& operator=(const CQxScalarValueList& other) {
    if (&other == this) return *this;
    Reallocate(other.m_count);
    if (other.m_count != 0) QxMoveSlots(this->m_data, other.m_data, other.m_count);
    return *this;
  }
  // Inserts n elements copied from items before pos; pos < 0 or > count appends.
  virtual void Insert(const T* items, unsigned long n, long pos) {
    if (items == nullptr || n == 0) return;
    unsigned long at = (pos < 0 || static_cast<unsigned long>(pos) > this->m_count) ? this->m_count
                                                                                    : static_cast<unsigned long>(pos);
    T* block = QxScalarAllocate<T>(QxGrownCount(this->m_count, n));
    QxMoveSlots(block, this->m_data, at);
    QxMoveSlots(block + at, items, n);
    QxMoveSlots(block + at + n, this->m_data + at, (this->m_count - at));
    std::free(this->m_data);
    this->m_data = block;
    this->m_count += n;
  }
  virtual void Insert(const T& item, long pos) { Insert(&item, 1, pos); }
  // Appends n elements copied from items (which may lie in this list).
  virtual void Add(const T* items, unsigned long n) {
    if (items == nullptr || n == 0) return;
    std::vector<T> aside;
    if (QxIsInside(items, n, this->m_data, this->m_count)) {
      aside.assign(items, items + n);
      items = aside.data();
    }
    unsigned long old = this->m_count;
    QxScalarResize(&this->m_data, QxGrownCount(old, n));
    QxMoveSlots(this->m_data + old, items, n);
    this->m_count = old + n;
  }
  // Removes element index (past the end: the last one); nothing on an empty list.
  virtual void Delete(unsigned long index) {
    if (this->m_count == 0) return;
    if (this->m_count == 1) {
      Clear();
      return;
    }
    if (index >= this->m_count) index = this->m_count - 1;
    T* block = QxScalarAllocate<T>(this->m_count - 1);
    QxMoveSlots(block, this->m_data, index);
    QxMoveSlots(block + index, this->m_data + index + 1, (this->m_count - index - 1));
    std::free(this->m_data);
    this->m_data = block;
    --this->m_count;
  }
  // Sets the count to n: keeps the first min(count, n) elements, new ones all-zero; 0 frees.
  virtual void Reallocate(unsigned long n) {
    if (n == 0) {
      Clear();
      return;
    }
    QxScalarResize(&this->m_data, n);
    if (n > this->m_count) QxZeroSlots(this->m_data, this->m_count, n);
    this->m_count = n;
  }
};

#endif  // CONTAINERS_SCALAR_VALUE_LIST_H
