// CQxCache<T, K>: the store's cache of big shared objects, one per object type, keyed by storage
// key. Each item records who holds its object: counted registrations, one exclusive lock and counted
// freezes (lock and freezes exclude each other), plus a claimed reload that drops the object as soon
// as nobody holds it and refuses new holds until then. The cache never waits and never reads or
// writes storage: a refused operation returns 0 (or null) with an error id (1-8) in the caller's
// record. The cache owns the objects of its items and deletes them when it removes an item and when
// it is destroyed, whatever their holds. No lock of its own: the manager's lock guards it.
// Item stream form: T's own, the key's list form, then locked (u32), registrations (i32), freezes
// (i32) and reload claimed (u32).
#ifndef RECOGNITION_STORE_CACHE_H
#define RECOGNITION_STORE_CACHE_H

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "containers/value_list.h"
#include "recognition/store/persistent_manager_error.h"

template <class T, class K>
class CQxCacheItem : public CQxObject {
 public:
  CQxCacheItem() = default;
  // The item refers to the object; it does not own it.
  CQxCacheItem(T* object, const K& key) : m_object(object), m_key(key) {}
  CQxString GetObjectType() const override { return "CQxCacheItem"; }

  unsigned long Used() const { return (m_locked != 0 || m_registrations != 0 || m_freezes != 0) ? 1 : 0; }
  // Same object, equal keys, equal lock and registrations (freezes and the claim take no part).
  unsigned long operator==(const CQxCacheItem& o) const {
    return (m_object == o.m_object && m_key == o.m_key && m_locked == o.m_locked &&
            m_registrations == o.m_registrations) ? 1 : 0;
  }
  unsigned long operator!=(const CQxCacheItem& o) const { return *this == o ? 0 : 1; }

  T* m_object = nullptr;
  K m_key;
  uint32_t m_locked = 0;
  int32_t m_registrations = 0;
  int32_t m_freezes = 0;
  uint32_t m_reload_claimed = 0;
};

template <class T, class K>
std::ostream& operator<<(std::ostream& out, const CQxCacheItem<T, K>& item) {
  out << *item.m_object;
  item.m_key.Write(out);
  QxWriteU32(out, item.m_locked);
  QxWriteI32(out, item.m_registrations);
  QxWriteI32(out, item.m_freezes);
  QxWriteU32(out, item.m_reload_claimed);
  return out;
}

// Replaces the item's object (deleting the old one) with a new T read from the stream; whoever holds
// the item owns the new object.
template <class T, class K>
std::istream& operator>>(std::istream& in, CQxCacheItem<T, K>& item) {
  delete item.m_object;
  item.m_object = new T();
  in >> *item.m_object;
  item.m_key.Read(in);
  QxReadU32(in, &item.m_locked);
  QxReadI32(in, &item.m_registrations);
  QxReadI32(in, &item.m_freezes);
  QxReadU32(in, &item.m_reload_claimed);
  return in;
}

template <class T, class K>
class CQxCache : public CQxObject {
 public:
  using Item = CQxCacheItem<T, K>;

  explicit CQxCache(unsigned long capacity = 10) : m_capacity(capacity) {}
  ~CQxCache() override {
    for (unsigned long i = 0; i < m_items.Length(); ++i) delete m_items.Get(i).m_object;
  }
  CQxCache(const CQxCache&) = delete;
  CQxCache& operator=(const CQxCache&) = delete;
  CQxString GetObjectType() const override { return "CQxCache"; }

  // Appends a copy of the item (the cache then owns its object). When the cache holds its capacity,
  // first one pass from the last item to the first removes every unheld item and claims the reload
  // of every held one. Always 1.
  unsigned long Insert(Item& item) {
    if (m_items.Length() >= m_capacity) {
      for (unsigned long i = m_items.Length(); i-- > 0;) {
        CQxPersistentManagerError scratch;
        K key = m_items.Get(i).m_key;
        Delete(key, scratch);
      }
    }
    m_items.Insert(item, -1);
    return 1;
  }
  // The object without taking a hold (also while a reload is claimed).
  T* Find(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    return item ? item->m_object : nullptr;
  }
  T* Register(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    if (!item) return nullptr;
    if (item->m_reload_claimed && !item->Used()) {
      Delete(key, error);
      error.SetErrorID(QXSE_NOT_CACHED);
      return nullptr;
    }
    if (item->m_reload_claimed) return Refuse<T*>(error, QXSE_RELOAD_CLAIMED, nullptr);
    ++item->m_registrations;
    return item->m_object;
  }
  unsigned long UnLoad(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    if (!item) return 0;
    if (item->m_registrations <= 0) return Refuse(error, QXSE_NOT_REGISTERED);
    --item->m_registrations;
    return DropCheck(key, error);
  }
  unsigned long Lock(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    if (!item) return 0;
    if (item->m_reload_claimed) return Refuse(error, QXSE_RELOAD_CLAIMED);
    if (item->m_freezes > 0) return Refuse(error, QXSE_FROZEN);
    if (item->m_locked) return Refuse(error, QXSE_CACHE_LOCKED);
    item->m_locked = 1;
    return 1;
  }
  unsigned long UnLock(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    if (!item) return 0;
    if (!item->m_locked) return Refuse(error, QXSE_CACHE_NOT_LOCKED);
    item->m_locked = 0;
    return DropCheck(key, error);
  }
  unsigned long IsLocked(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    return item && item->m_locked ? 1 : 0;
  }
  unsigned long Freeze(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    if (!item) return 0;
    if (item->m_reload_claimed) return Refuse(error, QXSE_RELOAD_CLAIMED);
    if (item->m_locked) return Refuse(error, QXSE_CACHE_LOCKED);
    ++item->m_freezes;
    return 1;
  }
  unsigned long UnFreeze(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    if (!item) return 0;
    if (item->m_freezes <= 0) return Refuse(error, QXSE_NOT_FROZEN);
    --item->m_freezes;
    return DropCheck(key, error);
  }
  unsigned long IsFreezed(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    return item && item->m_freezes > 0 ? 1 : 0;
  }
  // Drops the object now when nobody holds it, else as soon as the last hold goes. 1 when cached.
  unsigned long ClaimReload(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    if (!item) return 0;
    if (item->Used()) {
      item->m_reload_claimed = 1;
      return 1;
    }
    Remove(key);
    return 1;
  }
  // Drops the object when nobody holds it; a held one gets its reload claimed and the refusal's id
  // (5 locked, 3 registered, 7 frozen).
  unsigned long Delete(const K& key, CQxPersistentManagerError& error) {
    Item* item = ItemOf(key, error);
    if (!item) return 0;
    QxStoreErrorId refusal = item->m_locked               ? QXSE_CACHE_LOCKED
                             : item->m_registrations > 0  ? QXSE_REGISTERED
                             : item->m_freezes > 0        ? QXSE_FROZEN
                                                          : QXSE_NONE;
    if (refusal != QXSE_NONE) {
      item->m_reload_claimed = 1;
      return Refuse(error, refusal);
    }
    Remove(key);
    return 1;
  }
  // Applies Delete to every item present at the start, claiming the reload where it is refused;
  // *all_removed tells whether every item went. The first refusal's id reaches the caller's record.
  unsigned long Flush(unsigned long* all_removed, CQxPersistentManagerError& error) {
    *all_removed = 1;
    unsigned long result = 1;
    std::vector<K> keys;
    for (unsigned long i = 0; i < m_items.Length(); ++i) keys.push_back(m_items.Get(i).m_key);
    for (const K& key : keys) {
      CQxPersistentManagerError own;
      if (Delete(key, own)) continue;
      if (own.GetErrorID() != 0) error.SetErrorID(own.GetErrorID());
      *all_removed = 0;
      CQxPersistentManagerError claim;
      if (!ClaimReload(key, claim)) result = 0;
    }
    return result;
  }
  unsigned long GetCount() const { return m_items.Length(); }
  // The item of a key, for inspection; null when not cached.
  const Item* GetItem(const K& key) const {
    long index = IndexOf(key);
    return index < 0 ? nullptr : &m_items.Get(static_cast<unsigned long>(index));
  }

 private:
  long IndexOf(const K& key) const {
    for (unsigned long i = 0; i < m_items.Length(); ++i) {
      if (m_items.Get(i).m_key == key) return static_cast<long>(i);
    }
    return -1;
  }
  Item* ItemOf(const K& key, CQxPersistentManagerError& error) {
    long index = IndexOf(key);
    if (index < 0) {
      error.SetErrorID(QXSE_NOT_CACHED);
      return nullptr;
    }
    return &m_items.Get(static_cast<unsigned long>(index));
  }
  template <class R = unsigned long>
  static R Refuse(CQxPersistentManagerError& error, QxStoreErrorId id, R result = 0) {
    error.SetErrorID(id);
    return result;
  }
  // After a release: a claimed item that nobody holds any more goes now.
  unsigned long DropCheck(const K& key, CQxPersistentManagerError& error) {
    const Item* item = GetItem(key);
    if (item && item->m_reload_claimed && !item->Used()) Remove(key);
    return 1;
  }
  void Remove(const K& key) {
    long index = IndexOf(key);
    T* object = m_items.Get(static_cast<unsigned long>(index)).m_object;
    m_items.Delete(static_cast<unsigned long>(index));
    delete object;
  }

  CQxValueList<Item> m_items;
  unsigned long m_capacity;
};

#endif  // RECOGNITION_STORE_CACHE_H
