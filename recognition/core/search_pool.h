// QxSearchPool: a fixed-capacity array of the search's per-frame records. The search writes every
// record before it reads it (each pool has a count of the records written this frame), so the
// storage is allocated without being filled: a large capacity costs address space, not the time and
// the touched memory of zeroing it.
#ifndef RECOGNITION_CORE_SEARCH_POOL_H
#define RECOGNITION_CORE_SEARCH_POOL_H

#include <cstddef>
#include <memory>

template <class T>
class QxSearchPool {
 public:
  // Replaces the storage with room for capacity records of unspecified value; throws std::bad_alloc.
  void Allocate(std::size_t capacity) {
    m_records.reset();
    m_size = 0;
    if (capacity == 0) return;
    m_records = std::make_unique_for_overwrite<T[]>(capacity);
    m_size = capacity;
  }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* data() { return m_records.get(); }
  const T* data() const { return m_records.get(); }
  T& operator[](std::size_t i) { return m_records[i]; }
  const T& operator[](std::size_t i) const { return m_records[i]; }

 private:
  std::unique_ptr<T[]> m_records;
  std::size_t m_size = 0;
};

#endif  // RECOGNITION_CORE_SEARCH_POOL_H
