// Accessors of the big shared kinds, kept in the store caches.
#include "recognition/store/cached_access.h"

const CQxAcousticalReferences* CQxPersistentDataManager::LoadAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedLoad(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::UnLoadAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedUnLoad(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

CQxAcousticalReferences* CQxPersistentDataManager::LockAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedLock(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::IsLockedAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedIsLocked(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

CQxAcousticalReferences* CQxPersistentDataManager::BlockAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedBlock(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::IsBlockedAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedIsBlocked(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

const CQxAcousticalReferences* CQxPersistentDataManager::FreezeAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedFreeze(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::UnFreezeAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedUnFreeze(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::IsFreezedAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedIsFreezed(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::CreateAcousticalReferences(const CQxAcousticalReferences& object, const CQxString& user_name, const CQxString& language_name) {
  return CachedCreate(object, Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::ExistAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedExist(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::DeleteAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedDelete(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::ClaimReloadAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedClaimReload(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

const CQxPhonemeInventory* CQxPersistentDataManager::LoadPhonemeInventory(const CQxString& language_name) {
  return CachedLoad(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::UnLoadPhonemeInventory(const CQxString& language_name) {
  return CachedUnLoad(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

CQxPhonemeInventory* CQxPersistentDataManager::LockPhonemeInventory(const CQxString& language_name) {
  return CachedLock(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::UnLockPhonemeInventory(const CQxString& language_name) {
  return CachedUnLock(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::IsLockedPhonemeInventory(const CQxString& language_name) {
  return CachedIsLocked(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

CQxPhonemeInventory* CQxPersistentDataManager::BlockPhonemeInventory(const CQxString& language_name) {
  return CachedBlock(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::UnBlockPhonemeInventory(const CQxString& language_name) {
  return CachedUnBlock(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::IsBlockedPhonemeInventory(const CQxString& language_name) {
  return CachedIsBlocked(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

const CQxPhonemeInventory* CQxPersistentDataManager::FreezePhonemeInventory(const CQxString& language_name) {
  return CachedFreeze(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::UnFreezePhonemeInventory(const CQxString& language_name) {
  return CachedUnFreeze(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::IsFreezedPhonemeInventory(const CQxString& language_name) {
  return CachedIsFreezed(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::SavePhonemeInventory(const CQxString& language_name) {
  return CachedSave(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::CreatePhonemeInventory(const CQxPhonemeInventory& object, const CQxString& language_name) {
  return CachedCreate(object, Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::ExistPhonemeInventory(const CQxString& language_name) {
  return CachedExist(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::DeletePhonemeInventory(const CQxString& language_name) {
  return CachedDelete(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::ClaimReloadPhonemeInventory(const CQxString& language_name) {
  return CachedClaimReload(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

const CQxTextFormatData* CQxPersistentDataManager::LoadTextFormatData(const CQxString& context_name) {
  return CachedLoad(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::UnLoadTextFormatData(const CQxString& context_name) {
  return CachedUnLoad(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

CQxTextFormatData* CQxPersistentDataManager::LockTextFormatData(const CQxString& context_name) {
  return CachedLock(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::UnLockTextFormatData(const CQxString& context_name) {
  return CachedUnLock(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::IsLockedTextFormatData(const CQxString& context_name) {
  return CachedIsLocked(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

CQxTextFormatData* CQxPersistentDataManager::BlockTextFormatData(const CQxString& context_name) {
  return CachedBlock(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::UnBlockTextFormatData(const CQxString& context_name) {
  return CachedUnBlock(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::IsBlockedTextFormatData(const CQxString& context_name) {
  return CachedIsBlocked(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

const CQxTextFormatData* CQxPersistentDataManager::FreezeTextFormatData(const CQxString& context_name) {
  return CachedFreeze(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::UnFreezeTextFormatData(const CQxString& context_name) {
  return CachedUnFreeze(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::IsFreezedTextFormatData(const CQxString& context_name) {
  return CachedIsFreezed(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::SaveTextFormatData(const CQxString& context_name) {
  return CachedSave(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::CreateTextFormatData(const CQxTextFormatData& object, const CQxString& context_name) {
  return CachedCreate(object, Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::ExistTextFormatData(const CQxString& context_name) {
  return CachedExist(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::DeleteTextFormatData(const CQxString& context_name) {
  return CachedDelete(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::ClaimReloadTextFormatData(const CQxString& context_name) {
  return CachedClaimReload(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

