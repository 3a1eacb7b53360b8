// Salvage: the storage's sweep of what interrupted writes and deletions left behind.
#include "recognition/store/local_storage.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_manager_lock.h"

unsigned long CQxPersistentDataManager::SalvageDataBase() {
  CQxPersistentManagerLock lock(m_lock);
  return m_storage->RemoveTemporaryFiles();
}
