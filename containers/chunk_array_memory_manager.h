// CQxChunkArrayMemoryManager: cuts every array from chunks of 10000 elements, each pre-cut into runs
// of every length (1, 2, 3, ... restarting at 1 when the next length does not fit or reaches 1000).
// Runs of 1 to 999 elements are recycled on one list per length and split when a longer run must
// serve a shorter request; runs are never merged. Chunks return to the heap only at destruction.
// Takes no lock.
#ifndef CONTAINERS_CHUNK_ARRAY_MEMORY_MANAGER_H
#define CONTAINERS_CHUNK_ARRAY_MEMORY_MANAGER_H

#include <cstdlib>

#include "containers/memory_manager.h"
#include "containers/ptr_list.h"

template <class T>
class CQxChunkArrayMemoryManager : public CQxMemoryManager<T> {
 public:
  static constexpr unsigned long kChunkElements = 10000;
  static constexpr unsigned long kHeadCount = 1000;  // run lengths 1 to 999; head 0 stays empty

  CQxChunkArrayMemoryManager() {
    m_heads = static_cast<void**>(std::calloc(kHeadCount, sizeof(void*)));
    if (m_heads == nullptr) QxThrowOutOfMemory("CQxChunkArrayMemoryManager", "CQxChunkArrayMemoryManager");
    try {
      AllocSomeNodes(1);
    } catch (...) {
      std::free(m_heads);
      throw;
    }
  }
  // Releases the chunks, last obtained first.
  ~CQxChunkArrayMemoryManager() override {
    for (unsigned long i = m_chunks.Length(); i-- > 0;) std::free(m_chunks.Get(i));
    m_chunks.Clear();
    std::free(m_heads);
  }
  CQxChunkArrayMemoryManager(const CQxChunkArrayMemoryManager&) = delete;
  CQxChunkArrayMemoryManager& operator=(const CQxChunkArrayMemoryManager&) = delete;

  // n from 1 to 999; 0 gives null, a longer run cannot be served (code 11).
  void Allocate(T** out, unsigned long n) override {
    if (n == 0) {
      *out = nullptr;
      return;
    }
    if (n >= kHeadCount) QxThrowOutOfMemory("Allocate", "CQxChunkArrayMemoryManager");
    if (m_heads[n] == nullptr) {
      unsigned long longer = n + 1;
      while (longer < kHeadCount && m_heads[longer] == nullptr) ++longer;
      if (longer < kHeadCount) {
        T* run = QxPopFreeArray<T>(&m_heads[longer]);
        QxPushFreeArray(&m_heads[longer - n], run + n);
        *out = run;
        return;
      }
      AllocSomeNodes(n);
      if (m_heads[n] == nullptr) QxThrowOutOfMemory("Allocate", "CQxChunkArrayMemoryManager");
    }
    *out = QxPopFreeArray<T>(&m_heads[n]);
  }
  // Pushes the run onto list n; lengths outside 1 to 999 and null are ignored.
  void Free(T* array, unsigned long n) override {
    if (array != nullptr && n > 0 && n < kHeadCount) QxPushFreeArray(&m_heads[n], array);
  }

  unsigned long GetElementTotal() const { return m_total; }

 private:
  // Obtains a chunk and cuts it into runs starting with length first_run.
  void AllocSomeNodes(unsigned long first_run) {
    T* chunk = static_cast<T*>(std::malloc(kChunkElements * sizeof(T)));
    if (chunk == nullptr) QxThrowOutOfMemory("AllocSomeNodes", "CQxChunkArrayMemoryManager");
    void* entry = chunk;
    m_chunks.Add(&entry, 1);
    m_total += kChunkElements;
    unsigned long remaining = kChunkElements, length = first_run;
    T* position = chunk;
    while (remaining > 0) {
      if (length >= kHeadCount || length > remaining) length = 1;
      remaining -= length;
      QxPushFreeArray(&m_heads[length], position);
      position += length;
      ++length;
    }
  }

  void** m_heads = nullptr;
  unsigned long m_total = 0;
  CQxPtrList<void*> m_chunks;
};

#endif  // CONTAINERS_CHUNK_ARRAY_MEMORY_MANAGER_H
