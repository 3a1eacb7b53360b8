// Acoustic references edited outside the cache, their backup and recovery, and the recognition
// speed. Which keys are held by an outside copy is recorded per key, so one editor's UnLock never
// changes another's state; every step runs under the manager's lock.
#include "recognition/store/stored_acoustics.h"

#include "recognition/store/kind_access.h"

namespace {

constexpr unsigned long kArf = QXDT_ARF;

}  // namespace

// Linear search that gives the position in m_outside_copies, or -1. The position holds only until
// the list changes, so callers look it up and use it under one hold of m_lock.
long CQxPersistentDataManager::FindOutsideCopy(const CQxKey& key) const {
  for (unsigned long i = 0; i < m_outside_copies.Length(); ++i) {
    if (m_outside_copies.Get(i) == key) return static_cast<long>(i);
  }
  return -1;
}

// Takes the key's write lock through the handler, bypassing the cache, and then lists the key as
// an outside copy. That entry is what later lets Save, UnLock and UnBlock tell this lock from one
// taken on the cached copy.
unsigned long CQxStoredAcoustics::LoadLockAcousticalReferences(CQxAcousticalReferences& references,
                                                               const CQxString& user_name,
                                                               const CQxString& language_name) {
  CQxKey key = m_manager.AcousticKey(user_name, language_name);
  CQxPersistentManagerLock lock(m_manager.m_lock);
  m_manager.Begin(kArf);
  auto& handler = m_manager.Handler<CQxAcousticalReferences>(kArf);
  // Refuses any key already locked, whether by the cached copy or by another outside copy, so a
  // key is not entered twice.
  if (handler.IsLocked(key)) {
    m_manager.m_error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  if (!handler.LoadLock(references, key, m_manager.m_error)) return 0;
  try {
    m_manager.m_outside_copies.Insert(key, -1);
  } catch (...) {
    // Without its entry the lock would be taken for the cached copy's and UnLock would go the
    // wrong way, so it is given back before the exception travels on.
    handler.UnLock(key, m_manager.m_error);
    throw;
  }
  return 1;
}

unsigned long CQxStoredAcoustics::SaveAcousticalReferences(const CQxAcousticalReferences& references,
                                                           const CQxString& user_name,
                                                           const CQxString& language_name) {
  CQxKey key = m_manager.AcousticKey(user_name, language_name);
  CQxPersistentManagerLock lock(m_manager.m_lock);
  m_manager.Begin(kArf);
  // The entry stays after a save, so the caller can save again until UnLock removes it.
  if (m_manager.FindOutsideCopy(key) < 0) {
    m_manager.m_error.SetErrorID(QXSE_KEY_NOT_LOCKED);
    return 0;
  }
  auto& handler = m_manager.Handler<CQxAcousticalReferences>(kArf);
  // A failed backup keeps the older one and does not stop the save.
  handler.Backup(key, m_manager.m_error);
  // Drops what the backup may have recorded, so the record tells only of the save.
  m_manager.m_error.ClearErrorCode();
  return handler.Save(references, key, 0, m_manager.m_error);
}

unsigned long CQxStoredAcoustics::SaveAcousticalReferences(const CQxString& user_name,
                                                           const CQxString& language_name) {
  CQxKey key = m_manager.AcousticKey(user_name, language_name);
  CQxPersistentManagerLock lock(m_manager.m_lock);
  m_manager.Begin(kArf);
  m_manager.Handler<CQxAcousticalReferences>(kArf).Backup(key, m_manager.m_error);
  // The clear has to come before the check below, or it would erase the refusal recorded there.
  m_manager.m_error.ClearErrorCode();
  if (m_manager.FindOutsideCopy(key) >= 0) {
    m_manager.m_error.SetErrorID(QXSE_KEY_NOT_LOCKED);
    return 0;
  }
  return m_manager.CachedSave(m_manager.Cached(kArf, m_manager.m_acoustical_references_cache), key);
}

unsigned long CQxStoredAcoustics::UnLockAcousticalReferences(const CQxString& user_name,
                                                             const CQxString& language_name) {
  CQxKey key = m_manager.AcousticKey(user_name, language_name);
  CQxPersistentManagerLock lock(m_manager.m_lock);
  m_manager.Begin(kArf);
  long outside = m_manager.FindOutsideCopy(key);
  if (outside < 0) return m_manager.CachedUnLock(m_manager.Cached(kArf, m_manager.m_acoustical_references_cache), key);
  // The entry is removed before the handler releases the lock, so the key no longer counts as an
  // outside copy even if that release reports a failure.
  m_manager.m_outside_copies.Delete(static_cast<unsigned long>(outside));
  return m_manager.Handler<CQxAcousticalReferences>(kArf).UnLock(key, m_manager.m_error);
}

// While an outside copy holds the key's write lock, a Block of the cached copy is released on its own.
unsigned long CQxStoredAcoustics::UnBlockAcousticalReferences(const CQxString& user_name,
                                                              const CQxString& language_name) {
  CQxKey key = m_manager.AcousticKey(user_name, language_name);
  CQxPersistentManagerLock lock(m_manager.m_lock);
  m_manager.Begin(kArf);
  if (m_manager.FindOutsideCopy(key) < 0) return m_manager.CachedUnBlock(m_manager.Cached(kArf, m_manager.m_acoustical_references_cache), key);
  // CachedUnBlock is bypassed here; the call goes to the cache alone, and the entry in
  // m_outside_copies stays.
  return m_manager.m_acoustical_references_cache->UnLock(key, m_manager.m_error);
}

unsigned long CQxStoredAcoustics::RecoverAcousticalReferences(const CQxString& user_name,
                                                              const CQxString& language_name) {
  CQxKey key = m_manager.AcousticKey(user_name, language_name);
  CQxPersistentManagerLock lock(m_manager.m_lock);
  m_manager.Begin(kArf);
  if (!m_manager.Handler<CQxAcousticalReferences>(kArf).Recover(key, m_manager.m_error)) return 0;
  // A key that is not cached is no failure here, so the lookup reports into a scratch record and
  // leaves m_error alone.
  CQxPersistentManagerError scratch;
  if (!m_manager.m_acoustical_references_cache->Find(key, scratch)) return 1;
  // The stored file is already restored at this point; a result of 0 from here means only that the
  // cached copy's reload could not be claimed.
  return m_manager.m_acoustical_references_cache->ClaimReload(key, m_manager.m_error);
}

unsigned long CQxStoredAcoustics::SetRecognitionSpeed(const CQxString& user_name,
                                                      const CQxString& language_name, const double& speed) {
  // Held over the whole sequence so that no other thread gets between lock, save and unlock. The
  // methods called below take the same lock again, so it must allow nested holds by one thread.
  CQxPersistentManagerLock lock(m_manager.m_lock);
  if (CQxAcousticalReferences* cached = LockAcousticalReferences(user_name, language_name)) {
    double before = cached->GetAcModelParameter().RecognitionSpeed();
    cached->GetAcModelParameter().RecognitionSpeed() = speed;
    unsigned long saved = SaveAcousticalReferences(user_name, language_name);
    // The cached object is shared, so a speed that was not stored is taken back: if 0.5 was to
    // become 0.8 and the save fails, readers find 0.5 again.
    if (!saved) cached->GetAcModelParameter().RecognitionSpeed() = before;
    // UnLock begins an operation of its own on the same m_error, so the save's outcome is kept
    // aside and put back after it.
    CQxPersistentManagerError save_error = m_manager.m_error;
    UnLockAcousticalReferences(user_name, language_name);
    m_manager.m_error = save_error;
    return saved;
  }
  // Reached when the cached copy could not be locked. The change is made in a private copy, so a
  // failed save needs no rollback.
  CQxAcousticalReferences copy(0);
  if (!LoadLockAcousticalReferences(copy, user_name, language_name)) return 0;
  copy.GetAcModelParameter().RecognitionSpeed() = speed;
  unsigned long saved = SaveAcousticalReferences(copy, user_name, language_name);
  CQxPersistentManagerError save_error = m_manager.m_error;
  UnLockAcousticalReferences(user_name, language_name);
  // Only a successful save makes the cached copy stale. The claim's own result is dropped, since
  // the save's record is restored next and the speed is already stored.
  if (saved) ClaimReloadAcousticalReferences(user_name, language_name);
  m_manager.m_error = save_error;
  return saved;
}

unsigned long CQxStoredAcoustics::GetRecognitionSpeed(const CQxString& user_name,
                                                      const CQxString& language_name, double& speed) {
  CQxPersistentManagerLock lock(m_manager.m_lock);
  const CQxAcousticalReferences* references = LoadAcousticalReferences(user_name, language_name);
  if (!references) return 0;
  // The value is copied out before UnLoad, after which the pointer must not be used.
  speed = references->GetAcModelParameter().RecognitionSpeed();
  UnLoadAcousticalReferences(user_name, language_name);
  return 1;
}

#define QX_STORE_FAMILY CQxStoredAcoustics
// AcousticalReferences is a CachedShared row, so its UnLock, UnBlock and Save are the handwritten
// ones above, while the Lock, Load, UnLoad and ClaimReload they rely on belong to the row.
// Changing the row to Cached would declare UnLock and UnBlock twice.
QX_STORED_ACOUSTICS(QX_STORE_DEFINE)
