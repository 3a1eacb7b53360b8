// Storage helpers shared by the list templates: the chunk arithmetic and the C-heap blocks of the
// scalar lists. A heap that refuses a block raises std::bad_alloc and leaves the caller's block as it
// was, so a list never writes through a null block.
#ifndef CONTAINERS_LIST_STORAGE_H
#define CONTAINERS_LIST_STORAGE_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// chunk x ceil(m / chunk); chunk is never 0. A result beyond 32 bits cannot be a list's capacity.
inline unsigned long QxChunkedCapacity(unsigned long m, unsigned long chunk) {
  uint64_t slots = (static_cast<uint64_t>(m) + chunk - 1) / chunk * chunk;
  if (slots > 0xFFFFFFFFull) throw std::bad_alloc();
  return static_cast<unsigned long>(slots);
}

// count + n as a 32-bit count.
inline unsigned long QxGrownCount(unsigned long count, unsigned long n) {
  if (n > 0xFFFFFFFFul - count) throw std::bad_alloc();
  return count + n;
}

// A C-heap block of n > 0 elements; contents undefined.
template <class T>
T* QxScalarAllocate(unsigned long n) {
  void* block = std::malloc(static_cast<std::size_t>(n) * sizeof(T));
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<T*>(block);
}

// Resizes *block to n > 0 elements, in place when the heap allows; *block is unchanged on failure.
template <class T>
void QxScalarResize(T** block, unsigned long n) {
  void* grown = std::realloc(*block, static_cast<std::size_t>(n) * sizeof(T));
  if (grown == nullptr) throw std::bad_alloc();
  *block = static_cast<T*>(grown);
}

// Block copy of n elements (memmove: the ranges may overlap); nothing for n = 0.
template <class T>
void QxMoveSlots(T* to, const T* from, unsigned long n) {
  if (n != 0) std::memmove(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(T));
}

template <class T>
void QxZeroSlots(T* block, unsigned long from, unsigned long to) {
  if (to > from) std::memset(static_cast<void*>(block + from), 0, (to - from) * sizeof(T));
}

// Whether [items, items + n) lies inside [block, block + slots): such a source may move while a list
// grows, so the lists copy it aside first.
template <class T>
bool QxIsInside(const T* items, unsigned long n, const T* block, unsigned long slots) {
  auto p = reinterpret_cast<uintptr_t>(items), b = reinterpret_cast<uintptr_t>(block);
  return block != nullptr && p + n * sizeof(T) > b && p < b + slots * sizeof(T);
}

// Element arrays of the value lists: global array new and delete, also for element types with class
// allocation functions of their own (CQxObject's serve only for list objects themselves).
template <class T>
struct QxGlobalArrayDelete {
  void operator()(T* p) const { ::delete[] p; }
};
template <class T>
using QxElementArray = std::unique_ptr<T[], QxGlobalArrayDelete<T>>;

// n default-constructed elements (n > 0); std::bad_alloc when the heap refuses.
template <class T>
QxElementArray<T> QxNewElements(unsigned long n) {
  return QxElementArray<T>(::new T[n]);
}

#endif  // CONTAINERS_LIST_STORAGE_H
