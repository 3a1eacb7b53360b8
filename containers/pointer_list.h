// CQxPointerList: the pooled pointer array of the word-hypothesis tree. Its entries come from one
// incremental manager shared by all lists of the element type (built on first use with maximum
// length 1024 and block size 8, living to the end of the program); the capacity doubles from 8.
// The holder reads items and count directly. Not locked itself; only the shared manager is.
#ifndef CONTAINERS_POINTER_LIST_H
#define CONTAINERS_POINTER_LIST_H

#include <cstring>
#include <type_traits>

#include "containers/inc_memory_manager.h"

template <class TPtr>
class CQxPointerList {
  static_assert(std::is_pointer_v<TPtr>, "a pointer list holds pointers");

 public:
  explicit CQxPointerList(unsigned long initial_capacity) {
    SharedManager().Allocate(&items, initial_capacity);
    capacity = initial_capacity;
  }
  ~CQxPointerList() { Clear(); }
  CQxPointerList(const CQxPointerList&) = delete;
  CQxPointerList& operator=(const CQxPointerList&) = delete;

  // Gives the entries back: no items, count and capacity 0.
  void Clear() {
    if (items != nullptr) SharedManager().Free(items, capacity);
    items = nullptr;
    count = 0;
    capacity = 0;
  }
  // Appends p, doubling the capacity (8 when it was 0) when full.
  void Add(TPtr p) {
    if (count == capacity) {
      unsigned long grown = capacity + (capacity == 0 ? 8 : capacity);
      SharedManager().Reallocate(&items, capacity, grown);
      capacity = grown;
    }
    items[count++] = p;
  }

  static CQxIncMemoryManager<TPtr>& SharedManager() {
    static CQxIncMemoryManager<TPtr> manager(1024, 8);
    return manager;
  }

  TPtr* items = nullptr;
  unsigned long count = 0;
  unsigned long capacity = 0;
};

#endif  // CONTAINERS_POINTER_LIST_H
