/*
 * Implements the key-level operations, running each storage call inside Guarded so that an
 * exception becomes an error id. m_locked records the storage locks taken through this handler:
 * Lock adds a key once the storage lock succeeds, and UnLock removes it.
 */
#include "recognition/store/persistent_object_handler.h"

long CQxPersistentObjectHandlerBase::Find(const CQxKey& key) const {
  // The unsigned index counts down safely: three keys are tested as 2, 1, 0, and an empty list
  // skips the loop.
  for (unsigned long i = m_locked.Length(); i-- > 0;) {
    if (m_locked.Get(i) == key) return static_cast<long>(i);
  }
  return -1;
}

unsigned long CQxPersistentObjectHandlerBase::Lock(const CQxKey& key, CQxPersistentManagerError& error) {
  if (IsLocked(key)) {
    error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  if (!Guarded(error, [&] { m_storage->LockFile(key); })) return 0;
  try {
    m_locked.Insert(key, -1);
  } catch (...) {
    // Out of memory while recording: give the storage lock back so nothing stays locked unseen.
    Guarded(error, [&] { m_storage->UnlockFile(key); });
    error.SetErrorID(QXSE_STORAGE_FAILED);
    return 0;
  }
  return 1;
}

unsigned long CQxPersistentObjectHandlerBase::UnLock(const CQxKey& key, CQxPersistentManagerError& error) {
  long index = Find(key);
  if (index < 0) {
    error.SetErrorID(QXSE_KEY_NOT_LOCKED);
    return 0;
  }
  return Guarded(error, [&] {
    // Removed first, so the key no longer counts as locked here even when the storage unlock
    // throws.
    m_locked.Delete(static_cast<unsigned long>(index));
    m_storage->UnlockFile(key);
  });
}

unsigned long CQxPersistentObjectHandlerBase::Delete(const CQxKey& key, CQxPersistentManagerError& error) {
  return Guarded(error, [&] { m_storage->DeleteFile(key); });
}

unsigned long CQxPersistentObjectHandlerBase::Exist(const CQxKey& key, CQxPersistentManagerError& error) {
  unsigned long exists = 0;
  // A storage failure also leaves 0; only the error record tells it from a missing file.
  Guarded(error, [&] { exists = m_storage->FileExists(key); });
  return exists;
}

unsigned long CQxPersistentObjectHandlerBase::Backup(const CQxKey& key, CQxPersistentManagerError& error) {
  return Guarded(error, [&] { m_storage->BackupFile(key); });
}

unsigned long CQxPersistentObjectHandlerBase::Recover(const CQxKey& key, CQxPersistentManagerError& error) {
  return Guarded(error, [&] { m_storage->RestoreFile(key); });
}
