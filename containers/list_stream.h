// Reading side of the list stream format: a u32 little-endian count, then the elements in index
// order (scalar lists: one raw block; value lists: each element's own stream form). No header, no
// terminator. Readers check the count against what the stream can still deliver before they
// allocate, and grow their storage only as elements arrive; a count the stream cannot back, or a
// stream that ends inside the elements, sets failbit and yields no elements at all.
#ifndef CONTAINERS_LIST_STREAM_H
#define CONTAINERS_LIST_STREAM_H

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <memory>

#include "containers/list_storage.h"
#include "platform/basalk/stream_io.h"

// Elements read per step before the storage is grown again (geometric growth from here).
inline constexpr unsigned long kQxListReadStep = 4096;

// Slots to hold after have of count elements arrived: doubling from kQxListReadStep, at most count.
inline unsigned long QxNextReadSlots(unsigned long have, unsigned long count) {
  unsigned long next = have < kQxListReadStep ? kQxListReadStep : (have > count / 2 ? count : have * 2);
  return std::min(next, count);
}

// Reads the count of a list block. min_element_bytes is the smallest stream form of one element
// (sizeof(T) for scalar lists, 1 for value lists: every element form is at least one byte).
// False with failbit set when the count is absent or the stream cannot hold that many elements.
inline bool QxReadListCount(std::istream& in, std::size_t min_element_bytes, unsigned long* count) {
  uint32_t n = 0;
  if (!QxReadCount(in, UINT32_MAX, min_element_bytes, &n)) return false;
  *count = n;
  return true;
}

// Reads count raw elements into a new C-heap block of exactly count slots (null for 0).
// On a short stream or a refused block: null, failbit set.
template <class T>
T* QxReadScalarElements(std::istream& in, unsigned long count) {
  T* block = nullptr;
  unsigned long have = 0;
  try {
    while (have < count) {
      unsigned long next = QxNextReadSlots(have, count);
      QxScalarResize(&block, next);
      if (!QxReadRaw(in, block + have, static_cast<std::size_t>(next - have) * sizeof(T))) {
        std::free(block);
        return nullptr;
      }
      have = next;
    }
  } catch (const std::bad_alloc&) {
    std::free(block);
    in.setstate(std::ios::failbit);
    return nullptr;
  }
  return block;
}

// Reads count elements with T's operator>> into a new array of exactly count default-constructed
// elements (null for 0). On a failed stream: null, failbit set. Only T's default constructor,
// assignment and operator>> are used. An allocation failure propagates as std::bad_alloc.
template <class T>
QxElementArray<T> QxReadValueElements(std::istream& in, unsigned long count) {
  QxElementArray<T> elements;
  unsigned long slots = 0;
  for (unsigned long i = 0; i < count; ++i) {
    if (i == slots) {
      slots = QxNextReadSlots(slots, count);
      QxElementArray<T> grown = QxNewElements<T>(slots);
      for (unsigned long k = 0; k < i; ++k) grown[k] = std::move(elements[k]);
      elements = std::move(grown);
    }
    in >> elements[i];
    if (!in) return nullptr;
  }
  return elements;
}

#endif  // CONTAINERS_LIST_STREAM_H
