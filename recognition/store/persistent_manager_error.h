// CQxPersistentManagerError: the store's error record. Operations report failure by a result of 0 and
// an error id here; the first id set since the last clearing stays, later ones are dropped.
// Ids 1-8 come from the store caches, 9-13 from the handlers, 14-19 and 26-29 from the local storage.
#ifndef RECOGNITION_STORE_PERSISTENT_MANAGER_ERROR_H
#define RECOGNITION_STORE_PERSISTENT_MANAGER_ERROR_H

#include "platform/basalk.h"

// Error ids of the store's lower layers (texts in the comments; client codes are the manager's).
enum QxStoreErrorId : unsigned long {
  QXSE_NONE = 0,
  QXSE_NOT_CACHED = 1,          // the key has no cache entry
  QXSE_RELOAD_CLAIMED = 2,      // a reload is claimed and the object is still held
  QXSE_REGISTERED = 3,          // removal refused: the object is registered
  QXSE_NOT_REGISTERED = 4,      // UnLoad without a registration
  QXSE_CACHE_LOCKED = 5,        // the object is locked (blocked)
  QXSE_CACHE_NOT_LOCKED = 6,    // UnLock without the lock
  QXSE_FROZEN = 7,              // the object is frozen
  QXSE_NOT_FROZEN = 8,          // UnFreeze without a freeze
  QXSE_READ_FAILED = 9,         // reading the stored object failed
  QXSE_WRITE_FAILED = 10,       // writing or committing the object failed; the old stored form stays
  QXSE_STORAGE_FAILED = 11,     // a storage operation failed without an id of its own
  QXSE_KEY_LOCKED = 12,         // the key is already locked through the handler
  QXSE_KEY_NOT_LOCKED = 13,     // the key is not locked through the handler
  QXSE_FILE_LOCKED = 14,        // the stored file is locked
  QXSE_FILE_NOT_LOCKED = 15,    // the stored file is not locked
  QXSE_NO_FILE = 16,            // the key has no stored file
  QXSE_STREAM_OPEN = 17,        // a stream on that file is already open
  QXSE_STREAM_NOT_OPEN = 18,    // no stream on that file is open
  QXSE_DELETE_FAILED = 19,      // the stored file could not be deleted
  QXSE_BACKUP_FAILED = 26,      // the backup copy failed
  QXSE_NO_BACKUP_NAME = 27,     // the key's file has no backup name
  QXSE_NO_BACKUP = 28,          // no backup on disk
  QXSE_RESTORE_FAILED = 29,     // restoring the backup failed; the stored file is unchanged
};

class CQxPersistentManagerError : public CQxObject {
 public:
  CQxPersistentManagerError() = default;
  CQxString GetObjectType() const override { return "CQxPersistentManagerError"; }

  // Stores id only while the record holds none.
  void SetErrorID(unsigned long id) {
    if (m_id == 0) m_id = id;
  }
  unsigned long GetErrorID() const { return m_id; }
  // Clears the id; data type, severity and message stay.
  void ClearErrorCode() { m_id = 0; }
  void SetErrorDataType(unsigned long data_type) { m_data_type = data_type; }
  unsigned long GetErrorDataType() const { return m_data_type; }
  void SetSeverity(unsigned long severity) { m_severity = severity; }
  unsigned long GetSeverity() const { return m_severity; }
  const CQxString& GetErrorMessage() const { return m_message; }

 private:
  unsigned long m_id = 0;
  unsigned long m_data_type = 0;
  unsigned long m_severity = 0;
  CQxString m_message;
};

#endif  // RECOGNITION_STORE_PERSISTENT_MANAGER_ERROR_H
