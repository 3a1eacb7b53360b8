// CQxIDManager: hands out 16-bit ids from the fixed range [first, end) and maps each id in use to its
// item in constant time. One slot word per id: the item (an id in use; null is a valid item) or, for
// a free id, a reference into the table itself. The free ids form a ring built lazily in ascending
// order, whose entry point (the lowest free id) goes out last; an id freed while the ring exists is
// the next one handed out. The order is visible in every file that stores ids, so it is fixed here.
// The manager does not own its items: only DeleteItem and DeleteAll delete them.
#ifndef CONTAINERS_ID_MANAGER_H
#define CONTAINERS_ID_MANAGER_H

#include <cstdint>

#include "platform/basalk/object.h"

template <class T>
class CQxIDManager : public CQxObject {
 public:
  // The range must satisfy first < end; every id starts free.
  CQxIDManager(unsigned short first, unsigned short end)
      : m_free_count(end > first ? end - first : 0),
        m_size(m_free_count),
        m_slots(new void*[m_size == 0 ? 1 : m_size]),
        m_first(first),
        m_end(end) {
    FreeAll();
  }
  ~CQxIDManager() override { delete[] m_slots; }
  CQxIDManager(const CQxIDManager&) = delete;
  CQxIDManager& operator=(const CQxIDManager&) = delete;

  // Hands out a free id for item and returns 1; 0 (nothing changed) when no id is free.
  unsigned long AssignID(unsigned short* id, T* item) {
    if (m_free_count == 0) return 0;
    if (m_cursor == nullptr) BuildRing();
    void** taken = static_cast<void**>(*m_cursor);
    if (taken == m_cursor) {
      m_cursor = nullptr;
    } else {
      *m_cursor = *taken;
    }
    *taken = item;
    --m_free_count;
    *id = static_cast<unsigned short>(m_first + (taken - m_slots));
    return 1;
  }
  // Claims a stored id for item (lexicon load); drops the ring. An id out of range or in use is
  // left alone.
  void SetID(unsigned short id, T* item) {
    if (!IsIDInRange(id) || !IsFreeID(id)) return;
    m_cursor = nullptr;
    m_slots[id - m_first] = item;
    --m_free_count;
  }
  // Replaces the item of an id in use.
  void ResetID(unsigned short id, T* item) {
    if (IsValidID(id)) m_slots[id - m_first] = item;
  }
  // Returns an id in use to the pool without deleting its item: with a ring it is linked in after
  // the entry point (handed out next), without one it gets the plain free mark.
  void FreeID(unsigned short id) {
    if (!IsValidID(id)) return;
    void** slot = &m_slots[id - m_first];
    if (m_cursor != nullptr) {
      *slot = *m_cursor;
      *m_cursor = slot;
    } else {
      *slot = m_slots;
    }
    ++m_free_count;
  }
  // Deletes the item of an id in use (when not null), then frees the id as FreeID.
  void DeleteItem(unsigned short id) {
    if (!IsValidID(id)) return;
    delete GetItem(id);
    FreeID(id);
  }
  // Every id becomes free; the items stay alive.
  void FreeAll() {
    for (unsigned long i = 0; i < m_size; ++i) m_slots[i] = m_slots;
    m_cursor = nullptr;
    m_free_count = m_size;
  }
  // Deletes every non-null item of an id in use, in ascending id order, then as FreeAll.
  void DeleteAll() {
    for (unsigned long i = 0; i < m_size; ++i) {
      if (!IsTableWord(m_slots[i])) delete static_cast<T*>(m_slots[i]);
    }
    FreeAll();
  }
  // The item of an id in use; null for an id out of range or free.
  T* GetItem(unsigned short id) { return IsValidID(id) ? static_cast<T*>(m_slots[id - m_first]) : nullptr; }
  const T* GetItem(unsigned short id) const {
    return IsValidID(id) ? static_cast<const T*>(m_slots[id - m_first]) : nullptr;
  }
  unsigned long IsIDInRange(unsigned short id) const { return id >= m_first && id < m_end ? 1 : 0; }
  unsigned long IsValidID(unsigned short id) const { return IsIDInRange(id) && !IsFreeID(id) ? 1 : 0; }
  // 1 for a free id; an id out of range counts as not free.
  unsigned long IsFreeID(unsigned short id) const {
    return IsIDInRange(id) && IsTableWord(m_slots[id - m_first]) ? 1 : 0;
  }
  unsigned long GetFreeCount() const { return m_free_count; }

 private:
  bool IsTableWord(const void* word) const {
    auto w = reinterpret_cast<uintptr_t>(word), table = reinterpret_cast<uintptr_t>(m_slots);
    return w >= table && w < table + m_size * sizeof(void*);
  }
  // Links the free slots in ascending order into a circle; the lowest is the entry point.
  void BuildRing() {
    void** previous = nullptr;
    for (unsigned long i = 0; i < m_size; ++i) {
      if (!IsTableWord(m_slots[i])) continue;
      if (previous == nullptr) {
        m_cursor = &m_slots[i];
      } else {
        *previous = &m_slots[i];
      }
      previous = &m_slots[i];
    }
    *previous = m_cursor;
  }

  unsigned long m_free_count;
  unsigned long m_size;
  void** m_slots;
  void** m_cursor = nullptr;
  unsigned short m_first;
  unsigned short m_end;
};

#endif  // CONTAINERS_ID_MANAGER_H
