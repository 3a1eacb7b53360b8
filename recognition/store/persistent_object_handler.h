// CQxPersistentObjectHandler<T>: moves objects of one data type between memory and the storage under
// a storage key, and keeps the keys locked for writing through it; a plain save needs the lock.
// Every failure becomes an error id in the caller's record and a result of 0: no exception leaves a
// handler operation. T needs stream operators << and >> (the action list, a chunk list of strings,
// is written with its own Write and Read). A save goes to the storage's temporary file, which only a
// successful write, flush and commit makes the stored form; otherwise the old form stays.
// The key-level operations do not depend on T and live in the base.
#ifndef RECOGNITION_STORE_PERSISTENT_OBJECT_HANDLER_H
#define RECOGNITION_STORE_PERSISTENT_OBJECT_HANDLER_H

#include <istream>
#include <ostream>

#include "containers/value_list.h"
#include "recognition/store/persistent_manager_error.h"
#include "recognition/store/storage.h"

class CQxPersistentObjectHandlerBase : public CQxObject {
 public:
  // The storage is shared and not owned.
  explicit CQxPersistentObjectHandlerBase(CQxStorage* storage) : m_storage(storage) {}
  CQxString GetObjectType() const override { return "CQxPersistentObjectHandler"; }

  // Locks the key in the storage and records it; 12 when already locked through this handler.
  unsigned long Lock(const CQxKey& key, CQxPersistentManagerError& error);
  unsigned long IsLocked(const CQxKey& key) const { return Find(key) >= 0 ? 1 : 0; }
  // Forgets the key, then unlocks it in the storage; 13 when not locked through this handler.
  unsigned long UnLock(const CQxKey& key, CQxPersistentManagerError& error);
  unsigned long Delete(const CQxKey& key, CQxPersistentManagerError& error);
  // The storage's answer (nonzero when the key has a stored form).
  unsigned long Exist(const CQxKey& key, CQxPersistentManagerError& error);
  unsigned long Backup(const CQxKey& key, CQxPersistentManagerError& error);
  unsigned long Recover(const CQxKey& key, CQxPersistentManagerError& error);
  const CQxValueList<CQxKey>& GetLockedKeys() const { return m_locked; }

 protected:
  // Index of the key in the locked-key list (searched from the end), or -1.
  long Find(const CQxKey& key) const;
  // Runs a storage operation; records its thrown id (11 for any other exception). 1 when it ran.
  template <class Operation>
  static unsigned long Guarded(CQxPersistentManagerError& error, Operation operation) {
    try {
      operation();
      return 1;
    } catch (unsigned long id) {
      error.SetErrorID(id);
    } catch (...) {
      error.SetErrorID(QXSE_STORAGE_FAILED);
    }
    return 0;
  }
  static bool StreamFailed(const std::ios& stream) { return stream.fail(); }

  CQxStorage* m_storage;
  CQxValueList<CQxKey> m_locked;
};

// How a stored type is written and read: its stream operators, or Write and Read for list types.
// The language models' writers take a changeable model (writing walks the model's own iterator).
template <class T>
void QxWriteStoredObject(std::ostream& out, const T& object) {
  if constexpr (requires { object.Write(out); }) {
    object.Write(out);
  } else if constexpr (requires { out << object; }) {
    out << object;
  } else {
    out << const_cast<T&>(object);
  }
}
template <class T>
void QxReadStoredObject(std::istream& in, T& object) {
  if constexpr (requires { object.Read(in); }) {
    object.Read(in);
  } else {
    in >> object;
  }
}

template <class T>
class CQxPersistentObjectHandler : public CQxPersistentObjectHandlerBase {
 public:
  using CQxPersistentObjectHandlerBase::CQxPersistentObjectHandlerBase;

  // Writes the object as the key's new stored form. With create 0 the key must be locked (else 13,
  // and the storage is not touched). 10 when the write or commit failed; the storage's ids pass.
  unsigned long Save(const T& object, const CQxKey& key, unsigned long create, CQxPersistentManagerError& error) {
    if (create == 0 && !IsLocked(key)) {
      error.SetErrorID(QXSE_KEY_NOT_LOCKED);
      return 0;
    }
    unsigned long written = 0;
    unsigned long done = Guarded(error, [&] {
      std::ostream& out = m_storage->OpenOutputStream(key);
      bool failed = false;
      try {
        QxWriteStoredObject(out, object);
        failed = StreamFailed(out);
      } catch (...) {
        failed = true;
      }
      if (failed) {
        m_storage->DiscardOutputStream(key);
        error.SetErrorID(QXSE_WRITE_FAILED);
        return;
      }
      m_storage->CommitOutputStream(key);
      written = 1;
    });
    if (!done) m_storage->DiscardOutputStream(key);
    return written;
  }
  // Reads the key's stored form into the object (partly filled on failure): 9 when the read failed.
  unsigned long Load(T& object, const CQxKey& key, CQxPersistentManagerError& error) {
    unsigned long read = 0;
    Guarded(error, [&] {
      std::istream& in = m_storage->OpenInputStream(key);
      bool failed = false;
      try {
        QxReadStoredObject(in, object);
        failed = StreamFailed(in);
      } catch (...) {
        failed = true;
      }
      if (failed) error.SetErrorID(QXSE_READ_FAILED);
      m_storage->CloseInputStream(key);
      read = failed ? 0 : 1;
    });
    return read;
  }
  // Load, then Lock; a failed lock after a good read leaves the object filled and returns 0.
  unsigned long LoadLock(T& object, const CQxKey& key, CQxPersistentManagerError& error) {
    return Load(object, key, error) ? Lock(key, error) : 0;
  }
};

#endif  // RECOGNITION_STORE_PERSISTENT_OBJECT_HANDLER_H
