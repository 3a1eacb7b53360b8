// CQxIncMemoryManager: the incremental array allocator of the phonetic tree and the pooled pointer
// arrays. Arrays shorter than the block size are cut from C-heap blocks of block-size elements;
// arrays from the block size up to the maximum length come from the C heap once; both are recycled
// through one free list per length until CleanUp (long ones) or destruction (all). Longer arrays go
// straight to and from the C heap. Thread-safe: one re-entrant lock guards every field.
#ifndef CONTAINERS_INC_MEMORY_MANAGER_H
#define CONTAINERS_INC_MEMORY_MANAGER_H

#include <algorithm>
#include <cstdlib>

#include "containers/memory_manager.h"
#include "platform/basalk/sync_objects.h"

template <class T>
class CQxIncMemoryManager : public CQxMemoryManager<T> {
 public:
  explicit CQxIncMemoryManager(unsigned long max_length = 5000, unsigned long block_size = 10)
      : m_list_count(max_length + 1), m_heads(new void*[m_list_count]()), m_block_size(block_size) {}
  // Releases every block and every recycled array; arrays still held by callers become invalid.
  ~CQxIncMemoryManager() override {
    CQxBlockExcluder hold(m_lock);
    while (m_blocks != nullptr) {
      BlockRecord* record = m_blocks;
      m_blocks = record->next;
      std::free(record->block);
      delete record;
    }
    ReleaseLongArrays();
    delete[] m_heads;
  }
  CQxIncMemoryManager(const CQxIncMemoryManager&) = delete;
  CQxIncMemoryManager& operator=(const CQxIncMemoryManager&) = delete;

  // n = 0 gives null.
  void Allocate(T** out, unsigned long n) override {
    CQxBlockExcluder hold(m_lock);
    if (n == 0) {
      *out = nullptr;
    } else if (n > MaxLength()) {
      *out = HeapArray(n);
    } else if (m_heads[n] != nullptr) {
      *out = QxPopFreeArray<T>(&m_heads[n]);
    } else if (n < m_block_size) {
      CutBlock(n);
      Allocate(out, n);
    } else {
      *out = HeapArray(n);
    }
  }
  void Free(T* array, unsigned long n) override {
    CQxBlockExcluder hold(m_lock);
    if (n > MaxLength()) {
      std::free(array);
    } else if (array != nullptr && n > 0) {
      QxPushFreeArray(&m_heads[n], array);
    }
  }
  // Returns the recycled arrays of lengths from the block size up to the maximum length to the heap;
  // shorter ones live inside blocks and stay.
  void CleanUp() override {
    CQxBlockExcluder hold(m_lock);
    ReleaseLongArrays();
  }

  unsigned long MaxLength() const { return m_list_count - 1; }

 private:
  struct BlockRecord {
    BlockRecord* next;
    T* block;
  };

  T* HeapArray(unsigned long n) {
    void* array = std::malloc(static_cast<std::size_t>(n) * sizeof(T));
    if (array == nullptr) QxThrowOutOfMemory("Allocate", "CQxIncMemoryManager");
    return static_cast<T*>(array);
  }
  // Cuts a new block into block size / n runs of n (the highest address is popped first) and puts a
  // remainder on its own list.
  void CutBlock(unsigned long n) {
    T* block = HeapArray(m_block_size);
    m_blocks = new BlockRecord{m_blocks, block};
    unsigned long runs = m_block_size / n, rest = m_block_size % n;
    for (unsigned long i = 0; i < runs; ++i) Free(block + i * n, n);
    if (rest > 0) Free(block + runs * n, rest);
  }
  void ReleaseLongArrays() {
    for (unsigned long length = MaxLength(); length >= std::max(m_block_size, 1ul); --length) {
      while (m_heads[length] != nullptr) std::free(QxPopFreeArray<T>(&m_heads[length]));
    }
  }

  unsigned long m_list_count;
  void** m_heads;
  unsigned long m_block_size;
  BlockRecord* m_blocks = nullptr;
  CQxCriticalSection m_lock;
};

#endif  // CONTAINERS_INC_MEMORY_MANAGER_H
