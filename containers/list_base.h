// CQxListBase: the root of every list template. It holds the element array and the 32-bit count and
// gives clamped indexed access; it never allocates or frees (the concrete list owns the storage).
// Counts and indices are unsigned long, positions long: both 32-bit on the Windows x64 target.
#ifndef CONTAINERS_LIST_BASE_H
#define CONTAINERS_LIST_BASE_H

#include "platform/basalk/object.h"

static_assert(sizeof(unsigned long) == 4 && sizeof(long) == 4, "lists count in 32-bit units");

template <class T>
class CQxListBase : public CQxObject {
 public:
  CQxListBase() = default;
  // Copying is defined by the concrete lists; two lists never share one storage.
  CQxListBase(const CQxListBase&) = delete;
  CQxListBase& operator=(const CQxListBase&) = delete;
  ~CQxListBase() override = default;

  virtual unsigned long Length() const { return m_count; }
  // A negative index is taken as 0; then as Get.
  virtual T& operator[](long index) { return Get(index < 0 ? 0 : static_cast<unsigned long>(index)); }
  virtual const T& operator[](long index) const {
    return Get(index < 0 ? 0 : static_cast<unsigned long>(index));
  }
  // An index at or past the count gives the last element. On an empty list the result is the
  // first slot of kept storage or, without storage, a default element of this thread that belongs
  // to no list (callers test Length() first; writes to it are lost).
  virtual T& Get(unsigned long index) { return Slot(index); }
  virtual const T& Get(unsigned long index) const { return const_cast<CQxListBase*>(this)->Slot(index); }
  // The element array for bulk access; valid until the next operation that changes the storage.
  virtual operator const T*() const { return m_data; }
  virtual operator T*() { return m_data; }

 protected:
  T* m_data = nullptr;
  unsigned long m_count = 0;

 private:
  T& Slot(unsigned long index) {
    if (index < m_count) return m_data[index];
    if (m_count != 0) return m_data[m_count - 1];
    if (m_data != nullptr) return m_data[0];
    thread_local T none{};
    none = T{};
    return none;
  }
};

#endif  // CONTAINERS_LIST_BASE_H
