// CQxArgumentSorter: a sorted index of arguments (16-bit ids) ordered by the key that a map computes
// from each id, found again by halving search; the lexica's spelling index. The map is called as
// map(id) and returns a const reference to the id's key; the comparison is called as compare(a, b)
// and is true when key a sorts strictly before key b. Every id in the index must have a key in the
// map. The array grows and shrinks linearly by a fixed growth step. The sorter owns its array and
// its copy of the map, neither the ids' owner nor the keys.
#ifndef CONTAINERS_ARGUMENT_SORTER_H
#define CONTAINERS_ARGUMENT_SORTER_H

#include <algorithm>
#include <memory>

#include "platform/basalk/object.h"

template <class TArg, class TKey, class TMap, class TCompare>
class CQxArgumentSorter : public CQxObject {
 public:
  // A growth step of 0 becomes 1; capacity 0 means no array yet.
  CQxArgumentSorter(const TMap& map, unsigned long capacity, unsigned long growth)
      : m_capacity(capacity), m_growth(growth == 0 ? 1 : growth), m_map(map) {
    if (capacity != 0) m_ids.reset(new TArg[capacity]);
  }
  explicit CQxArgumentSorter(const TMap& map) : CQxArgumentSorter(map, 0, 1) {}
  CQxArgumentSorter(const CQxArgumentSorter&) = delete;
  CQxArgumentSorter& operator=(const CQxArgumentSorter&) = delete;

  // Inserts id at the lower bound of its key and returns that position; when the entry there has an
  // equal key, returns its position and changes nothing.
  unsigned long Insert(TArg id) {
    unsigned long position = LowerBound(m_map(id));
    if (!IsEqualAt(position, m_map(id))) Insert(id, position);
    return position;
  }
  // Inserts id at position without comparing (a position past the count appends).
  void Insert(TArg id, unsigned long position) {
    GrowWhenFull();
    position = std::min(position, m_count);
    std::copy_backward(m_ids.get() + position, m_ids.get() + m_count, m_ids.get() + m_count + 1);
    m_ids[position] = id;
    ++m_count;
  }
  // Appends id and returns 1 when the index is empty or its key sorts after the last key; else 0.
  unsigned long InsertBack(TArg id) {
    if (m_count != 0 && !m_compare(m_map(m_ids[m_count - 1]), m_map(id))) return 0;
    PushBack(id);
    return 1;
  }
  // Appends id without comparing; the caller keeps the order.
  void PushBack(TArg id) {
    GrowWhenFull();
    m_ids[m_count++] = id;
  }
  // Removes the entry whose key equals id's key (whatever id it holds), if any.
  void Remove(TArg id) { Remove(m_map(id)); }
  void Remove(const TKey& key) {
    unsigned long position = LowerBound(key);
    if (IsEqualAt(position, key)) Remove(position, 0u);
  }
  // Removes the entry at position (nothing when position is not below the count).
  void Remove(unsigned long position, unsigned int) {
    if (position >= m_count) return;
    std::copy(m_ids.get() + position + 1, m_ids.get() + m_count, m_ids.get() + position);
    --m_count;
    ShrinkWhenSparse();
  }
  // Releases the array; the growth step stays.
  void RemoveAll() {
    m_ids.reset();
    m_count = 0;
    m_capacity = 0;
  }
  // Empties the index; the array stays.
  void Empty() { m_count = 0; }
  // 1 and *id set when an entry has the key; 0 and id untouched otherwise.
  unsigned long Find(const TKey& key, TArg& id) const {
    unsigned long position = LowerBound(key);
    if (!IsEqualAt(position, key)) return 0;
    id = m_ids[position];
    return 1;
  }
  // Always sets position to the lower bound (count when the key sorts after all); 1 when the entry
  // there has the key.
  unsigned long Find(const TKey& key, unsigned long& position) const {
    position = LowerBound(key);
    return IsEqualAt(position, key) ? 1 : 0;
  }
  unsigned int Length() const { return m_count; }
  // The address of entry i, or null when i is not below the count.
  const TArg* operator[](unsigned int i) const { return i < m_count ? m_ids.get() + i : nullptr; }
  const TArg* Begin() const { return m_ids.get(); }
  const TArg* End() const { return m_ids.get() + m_count; }
  unsigned long GetCapacity() const { return m_capacity; }

 private:
  unsigned long LowerBound(const TKey& key) const {
    unsigned long lo = 0, n = m_count;
    while (n > 0) {
      unsigned long half = n / 2;
      if (m_compare(m_map(m_ids[lo + half]), key)) {
        lo += half + 1;
        n -= half + 1;
      } else {
        n = half;
      }
    }
    return lo;
  }
  bool IsEqualAt(unsigned long position, const TKey& key) const {
    return position < m_count && !m_compare(key, m_map(m_ids[position]));
  }
  void GrowWhenFull() {
    if (m_count >= m_capacity) Resize(m_capacity + m_growth);
  }
  void ShrinkWhenSparse() {
    if (m_count + m_growth > m_capacity) return;
    if (m_count == 0) {
      RemoveAll();
    } else {
      Resize(m_capacity - m_growth);
    }
  }
  // Moves the entries into a new array of the given capacity (not below the count).
  void Resize(unsigned long capacity) {
    std::unique_ptr<TArg[]> resized(new TArg[capacity]);
    std::copy(m_ids.get(), m_ids.get() + m_count, resized.get());
    m_ids = std::move(resized);
    m_capacity = capacity;
  }

  std::unique_ptr<TArg[]> m_ids;
  unsigned long m_count = 0;
  unsigned long m_capacity;
  unsigned long m_growth;
  TCompare m_compare;
  TMap m_map;
};

#endif  // CONTAINERS_ARGUMENT_SORTER_H
