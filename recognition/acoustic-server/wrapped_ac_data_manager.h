// CQxWrappedAcDataManager: a counted, process-wide lock on one user's acoustic adaptation data. The
// first Lock loads the user's CQxAcDataManager from the store and locks it there (creating empty data
// when the user has none); nested Locks from any thread share it; the last Unlock saves it back and
// releases it. With the registry value "File Locking" nonzero, a lock file in the data folder
// (CQxUserLockFile) keeps other processes off the same user's data while it is held.
#ifndef RECOGNITION_ACOUSTIC_SERVER_WRAPPED_AC_DATA_MANAGER_H
#define RECOGNITION_ACOUSTIC_SERVER_WRAPPED_AC_DATA_MANAGER_H

#include <memory>

#include "recognition/acoustic/ac_data_manager.h"
#include "recognition/acoustic/user_lock_file.h"

class CQxPersistentDataManager;

inline constexpr const char* kQxAcousticAdaptationServerKey = "Acoustical Adaptation Server";

class CQxWrappedAcDataManager : public CQxObject {
 public:
  // Tries of Lock against a lock file held elsewhere, and the pause between them.
  static constexpr unsigned long kLockTries = 1000;
  static constexpr unsigned long kLockPauseMs = 20;

  // store is lent; data_directory is the user's acoustic data folder.
  CQxWrappedAcDataManager(CQxPersistentDataManager* store, const CQxFileName& data_directory,
                          const CQxString& user_name);
  // Still locked: the data is dropped unsaved and released in the store.
  ~CQxWrappedAcDataManager() override;
  CQxWrappedAcDataManager(const CQxWrappedAcDataManager&) = delete;
  CQxWrappedAcDataManager& operator=(const CQxWrappedAcDataManager&) = delete;
  CQxString GetObjectType() const override { return "CQxWrappedAcDataManager"; }

  // Nonzero when the data is held after the call.
  unsigned long Lock();
  // Nonzero when a lock (or one nesting level) was released; 0 when nothing was locked. The last
  // release saves the data; its failure is written to the error record of the store, not reported.
  unsigned long Unlock();
  // Stores the data now, while it stays locked: nonzero when stored; 0 when not locked or the store
  // refused it.
  unsigned long Save();
  // The data while locked, else null.
  CQxAcDataManager* AcDataManager() const;
  unsigned long IsLocked() const;
  unsigned long GetDepth() const;
  const CQxString& GetUserName() const { return m_user_name; }
  const CQxFileName& GetDataDirectory() const { return m_data_directory; }
  unsigned long IsFileLocking() const { return m_file_locking; }

 private:
  unsigned long AcquireLockFile();

  CQxPersistentDataManager* m_store;
  unsigned long m_locked = 0;
  unsigned long m_depth = 0;
  std::unique_ptr<CQxAcDataManager> m_data;
  CQxFileName m_data_directory;
  mutable CQxCriticalSection m_lock;
  unsigned long m_file_locking = 0;
  CQxUserLockFile m_lock_file;
  CQxString m_user_name;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_WRAPPED_AC_DATA_MANAGER_H
