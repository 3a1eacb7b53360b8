// CQxLocalStorage: the store's storage as files below the data directory, named by the file table.
// Writes go to the key's file with the extension "TMP"; the commit flushes and closes it, checks
// both, makes it durable and moves it over the stored file in one replace, so the stored file always
// holds a complete old or new form and a failed commit keeps the old one. Backup and restore copy
// through a temporary file and replace only after the copy succeeded.
// The sweep deletes every "TMP" file (never committed) and every "DEL" file, except that a "DEL" file
// an older, non-atomic commit left in a data-type folder D\C\ is moved back to its stored name
// (extension C) when it is the only copy. Files with an open stream of this storage are left alone.
// No lock of its own: the persistent data manager's lock serialises every caller.
#ifndef RECOGNITION_STORE_LOCAL_STORAGE_H
#define RECOGNITION_STORE_LOCAL_STORAGE_H

#include "containers/ptr_list.h"
#include "recognition/store/file_name_table.h"
#include "recognition/store/named_stream.h"
#include "recognition/store/storage.h"

class CQxLocalStorage : public CQxStorage {
 public:
  CQxLocalStorage(const CQxFileName& data_directory, const CQxFileName& ini_file);
  // Closes every remaining stream (an uncommitted output leaves its "TMP" file) and drops every lock.
  ~CQxLocalStorage() override;
  CQxString GetObjectType() const override { return "CQxLocalStorage"; }

  // 16 no stored file, 17 already open for input.
  std::istream& OpenInputStream(const CQxKey& key) override;
  // 16 no stored file, 18 not open.
  void CloseInputStream(const CQxKey& key) override;
  // Records a file name for a new key at once. 10 no name could be made, 17 already open for output.
  std::ostream& OpenOutputStream(const CQxKey& key) override;
  // 18 not open; 10 when the write, flush, close or replace failed (the stored file is unchanged and
  // the temporary file is gone).
  void CommitOutputStream(const CQxKey& key) override;
  void DiscardOutputStream(const CQxKey& key) override;
  // 16 no stored file, 14 already locked.
  void LockFile(const CQxKey& key) override;
  // 16 no stored file, 15 not locked.
  void UnlockFile(const CQxKey& key) override;
  // 16 no stored file, 14 locked, 19 not deleted (the entry stays).
  void DeleteFile(const CQxKey& key) override;
  unsigned long FileExists(const CQxKey& key) override;
  // 16 no stored file, 27 no backup name, 26 copy failed (the older backup stays).
  unsigned long BackupFile(const CQxKey& key) override;
  // 16 no stored file, 14 locked, 27 no backup name, 28 no backup, 29 copy failed (file unchanged).
  unsigned long RestoreFile(const CQxKey& key) override;
  unsigned long RemoveTemporaryFiles() override;
  unsigned long UnlockAllFiles() override;

 private:
  // The key's recorded file; throws 16 unless it is on disk.
  CQxFileName StoredFile(const CQxKey& key) const;
  static long FindEntry(const CQxPtrList<CQxNamedStream*>& list, const CQxFileName& name);
  static void DeleteEntry(CQxPtrList<CQxNamedStream*>* list, long index);
  bool HasOpenStream(const CQxFileName& name) const;

  CQxFileNameTable m_table;
  CQxPtrList<CQxNamedStream*> m_inputs;
  CQxPtrList<CQxNamedStream*> m_outputs;
  CQxPtrList<CQxNamedStream*> m_locks;
  CQxFileName m_directory;
};

#endif  // RECOGNITION_STORE_LOCAL_STORAGE_H
