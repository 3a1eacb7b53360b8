// CQxPointerFIFO: a first-in, first-out queue of pointers on a chunked scalar list (oldest at index
// 0). It stores pointer values only and never creates or deletes what they point to: whoever pops an
// item owns it. It takes no lock; an owner shared between threads guards it.
#ifndef CONTAINERS_POINTER_FIFO_H
#define CONTAINERS_POINTER_FIFO_H

#include <type_traits>

#include "containers/chunk_scalar_value_list.h"

template <class T>
class CQxPointerFIFO : public CQxObject {
  static_assert(std::is_pointer_v<T>, "a pointer FIFO queues pointers");

 public:
  // A chunk size of 0 becomes 1; a new queue holds no storage.
  explicit CQxPointerFIFO(unsigned long chunk = 100) : m_list(0, chunk) {}

  // Appends at the tail.
  CQxPointerFIFO& operator<<(const T& item) {
    m_list.Add(&item, 1);
    return *this;
  }
  // Pops the head into item; on an empty queue item becomes null.
  CQxPointerFIFO& operator>>(T& item) {
    if (m_list.Length() == 0) {
      item = nullptr;
      return *this;
    }
    item = m_list.Get(0);
    m_list.Delete(0);
    return *this;
  }
  unsigned long Length() const { return m_list.Length(); }
  // Empties the queue and frees its storage; the pointed-to objects stay alive.
  void Clear() { m_list.Clear(); }

 protected:
  CQxChunkScalarValueList<T> m_list;
};

#endif  // CONTAINERS_POINTER_FIFO_H
