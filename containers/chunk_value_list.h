// CQxChunkValueList: the value list with spare capacity. Its array (array new, every slot
// constructed) grows and shrinks in whole chunks: capacity = chunk x ceil(count / chunk) after every
// reallocation except Read (capacity = count read). Slots past the count are constructed elements
// that keep the value last assigned to them. The chunk size can be changed later with SetChunkSize.
// Insert, Add, Delete and Reallocate build a new array before they change anything, so an
// allocation failure (std::bad_alloc) leaves the list as it was; operator= and Read leave it empty.
#ifndef CONTAINERS_CHUNK_VALUE_LIST_H
#define CONTAINERS_CHUNK_VALUE_LIST_H

#include "containers/value_list_base.h"

template <class T>
class CQxChunkValueList : public CQxValueListBase<T> {
 public:
  // count default-constructed elements; a chunk size of 0 becomes 1.
  explicit CQxChunkValueList(unsigned long count = 0, unsigned long chunk = 1) : m_chunk(chunk == 0 ? 1 : chunk) {
    unsigned long capacity = QxChunkedCapacity(count, m_chunk);
    if (capacity != 0) this->m_data = QxNewElements<T>(capacity).release();
    m_capacity = capacity;
    this->m_count = count;
  }
  // Takes the source's chunk size and elements.
  CQxChunkValueList(const CQxChunkValueList& other) : CQxValueListBase<T>(), m_chunk(other.m_chunk) {
    if (other.m_count == 0) return;
    unsigned long capacity = QxChunkedCapacity(other.m_count, m_chunk);
    QxElementArray<T> fresh = QxNewElements<T>(capacity);
    for (unsigned long i = 0; i < other.m_count; ++i) fresh[i] = other.m_data[i];
    Take(std::move(fresh), capacity);
    this->m_count = other.m_count;
  }
  ~CQxChunkValueList() override { QxGlobalArrayDelete<T>()(this->m_data); }

  // Releases the storage: no elements, capacity 0.
  void Clear() override {
    QxGlobalArrayDelete<T>()(this->m_data);
    this->m_data = nullptr;
    this->m_count = 0;
    m_capacity = 0;
  }
  // Capacity afterwards equals the count read; the chunk size stays.
  void Read(std::istream& in) override {
    Clear();
    QxElementArray<T> elements;
    unsigned long count = 0;
    if (!this->ReadElements(in, &elements, &count)) return;
    Take(std::move(elements), count);
    this->m_count = count;
  }
  // Copies the elements; grows (with this list's own chunk size) only when the storage is too small.
  virtual CQxChunkValueList& operator=(const CQxChunkValueList& other) {
    if (&other == this) return *this;
    if (m_capacity < other.m_count) {
      unsigned long capacity = QxChunkedCapacity(other.m_count, m_chunk);
      Clear();
      Take(QxNewElements<T>(capacity), capacity);
    }
    this->m_count = other.m_count;
    for (unsigned long i = 0; i < other.m_count; ++i) this->m_data[i] = other.m_data[i];
    return *this;
  }
  // Inserts n items before pos; pos < 0 or > count appends; nothing for null items or n = 0.
  // The items may be elements of this list.
  virtual void Insert(const T* items, unsigned long n, long pos) {
    if (items == nullptr || n == 0) return;
    unsigned long count = this->m_count;
    unsigned long at = (pos < 0 || static_cast<unsigned long>(pos) > count) ? count : static_cast<unsigned long>(pos);
    unsigned long grown = QxGrownCount(count, n);
    if (grown > m_capacity) {
      unsigned long capacity = QxChunkedCapacity(grown, m_chunk);
      QxElementArray<T> fresh = QxNewElements<T>(capacity);
      for (unsigned long i = 0; i < at; ++i) fresh[i] = this->m_data[i];
      for (unsigned long i = 0; i < n; ++i) fresh[at + i] = items[i];
      for (unsigned long i = at; i < count; ++i) fresh[i + n] = this->m_data[i];
      Take(std::move(fresh), capacity);
    } else {
      QxElementArray<T> aside = CopyAsideIfInside(&items, n);
      for (unsigned long i = count; i-- > at;) this->m_data[i + n] = this->m_data[i];
      for (unsigned long i = 0; i < n; ++i) this->m_data[at + i] = items[i];
    }
    this->m_count = grown;
  }
  virtual void Insert(const T& item, long pos) { Insert(&item, 1, pos); }
  // Appends n items (which may be elements of this list).
  virtual void Add(const T* items, unsigned long n) { Insert(items, n, -1); }
  // Removes element index (at or past the end: the last one); nothing on an empty list.
  virtual void Delete(unsigned long index) {
    unsigned long count = this->m_count;
    if (count == 0) return;
    if (count == 1) {
      Clear();
      return;
    }
    if (index >= count) index = count - 1;
    unsigned long capacity = QxChunkedCapacity(count - 1, m_chunk);
    if (capacity != m_capacity) {
      QxElementArray<T> fresh = QxNewElements<T>(capacity);
      for (unsigned long i = 0; i < index; ++i) fresh[i] = this->m_data[i];
      for (unsigned long i = index + 1; i < count; ++i) fresh[i - 1] = this->m_data[i];
      Take(std::move(fresh), capacity);
    } else {
      for (unsigned long i = index + 1; i < count; ++i) this->m_data[i - 1] = this->m_data[i];
    }
    this->m_count = count - 1;
  }
  // Nonzero: as Clear(). 0: the count becomes 0; storage, capacity and slot values stay.
  virtual void Clear(unsigned long release) {
    if (release != 0) {
      Clear();
    } else {
      this->m_count = 0;
    }
  }
  // Sets the count to n. When the chunks n needs differ from the capacity, a new array takes the
  // first min(count, n) elements; otherwise slots between the old count and n keep their values.
  virtual void Reallocate(unsigned long n) {
    unsigned long capacity = QxChunkedCapacity(n, m_chunk);
    if (capacity == 0) {
      Clear();
      return;
    }
    if (capacity != m_capacity) {
      QxElementArray<T> fresh = QxNewElements<T>(capacity);
      for (unsigned long i = 0; i < n && i < this->m_count; ++i) fresh[i] = this->m_data[i];
      Take(std::move(fresh), capacity);
    }
    this->m_count = n;
  }
  // 0 is refused (result 0); otherwise the size takes effect at the next capacity computation.
  virtual unsigned long SetChunkSize(unsigned long size) {
    if (size == 0) return 0;
    m_chunk = size;
    return 1;
  }

  // Appends one item.
  void Append(const T& item) { Add(&item, 1); }
  void Add(const T& item) { Add(&item, 1); }
  unsigned long GetCapacity() const { return m_capacity; }
  unsigned long GetChunkSize() const { return m_chunk; }

 private:
  // Replaces the storage by fresh (capacity slots); the count is the caller's.
  void Take(QxElementArray<T> fresh, unsigned long capacity) {
    QxGlobalArrayDelete<T>()(this->m_data);
    this->m_data = fresh.release();
    m_capacity = capacity;
  }
  // Items inside this list's slots would be overwritten while they are copied: copy them aside.
  QxElementArray<T> CopyAsideIfInside(const T** items, unsigned long n) const {
    if (!QxIsInside(*items, n, this->m_data, m_capacity)) return nullptr;
    QxElementArray<T> aside = QxNewElements<T>(n);
    for (unsigned long i = 0; i < n; ++i) aside[i] = (*items)[i];
    *items = aside.get();
    return aside;
  }

  unsigned long m_capacity = 0;
  unsigned long m_chunk;
};

#endif  // CONTAINERS_CHUNK_VALUE_LIST_H
