// The shared steps of every per-type accessor (private to the store's sources), and the macros that
// define a family's accessors from its rows in stored_kinds.h. Copied kinds go through the typed
// handler; cached kinds read into the cache on a miss and run the sixteen operations over one kind's
// cache and handler. Only reads and writes need the typed handler; the key-level steps use the base,
// which is all that the memory-only short-term kinds have.
#ifndef RECOGNITION_STORE_KIND_ACCESS_H
#define RECOGNITION_STORE_KIND_ACCESS_H

#include "recognition/store/cache.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_manager_lock.h"
#include "recognition/store/persistent_object_handler.h"
#include "recognition/store/stored_kinds.h"

// The cast is unchecked: T must be the type that the handler at this code was made for, and code
// must be a valid index into m_handlers. The accessor macros keep the two in step by taking Type
// and code from the same row.
template <class T>
CQxPersistentObjectHandler<T>& CQxPersistentDataManager::Handler(unsigned long code) {
  return static_cast<CQxPersistentObjectHandler<T>&>(*m_handlers[code]);
}

inline CQxPersistentObjectHandlerBase& CQxPersistentDataManager::HandlerBase(unsigned long code) {
  return *m_handlers[code];
}

// The object belongs to the caller and no cache is involved. As in each step that an accessor
// calls, the manager's lock is taken before anything else, because m_error and the handlers are
// shared by all accessors.
template <class T>
unsigned long CQxPersistentDataManager::UncachedLoad(T& object, unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  return Handler<T>(code).Load(object, key, m_error);
}

// Reading and locking under one hold of the manager's lock leaves no gap in which another accessor
// could change the stored object between the two.
template <class T>
unsigned long CQxPersistentDataManager::UncachedLoadLock(T& object, unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  // The test knows only the key, not who locked it, so a second LoadLock is refused even for the
  // caller that holds the lock. The object is still untouched at this point.
  if (Handler<T>(code).IsLocked(key)) {
    m_error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  return Handler<T>(code).LoadLock(object, key, m_error);
}

// The 0 asks for a save that depends on the key's lock, so LoadLock comes first; UncachedCreate
// passes 1 for a write without it. Nothing here releases the lock, so UnLock has to follow.
template <class T>
unsigned long CQxPersistentDataManager::UncachedSave(const T& object, unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  return Handler<T>(code).Save(object, key, 0, m_error);
}

inline unsigned long CQxPersistentDataManager::UncachedUnLock(unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  return HandlerBase(code).UnLock(key, m_error);
}

// Replaces what is stored under the key through the storage's atomic commit: a failed write keeps it.
template <class T>
unsigned long CQxPersistentDataManager::UncachedCreate(const T& object, unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  // Create writes without holding the key's lock, so this test is what stops it from replacing an
  // object that someone has taken with LoadLock and means to save.
  if (Handler<T>(code).IsLocked(key)) {
    m_error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  return Handler<T>(code).Save(object, key, 1, m_error);
}

inline unsigned long CQxPersistentDataManager::UncachedExist(unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  return HandlerBase(code).Exist(key, m_error) ? 1 : 0;
}

inline unsigned long CQxPersistentDataManager::UncachedDelete(unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  // The holder of the lock is refused as well and has to call UnLock before deleting.
  if (HandlerBase(code).IsLocked(key)) {
    m_error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  return HandlerBase(code).Delete(key, m_error);
}

// Returns the cache's object with one use registered, whether it was a hit or had to be read
// first; the caller must give that use back with UnLoad. It does not take the manager's lock
// itself, so it may be called only from steps that hold it. On failure it returns null and m_error
// keeps the reason.
template <class T>
T* CQxPersistentDataManager::ReadIntoCache(CachedKind<T> kind, const CQxKey& key) {
  if (T* object = kind.cache->Register(key, m_error)) return object;
  // Only a plain miss goes on to storage; any other refusal by the cache is passed on. A kind
  // without storage also stops here, before the cast to a typed handler that it does not have.
  if (!kind.stored || m_error.GetErrorID() != QXSE_NOT_CACHED) return nullptr;
  // The miss is expected, so its id is cleared; otherwise a successful read would still leave
  // QXSE_NOT_CACHED behind.
  m_error.ClearErrorCode();
  T* object = new T();
  // The object is not in the cache yet, so a failed read has to free it here.
  if (!Handler<T>(kind.code).Load(*object, key, m_error)) {
    delete object;
    return nullptr;
  }
  CQxCacheItem<T, CQxKey> item(object, key);
  // Until Insert has returned, the new object has no other owner; an exception would leak it
  // without this handler.
  try {
    kind.cache->Insert(item);
  } catch (...) {
    delete object;
    throw;
  }
  // Registering after the insert gives the miss path the same single use that the hit path got
  // from the first Register.
  return kind.cache->Register(key, m_error);
}

// The pointer refers to the cache's own object, not to a copy. Each successful call registers a
// use and so needs its own UnLoad.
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

// Gives write access to the cached object without taking the key's write lock, so the result can
// be changed in memory but not written with Save. CachedLock builds on this step and adds the
// write lock.
template <class T>
T* CQxPersistentDataManager::CachedBlock(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  T* object = ReadIntoCache(kind, key);
  if (!object) return nullptr;
  // The use registered by ReadIntoCache served only to get the object; it is given back before the
  // block is requested, so that the caller owes an UnBlock and no additional UnLoad. The manager's
  // lock is held across both calls, so no other accessor gets in between.
  kind.cache->UnLoad(key, m_error);
  return kind.cache->Lock(key, m_error) ? object : nullptr;
}

// Block, then the key's write lock; when the write lock fails the block is undone, so a refused Lock
// never leaves the cached object blocked.
template <class T>
T* CQxPersistentDataManager::CachedLock(CachedKind<T> kind, const CQxKey& key) {
  // CachedBlock takes the same lock again on this thread, so m_lock has to be re-entrant. Holding
  // it here as well makes the block and the write lock one step for other callers.
  CQxPersistentManagerLock lock(m_lock);
  T* object = CachedBlock(kind, key);
  if (!object) return nullptr;
  if (HandlerBase(kind.code).Lock(key, m_error)) return object;
  // The undo reports into a scratch error so that m_error still tells why the write lock was
  // refused.
  CQxPersistentManagerError scratch;
  kind.cache->UnLock(key, scratch);
  return nullptr;
}

template <class T>
unsigned long CQxPersistentDataManager::CachedUnLock(CachedKind<T> kind, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(kind.code);
  // Releases in the reverse order of CachedLock: the write lock first, then the block. When the
  // handler refuses, the block stays as it was.
  if (!HandlerBase(kind.code).UnLock(key, m_error)) return 0;
  return kind.cache->UnLock(key, m_error);
}

// Asks the handler about the write lock, while CachedIsBlocked asks the cache about the block.
// After Lock both are set, after Block only the second.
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
  // Unblocking a locked key would leave its write lock set on an object that others could already
  // use through the cache.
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

// Works like CachedBlock but ends in the cache's Freeze and hands out a const pointer. It is
// undone with UnFreeze, and the use that ReadIntoCache registered is likewise given back first.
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
  // Find is used instead of Register because no UnLoad follows. A key that is not cached gives 0
  // with the cache's error, and nothing is read from storage. The block and the write lock are not
  // released here.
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
  // Not being cached is the normal case for a new object, so the error of this probe must not
  // reach m_error.
  CQxPersistentManagerError scratch;
  if (kind.cache->Find(key, scratch) && !kind.cache->Delete(key, m_error)) return 0;
  // The new object is not put into the cache, so the next Load reads it from storage. If this
  // write fails, the cached copy is already gone, but the next Load can read the older stored
  // object again.
  return Handler<T>(kind.code).Save(object, key, 1, m_error);
}

// Asks the storage and not the cache, so the answer does not depend on whether the object is
// loaded.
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
  // Storage comes first: if the deletion fails there, the cached copy is left alone and remains in
  // step with what is stored.
  if (!HandlerBase(kind.code).Delete(key, m_error)) return 0;
  CQxPersistentManagerError scratch;
  // The probe writes to scratch, so an object that was never loaded ends in success with no error
  // id from the cache.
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
  // On this refusal, for a null object or a taken key, the caller still has to free what it passed
  // in.
  if (!object || kind.cache->Find(key, scratch)) return 0;
  CQxCacheItem<T, CQxKey> item(object, key);
  // Insert registers no use, so the caller owes no UnLoad for Set; to work with the object it
  // calls Load, Block or Freeze. The object must come from new, like those that ReadIntoCache
  // hands to the same Insert.
  return kind.cache->Insert(item);
}


// Definitions of one row for the family class named by QX_STORE_FAMILY, which holds the manager as
// m_manager. Each accessor builds its key and hands it to the shared step of its access.
#define QX_STORE_KEY_OF_Single(code) m_manager.ListKey(code)
// These expansions name the accessor's own parameters, so name, language_name and the others must
// match the parameter lists in QX_STORE_KEY_PARAMS_ and QX_STORE_KEY_AFTER_ exactly. ByName,
// ByLanguage and ByContext build the same form of key and differ only in that parameter name.
#define QX_STORE_KEY_OF_ByName(code) m_manager.NamedKey(code, name)
#define QX_STORE_KEY_OF_ByLanguage(code) m_manager.NamedKey(code, language_name)
#define QX_STORE_KEY_OF_ByContext(code) m_manager.NamedKey(code, context_name)
#define QX_STORE_KEY_OF_BySelection(code) m_manager.ContextKey(code, selection)
#define QX_STORE_KEY_OF_BySelectionAndName(code) m_manager.ShortTermKey(code, selection, name)
#define QX_STORE_KEY_OF_ByUserAndLanguage(code) m_manager.AcousticKey(user_name, language_name)

// Selects the definition by pasting the access column: a row with Cached expands to
// QX_STORE_DEFINE_Cached. The column must hold the literal word, since an operand of ## is not
// expanded first. QX_STORE_FAMILY is looked up where a row is expanded, so it can be defined after
// this header is included.
#define QX_STORE_DEFINE(access, Name, Type, code, key, cache) QX_STORE_DEFINE_##access(Name, Type, code, key, cache)

// No comma stands between object and QX_STORE_KEY_AFTER_, so that macro has to bring its own
// leading comma, or be empty for a key without parameters. Accessors without an object use
// QX_STORE_KEY_PARAMS_ instead.
#define QX_STORE_DEFINE_Copied(Name, Type, code, key, cache)                                     \
  unsigned long QX_STORE_FAMILY::Load##Name(Type& object QX_STORE_KEY_AFTER_##key) {            \
    return m_manager.UncachedLoad(object, code, QX_STORE_KEY_OF_##key(code));                   \
  }                                                                                             \
  unsigned long QX_STORE_FAMILY::LoadLock##Name(Type& object QX_STORE_KEY_AFTER_##key) {        \
    return m_manager.UncachedLoadLock(object, code, QX_STORE_KEY_OF_##key(code));               \
  }                                                                                             \
  unsigned long QX_STORE_FAMILY::Save##Name(const Type& object QX_STORE_KEY_AFTER_##key) {      \
    return m_manager.UncachedSave(object, code, QX_STORE_KEY_OF_##key(code));                   \
  }                                                                                             \
  unsigned long QX_STORE_FAMILY::UnLock##Name(QX_STORE_KEY_PARAMS_##key) {                      \
    return m_manager.UncachedUnLock(code, QX_STORE_KEY_OF_##key(code));                         \
  }                                                                                             \
  unsigned long QX_STORE_FAMILY::Create##Name(const Type& object QX_STORE_KEY_AFTER_##key) {    \
    return m_manager.UncachedCreate(object, code, QX_STORE_KEY_OF_##key(code));                 \
  }                                                                                             \
  unsigned long QX_STORE_FAMILY::Exist##Name(QX_STORE_KEY_PARAMS_##key) {                       \
    return m_manager.UncachedExist(code, QX_STORE_KEY_OF_##key(code));                          \
  }                                                                                             \
  unsigned long QX_STORE_FAMILY::Delete##Name(QX_STORE_KEY_PARAMS_##key) {                      \
    return m_manager.UncachedDelete(code, QX_STORE_KEY_OF_##key(code));                         \
  }

// One cached step: the kind (code, cache) and the key.
#define QX_STORE_CACHED_STEP(step, Type, code, key, cache) \
  m_manager.step(m_manager.Cached<Type>(code, m_manager.cache), QX_STORE_KEY_OF_##key(code))

// The seven operations that stored and memory-only cached kinds have in common. UnBlock is not
// among them although Block is; the macros for Cached and MemoryOnly add it.
#define QX_STORE_DEFINE_CACHED_READS(Name, Type, code, key, cache)                        \
  const Type* QX_STORE_FAMILY::Load##Name(QX_STORE_KEY_PARAMS_##key) {                   \
    return QX_STORE_CACHED_STEP(CachedLoad, Type, code, key, cache);                     \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::UnLoad##Name(QX_STORE_KEY_PARAMS_##key) {               \
    return QX_STORE_CACHED_STEP(CachedUnLoad, Type, code, key, cache);                   \
  }                                                                                      \
  Type* QX_STORE_FAMILY::Block##Name(QX_STORE_KEY_PARAMS_##key) {                        \
    return QX_STORE_CACHED_STEP(CachedBlock, Type, code, key, cache);                    \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::IsBlocked##Name(QX_STORE_KEY_PARAMS_##key) {            \
    return QX_STORE_CACHED_STEP(CachedIsBlocked, Type, code, key, cache);                \
  }                                                                                      \
  const Type* QX_STORE_FAMILY::Freeze##Name(QX_STORE_KEY_PARAMS_##key) {                 \
    return QX_STORE_CACHED_STEP(CachedFreeze, Type, code, key, cache);                   \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::UnFreeze##Name(QX_STORE_KEY_PARAMS_##key) {             \
    return QX_STORE_CACHED_STEP(CachedUnFreeze, Type, code, key, cache);                 \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::IsFreezed##Name(QX_STORE_KEY_PARAMS_##key) {            \
    return QX_STORE_CACHED_STEP(CachedIsFreezed, Type, code, key, cache);                \
  }

// Adds the operations that need storage, which makes thirteen. UnLock, UnBlock and Save are left
// out, so a family with a CachedShared row has to define them itself if it declares them.
#define QX_STORE_DEFINE_CachedShared(Name, Type, code, key, cache)                        \
  QX_STORE_DEFINE_CACHED_READS(Name, Type, code, key, cache)                             \
  Type* QX_STORE_FAMILY::Lock##Name(QX_STORE_KEY_PARAMS_##key) {                         \
    return QX_STORE_CACHED_STEP(CachedLock, Type, code, key, cache);                     \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::IsLocked##Name(QX_STORE_KEY_PARAMS_##key) {             \
    return QX_STORE_CACHED_STEP(CachedIsLocked, Type, code, key, cache);                 \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::Create##Name(const Type& object QX_STORE_KEY_AFTER_##key) { \
    return m_manager.CachedCreate(object, m_manager.Cached<Type>(code, m_manager.cache), \
                                  QX_STORE_KEY_OF_##key(code));                          \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::Exist##Name(QX_STORE_KEY_PARAMS_##key) {                \
    return QX_STORE_CACHED_STEP(CachedExist, Type, code, key, cache);                    \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::Delete##Name(QX_STORE_KEY_PARAMS_##key) {               \
    return QX_STORE_CACHED_STEP(CachedDelete, Type, code, key, cache);                   \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::ClaimReload##Name(QX_STORE_KEY_PARAMS_##key) {          \
    return QX_STORE_CACHED_STEP(CachedClaimReload, Type, code, key, cache);              \
  }

// The thirteen shared operations and these three make up the sixteen of a fully cached kind. The
// usual order for a change is Lock, edit through the returned pointer, Save, UnLock.
#define QX_STORE_DEFINE_Cached(Name, Type, code, key, cache)                              \
  QX_STORE_DEFINE_CachedShared(Name, Type, code, key, cache)                             \
  unsigned long QX_STORE_FAMILY::UnLock##Name(QX_STORE_KEY_PARAMS_##key) {               \
    return QX_STORE_CACHED_STEP(CachedUnLock, Type, code, key, cache);                   \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::UnBlock##Name(QX_STORE_KEY_PARAMS_##key) {              \
    return QX_STORE_CACHED_STEP(CachedUnBlock, Type, code, key, cache);                  \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::Save##Name(QX_STORE_KEY_PARAMS_##key) {                 \
    return QX_STORE_CACHED_STEP(CachedSave, Type, code, key, cache);                     \
  }

// Set takes the place of Create as the way in, and there is no Lock, Save, Exist or Delete. Load,
// Block and Freeze succeed only after Set, because ReadIntoCache gives up on a miss when the kind
// is not stored.
#define QX_STORE_DEFINE_MemoryOnly(Name, Type, code, key, cache)                          \
  QX_STORE_DEFINE_CACHED_READS(Name, Type, code, key, cache)                             \
  unsigned long QX_STORE_FAMILY::UnBlock##Name(QX_STORE_KEY_PARAMS_##key) {              \
    return QX_STORE_CACHED_STEP(CachedUnBlock, Type, code, key, cache);                  \
  }                                                                                      \
  unsigned long QX_STORE_FAMILY::Set##Name(Type* object QX_STORE_KEY_AFTER_##key) {      \
    return m_manager.CachedSet(object, m_manager.Cached<Type>(code, m_manager.cache),    \
                               QX_STORE_KEY_OF_##key(code));                             \
  }

#endif  // RECOGNITION_STORE_KIND_ACCESS_H
