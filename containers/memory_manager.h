// CQxMemoryManager: the interface of the allocators for the small growing arrays of the recognizer's
// trees. A manager hands out raw arrays of n elements of T (no constructor or destructor runs; the
// contents of a new array are undefined) and takes them back with the same n: managers do not record
// lengths. An array of length 0 is null. Exhausted memory raises CQxSeriousException, code 11.
#ifndef CONTAINERS_MEMORY_MANAGER_H
#define CONTAINERS_MEMORY_MANAGER_H

#include <algorithm>
#include <cstring>

#include "platform/basalk/exceptions.h"

inline constexpr unsigned long kQxOutOfMemory = 11;

[[noreturn]] inline void QxThrowOutOfMemory(const char* function, const char* class_name) {
  throw CQxSeriousException(kQxOutOfMemory, function, class_name, "", "");
}

template <class T>
class CQxMemoryManager : public CQxObject {
 public:
  // Stores the address of a new array of n elements in *out.
  virtual void Allocate(T** out, unsigned long n) = 0;
  // Replaces *array (old_n elements) by an array of new_n elements that starts with the first
  // min(old_n, new_n) elements of the old one. A null array comes with old_n = 0.
  // By default allocates the new array, copies and frees the old one; on failure *array is unchanged.
  virtual void Reallocate(T** array, unsigned long old_n, unsigned long new_n) {
    T* fresh = nullptr;
    Allocate(&fresh, new_n);
    if (*array != nullptr && fresh != nullptr) {
      std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(*array), std::min(old_n, new_n) * sizeof(T));
    }
    Free(*array, old_n);
    *array = fresh;
  }
  // Takes back an array of n elements (null or n = 0: nothing).
  virtual void Free(T* array, unsigned long n) = 0;
  // Returns memory held in reserve to the system heap.
  virtual void CleanUp() {}

 protected:
  CQxMemoryManager() = default;
};

// Free arrays wait on intrusive last-in, first-out lists: the first pointer-sized bytes of a free
// array link to the next free array of the same length.
template <class T>
void QxPushFreeArray(void** head, T* array) {
  static_assert(sizeof(T) >= sizeof(void*), "free arrays hold their link in their first element");
  std::memcpy(static_cast<void*>(array), head, sizeof(void*));
  *head = array;
}

template <class T>
T* QxPopFreeArray(void** head) {
  T* array = static_cast<T*>(*head);
  std::memcpy(head, static_cast<const void*>(array), sizeof(void*));
  return array;
}

#endif  // CONTAINERS_MEMORY_MANAGER_H
