// CQxOSMemoryManager: every call goes straight to the C heap. A refused allocation raises code 11 and
// leaves the caller's array as it was; a new length of 0 frees.
#ifndef CONTAINERS_OS_MEMORY_MANAGER_H
#define CONTAINERS_OS_MEMORY_MANAGER_H

#include <cstdlib>

#include "containers/memory_manager.h"

template <class T>
class CQxOSMemoryManager : public CQxMemoryManager<T> {
 public:
  void Allocate(T** out, unsigned long n) override {
    if (n == 0) {
      *out = nullptr;
      return;
    }
    void* array = std::malloc(static_cast<std::size_t>(n) * sizeof(T));
    if (array == nullptr) QxThrowOutOfMemory("Allocate", "CQxOSMemoryManager");
    *out = static_cast<T*>(array);
  }
  void Reallocate(T** array, unsigned long old_n, unsigned long new_n) override {
    if (new_n == 0) {
      std::free(*array);
      *array = nullptr;
      return;
    }
    void* resized = std::realloc(*array, static_cast<std::size_t>(new_n) * sizeof(T));
    if (resized == nullptr) QxThrowOutOfMemory("Reallocate", "CQxOSMemoryManager");
    *array = static_cast<T*>(resized);
  }
  void Free(T* array, unsigned long n) override { std::free(array); }
};

#endif  // CONTAINERS_OS_MEMORY_MANAGER_H
