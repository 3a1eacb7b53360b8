// The shared steps of the cached-object accessors (private to the manager's sources): reading into
// the cache on a miss, and the sixteen operations over one kind's cache and handler. Only reads and
// writes need the typed handler; the key-level steps use the base, which is all that the memory-only
// short-term kinds have.
#ifndef RECOGNITION_STORE_CACHED_ACCESS_H
#define RECOGNITION_STORE_CACHED_ACCESS_H

#include "recognition/store/persistent_data_manager.h"

template <class T>
T* CQxPersistentDataManager::ReadIntoCache(CachedKind<T> kind, const CQxKey& key) {
  if (T* object = kind.cache->Register(key, m_error)) return object;
  if (!kind.stored || m_error.GetErrorID() != QXSE_NOT_CACHED) return nullptr;
  m_error.ClearErrorCode();
  T* object = new T();
  if (!Handler<T>(kind.code).Load(*object, key, m_error)) {
    delete object;
    return nullptr;
  }
  CQxCacheItem<T, CQxKey> item(object, key);
  try {
    kind.cache->Insert(item);
  } catch (...) {
    delete object;
    throw;
  }
  return kind.cache->Register(key, m_error);
}

template <class T>
const T* CQxPersistentDataManager::CachedLoad(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  return ReadIntoCache(kind, key);
}

template <class T>
unsigned long CQxPersistentDataManager::CachedUnLoad(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  return kind.cache->UnLoad(key, m_error);
}

template <class T>
T* CQxPersistentDataManager::CachedBlock(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  T* object = ReadIntoCache(kind, key);
  if (!object) return nullptr;
  kind.cache->UnLoad(key, m_error);
  return kind.cache->Lock(key, m_error) ? object : nullptr;
}

// Block, then the key's write lock; when the write lock fails the block is undone, so a refused Lock
// never leaves the cached object blocked.
template <class T>
T* CQxPersistentDataManager::CachedLock(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  T* object = CachedBlock(kind, key);
  if (!object) return nullptr;
  if (HandlerBase(kind.code).Lock(key, m_error)) return object;
  CQxPersistentManagerError scratch;
  kind.cache->UnLock(key, scratch);
  return nullptr;
}

template <class T>
unsigned long CQxPersistentDataManager::CachedUnLock(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  if (!HandlerBase(kind.code).UnLock(key, m_error)) return 0;
  return kind.cache->UnLock(key, m_error);
}

template <class T>
unsigned long CQxPersistentDataManager::CachedIsLocked(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  return HandlerBase(kind.code).IsLocked(key);
}

// An object taken with Lock is released with UnLock only (12).
template <class T>
unsigned long CQxPersistentDataManager::CachedUnBlock(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  if (HandlerBase(kind.code).IsLocked(key)) {
    m_error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  return kind.cache->UnLock(key, m_error);
}

template <class T>
unsigned long CQxPersistentDataManager::CachedIsBlocked(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  return kind.cache->IsLocked(key, m_error);
}

template <class T>
const T* CQxPersistentDataManager::CachedFreeze(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  T* object = ReadIntoCache(kind, key);
  if (!object) return nullptr;
  kind.cache->UnLoad(key, m_error);
  return kind.cache->Freeze(key, m_error) ? object : nullptr;
}

template <class T>
unsigned long CQxPersistentDataManager::CachedUnFreeze(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  return kind.cache->UnFreeze(key, m_error);
}

template <class T>
unsigned long CQxPersistentDataManager::CachedIsFreezed(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  return kind.cache->IsFreezed(key, m_error);
}

// Writes the cached object; the handler refuses (13) unless the key was taken with Lock.
template <class T>
unsigned long CQxPersistentDataManager::CachedSave(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  T* object = kind.cache->Find(key, m_error);
  return object ? Handler<T>(kind.code).Save(*object, key, 0, m_error) : 0;
}

// Drops a cached copy nobody holds (a held one gets its reload claimed and Create refuses), then
// replaces the stored object through the storage's atomic commit: a failed write keeps it.
template <class T>
unsigned long CQxPersistentDataManager::CachedCreate(const T& object, CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  if (HandlerBase(kind.code).IsLocked(key)) {
    m_error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  CQxPersistentManagerError scratch;
  if (kind.cache->Find(key, scratch) && !kind.cache->Delete(key, m_error)) return 0;
  return Handler<T>(kind.code).Save(object, key, 1, m_error);
}

template <class T>
unsigned long CQxPersistentDataManager::CachedExist(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  return HandlerBase(kind.code).Exist(key, m_error) ? 1 : 0;
}

// Deletes the stored object, then drops the cached copy; a copy still held is dropped after its last
// user (the result is then 0 with the cache's id). Not being cached is no failure.
template <class T>
unsigned long CQxPersistentDataManager::CachedDelete(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  if (HandlerBase(kind.code).IsLocked(key)) {
    m_error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  if (!HandlerBase(kind.code).Delete(key, m_error)) return 0;
  CQxPersistentManagerError scratch;
  if (!kind.cache->Find(key, scratch)) return 1;
  return kind.cache->Delete(key, m_error);
}

template <class T>
unsigned long CQxPersistentDataManager::CachedClaimReload(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  return kind.cache->ClaimReload(key, m_error);
}

// Hands a new memory-only object to the cache, which then owns it. A key cached already is refused
// without an id (no store id fits) and the object stays the caller's.
template <class T>
unsigned long CQxPersistentDataManager::CachedSet(T* object, CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  CQxPersistentManagerError scratch;
  if (!object || kind.cache->Find(key, scratch)) return 0;
  CQxCacheItem<T, CQxKey> item(object, key);
  return kind.cache->Insert(item);
}

#endif  // RECOGNITION_STORE_CACHED_ACCESS_H
