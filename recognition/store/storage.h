// CQxStorage: what the store's handlers need of a storage: streams per storage key, the commit that
// makes a written stream the key's stored form, write locks, deletion, backup and restore, and the
// sweep of leftovers. Failures are thrown as an unsigned long error id (QxStoreErrorId, 10, 14-19,
// 26-29); the handlers catch them.
#ifndef RECOGNITION_STORE_STORAGE_H
#define RECOGNITION_STORE_STORAGE_H

#include <iosfwd>

#include "recognition/store/key.h"

class CQxStorage : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxStorage"; }

  virtual std::istream& OpenInputStream(const CQxKey& key) = 0;
  virtual void CloseInputStream(const CQxKey& key) = 0;
  virtual std::ostream& OpenOutputStream(const CQxKey& key) = 0;
  virtual void CommitOutputStream(const CQxKey& key) = 0;
  // Never throws.
  virtual void DiscardOutputStream(const CQxKey& key) = 0;
  virtual void LockFile(const CQxKey& key) = 0;
  virtual void UnlockFile(const CQxKey& key) = 0;
  virtual void DeleteFile(const CQxKey& key) = 0;
  virtual unsigned long FileExists(const CQxKey& key) = 0;
  virtual unsigned long BackupFile(const CQxKey& key) = 0;
  virtual unsigned long RestoreFile(const CQxKey& key) = 0;
  virtual unsigned long RemoveTemporaryFiles() = 0;
  virtual unsigned long UnlockAllFiles() = 0;
};

#endif  // RECOGNITION_STORE_STORAGE_H
