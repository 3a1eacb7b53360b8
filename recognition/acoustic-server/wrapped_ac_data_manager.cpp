/*
 * Keeps one user's adaptation data loaded and locked while at least one holder needs it. Lock
 * takes the optional lock file first and the store's lock second; the last Unlock saves, then
 * releases them in the opposite order. m_locked, m_depth and m_data change together under the
 * critical section m_lock, which is held only for the length of a call, not for as long as the
 * data is locked.
 */
#include "recognition/acoustic-server/wrapped_ac_data_manager.h"

#include "platform/basalk/process.h"
#include "platform/basalk/registry_key.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"

namespace {

// Gives 0, no file locking, when the server's key cannot be opened.
unsigned long ReadFileLocking() {
  unsigned long value = 0;
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey key;
  if (root.OpenSubKey(kQxAcousticAdaptationServerKey, key, 1)) key.GetValue("File Locking", value);
  return value;
}

}  // namespace

CQxWrappedAcDataManager::CQxWrappedAcDataManager(CQxPersistentDataManager* store, const CQxFileName& data_directory,
                                                 const CQxString& user_name)
    : m_store(store),
      m_data_directory(data_directory),
      m_file_locking(ReadFileLocking()),
      m_lock_file(data_directory, user_name),
      m_user_name(user_name) {}

CQxWrappedAcDataManager::~CQxWrappedAcDataManager() {
  if (m_locked) m_store->Acoustics().UnLockAcousticalAdaptationData(m_user_name);
}

unsigned long CQxWrappedAcDataManager::AcquireLockFile() {
  // 1000 tries with 20 ms pauses make about 20 seconds before Lock gives up.
  for (unsigned long attempt = 0; attempt < kLockTries; ++attempt) {
    if (m_lock_file.Create()) return 1;
    QxSleep(kLockPauseMs);
  }
  return 0;
}

unsigned long CQxWrappedAcDataManager::Lock() {
  CQxBlockExcluder hold(m_lock);
  if (m_locked) {
    ++m_depth;
    return 1;
  }
  if (m_file_locking && !AcquireLockFile()) return 0;
  auto data = std::make_unique<CQxAcDataManager>();
  data->Init(m_data_directory);
  unsigned long loaded = m_store->Acoustics().LoadLockAcousticalAdaptationData(*data, m_user_name);
  if (!loaded) {
    // The result is not checked, because the second load decides. That load gets a fresh manager,
    // so nothing from the failed first one is carried over.
    CQxAcDataManager empty;
    empty.Init(m_data_directory);
    m_store->Acoustics().CreateAcousticalAdaptationData(empty, m_user_name);
    data = std::make_unique<CQxAcDataManager>();
    data->Init(m_data_directory);
    loaded = m_store->Acoustics().LoadLockAcousticalAdaptationData(*data, m_user_name);
  }
  if (!loaded) {
    // Without this, a lock file taken above would stay behind although the data is not held.
    m_lock_file.Remove();
    return 0;
  }
  m_data = std::move(data);
  m_depth = 0;
  m_locked = 1;
  return 1;
}

unsigned long CQxWrappedAcDataManager::Unlock() {
  CQxBlockExcluder hold(m_lock);
  if (!m_locked) return 0;
  if (m_depth > 0) {
    --m_depth;
    return 1;
  }
  // Saving comes before unlocking, so the next holder loads the new data and not the old.
  m_store->Acoustics().SaveAcousticalAdaptationData(*m_data, m_user_name);
  m_store->Acoustics().UnLockAcousticalAdaptationData(m_user_name);
  m_lock_file.Remove();
  m_data.reset();
  m_locked = 0;
  return 1;
}

unsigned long CQxWrappedAcDataManager::Save() {
  CQxBlockExcluder hold(m_lock);
  return m_locked ? m_store->Acoustics().SaveAcousticalAdaptationData(*m_data, m_user_name) : 0;
}

// The pointer is valid only until the last Unlock, which destroys the data.
CQxAcDataManager* CQxWrappedAcDataManager::AcDataManager() const {
  CQxBlockExcluder hold(m_lock);
  return m_data.get();
}

unsigned long CQxWrappedAcDataManager::IsLocked() const {
  CQxBlockExcluder hold(m_lock);
  return m_locked;
}

unsigned long CQxWrappedAcDataManager::GetDepth() const {
  CQxBlockExcluder hold(m_lock);
  return m_depth;
}
