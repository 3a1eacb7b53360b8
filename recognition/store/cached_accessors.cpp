// Accessors of the big shared kinds, kept in the store caches.
#include "recognition/store/cached_access.h"

// Gives callers named access to the big shared recognition objects; each accessor is a single
// forwarding call into the Cached templates. It pairs the kind code with that kind's cache, builds
// the key from the caller's names or selection, and hands both on. The manager's lock, its m_error
// and the caches are shared by the whole family, so a failure shows as null or 0 with details,
// where there are any, in m_error. Uses pair up: Load with UnLoad, Block with UnBlock, Lock with
// UnLock, Freeze with UnFreeze, under the same key. Changes reach the store through Lock, then
// Save, then UnLock.
const CQxAcousticalReferences* CQxPersistentDataManager::LoadAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedLoad(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Gives back one use registered by a successful Load. Two Loads of the same user and language
// share one cached object but register twice, so two UnLoads are due. Block, Lock and Freeze have
// already given back the use they took while reading, so an UnLoad must not be added for them.
unsigned long CQxPersistentDataManager::UnLoadAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedUnLoad(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Blocks the cached object first and asks the handler for the key's write lock second. CachedLock
// still holds m_lock when CachedBlock takes it again, so that lock has to be re-entrant. A null
// result can come from the read, the cache's block or the write lock; m_error is not overwritten
// by the undo, which reports into a scratch error instead.
CQxAcousticalReferences* CQxPersistentDataManager::LockAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedLock(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Asks the handler and not the cache, so nothing is read in and no use is registered. An object
// that is merely blocked does not count as locked here.
unsigned long CQxPersistentDataManager::IsLockedAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedIsLocked(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Reads the object in if needed, gives back the use which that read registered, then locks the
// cached copy. The use has to go first, or this call's own registration would still count as a
// user when the cache is asked for exclusive access. The pointer is returned only after the
// cache's Lock succeeds. The handler's write lock is not taken.
CQxAcousticalReferences* CQxPersistentDataManager::BlockAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedBlock(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Answered by the cache alone. Since Lock goes through the same cache block, an object held by a
// successful Lock is blocked as well, so this does not tell Block and Lock apart; IsLocked does.
unsigned long CQxPersistentDataManager::IsBlockedAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedIsBlocked(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Takes the same path as Block up to the last step, where the cache freezes the copy instead of
// locking it. The result is const, so a frozen object is for reading. What holds it afterwards is
// the freeze and not a registered use.
const CQxAcousticalReferences* CQxPersistentDataManager::FreezeAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedFreeze(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Ends a freeze in the cache without touching the handler or the store. It is the counterpart of
// Freeze and does not stand in for an UnLoad that a separate Load still owes.
unsigned long CQxPersistentDataManager::UnFreezeAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedUnFreeze(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

unsigned long CQxPersistentDataManager::IsFreezedAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedIsFreezed(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Stores the object without putting it into the cache: it is taken by const reference and stays
// the caller's. A following Load misses, reads the stored form and caches a new copy. The call is
// refused with QXSE_KEY_LOCKED while the handler reports the key as locked, so it cannot replace
// an object being edited under Lock.
unsigned long CQxPersistentDataManager::CreateAcousticalReferences(const CQxAcousticalReferences& object, const CQxString& user_name, const CQxString& language_name) {
  return CachedCreate(object, Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Looks in the store through the handler, whatever the cache holds, and turns the answer into
// exactly 1 or 0. Nothing is loaded, so a 1 does not promise that a later Load will succeed.
unsigned long CQxPersistentDataManager::ExistAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedExist(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Removes the stored object before the cached copy. If the store refuses, the result is 0 and the
// copy is untouched. If the store agrees but the copy is still held, the result is also 0 although
// the stored object is already gone, so a 0 has to be read together with m_error.
unsigned long CQxPersistentDataManager::DeleteAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedDelete(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Passes the claim to the cache and reads nothing itself. Fresh data comes in with a later Load
// that misses the cache, because that is where the handler is called.
unsigned long CQxPersistentDataManager::ClaimReloadAcousticalReferences(const CQxString& user_name, const CQxString& language_name) {
  return CachedClaimReload(Cached<CQxAcousticalReferences>(QXDT_ARF, m_acoustical_references_cache), AcousticKey(user_name, language_name));
}

// Command lexicons share the kind code QXDT_ULX and m_user_lexicon_cache with the user lexicons
// below. What tells the two apart is the key: NamedKey from a plain name here, ContextKey from a
// selection there. Any setting of that cache or handler therefore acts on both families.
const CQxUserLexicon* CQxPersistentDataManager::LoadCommandLexicon(const CQxString& name) {
  return CachedLoad(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// Has to build the key with NamedKey, as LoadCommandLexicon does. The cache knows the use by its
// key, so going through UnLoadUserLexicon would address a ContextKey entry in the same cache.
unsigned long CQxPersistentDataManager::UnLoadCommandLexicon(const CQxString& name) {
  return CachedUnLoad(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// The returned pointer is writable and refers to the cached copy itself, not to a private one.
// Edits are therefore made in place, and other callers can see them once the block is released,
// whether or not they were saved.
CQxUserLexicon* CQxPersistentDataManager::LockCommandLexicon(const CQxString& name) {
  return CachedLock(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// Releases the handler's write lock first and the cache block second. If the handler refuses, the
// call returns 0 and the copy stays blocked. No Save is made on the way, so changes meant for the
// store must be saved before this call.
unsigned long CQxPersistentDataManager::UnLockCommandLexicon(const CQxString& name) {
  return CachedUnLock(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

unsigned long CQxPersistentDataManager::IsLockedCommandLexicon(const CQxString& name) {
  return CachedIsLocked(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// Suits changes meant to stay in memory. To write the lexicon back, take it with Lock, because
// SaveCommandLexicon needs the key's write lock and a block alone does not give it.
CQxUserLexicon* CQxPersistentDataManager::BlockCommandLexicon(const CQxString& name) {
  return CachedBlock(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// Checks the handler's lock before touching the cache. Without that check, an object taken with
// Lock could lose its cache block while its write lock stayed held, and others could then use it
// in the middle of an edit.
unsigned long CQxPersistentDataManager::UnBlockCommandLexicon(const CQxString& name) {
  return CachedUnBlock(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

unsigned long CQxPersistentDataManager::IsBlockedCommandLexicon(const CQxString& name) {
  return CachedIsBlocked(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// Reads the lexicon in on a miss, so a freeze needs no Load before it. A name with no readable
// stored lexicon gives null, and the object allocated for the read is deleted again.
const CQxUserLexicon* CQxPersistentDataManager::FreezeCommandLexicon(const CQxString& name) {
  return CachedFreeze(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

unsigned long CQxPersistentDataManager::UnFreezeCommandLexicon(const CQxString& name) {
  return CachedUnFreeze(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

unsigned long CQxPersistentDataManager::IsFreezedCommandLexicon(const CQxString& name) {
  return CachedIsFreezed(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// Writes the copy already in the cache and reads nothing in: if the name is not cached, the result
// is 0 and the store is not touched. The usual order is LockCommandLexicon, edit through the
// returned pointer, SaveCommandLexicon, UnLockCommandLexicon.
unsigned long CQxPersistentDataManager::SaveCommandLexicon(const CQxString& name) {
  return CachedSave(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// Complements Save: Create wants the key unlocked and takes the content from its argument, while
// Save wants it locked and takes the content from the cache. The cached copy is dropped before the
// write, so that no Load can go on serving the old content after the store has changed.
unsigned long CQxPersistentDataManager::CreateCommandLexicon(const CQxUserLexicon& object, const CQxString& name) {
  return CachedCreate(object, Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

unsigned long CQxPersistentDataManager::ExistCommandLexicon(const CQxString& name) {
  return CachedExist(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// A name that is stored but not cached gives 1 as soon as the handler has deleted it. The lookup
// in the cache reports into a scratch error, so its miss leaves no error id behind a successful
// delete.
unsigned long CQxPersistentDataManager::DeleteCommandLexicon(const CQxString& name) {
  return CachedDelete(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

unsigned long CQxPersistentDataManager::ClaimReloadCommandLexicon(const CQxString& name) {
  return CachedClaimReload(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), NamedKey(QXDT_ULX, name));
}

// Follows the user lexicon path with a key built from the selection. On a first call the cache
// misses with QXSE_NOT_CACHED, that error is cleared, the handler reads the object, and it is
// inserted and registered. A second call stops at the first step with the same pointer. Other
// cache errors end the call without a read.
const CQxUserLexicon* CQxPersistentDataManager::LoadUserLexicon(const CQxContextSelection& selection) {
  return CachedLoad(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

unsigned long CQxPersistentDataManager::UnLoadUserLexicon(const CQxContextSelection& selection) {
  return CachedUnLoad(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

// If the write lock is refused, the cache block is taken back before null is returned, so the
// caller has nothing to release. After success the release is UnLockUserLexicon with an equal
// selection; UnBlockUserLexicon would be refused.
CQxUserLexicon* CQxPersistentDataManager::LockUserLexicon(const CQxContextSelection& selection) {
  return CachedLock(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

unsigned long CQxPersistentDataManager::UnLockUserLexicon(const CQxContextSelection& selection) {
  return CachedUnLock(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

unsigned long CQxPersistentDataManager::IsLockedUserLexicon(const CQxContextSelection& selection) {
  return CachedIsLocked(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

// The manager's lock is let go when this returns, so it does not protect the object while the
// caller edits it. The block kept in the cache does that until UnBlockUserLexicon is called.
CQxUserLexicon* CQxPersistentDataManager::BlockUserLexicon(const CQxContextSelection& selection) {
  return CachedBlock(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

unsigned long CQxPersistentDataManager::UnBlockUserLexicon(const CQxContextSelection& selection) {
  return CachedUnBlock(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

unsigned long CQxPersistentDataManager::IsBlockedUserLexicon(const CQxContextSelection& selection) {
  return CachedIsBlocked(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

const CQxUserLexicon* CQxPersistentDataManager::FreezeUserLexicon(const CQxContextSelection& selection) {
  return CachedFreeze(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

unsigned long CQxPersistentDataManager::UnFreezeUserLexicon(const CQxContextSelection& selection) {
  return CachedUnFreeze(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

unsigned long CQxPersistentDataManager::IsFreezedUserLexicon(const CQxContextSelection& selection) {
  return CachedIsFreezed(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

// Can be called several times under one Lock, since it releases neither the write lock nor the
// block. It looks the copy up without registering a use, so no UnLoad is due afterwards.
unsigned long CQxPersistentDataManager::SaveUserLexicon(const CQxContextSelection& selection) {
  return CachedSave(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

// If the write fails after the cached copy was dropped, the earlier stored lexicon is still there
// and the next Load reads it again. What is lost is the cached copy, not the stored data.
unsigned long CQxPersistentDataManager::CreateUserLexicon(const CQxUserLexicon& object, const CQxContextSelection& selection) {
  return CachedCreate(object, Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

unsigned long CQxPersistentDataManager::ExistUserLexicon(const CQxContextSelection& selection) {
  return CachedExist(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

// Shares handler and cache with DeleteCommandLexicon, but the ContextKey confines the deletion to
// the lexicon of this selection.
unsigned long CQxPersistentDataManager::DeleteUserLexicon(const CQxContextSelection& selection) {
  return CachedDelete(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

unsigned long CQxPersistentDataManager::ClaimReloadUserLexicon(const CQxContextSelection& selection) {
  return CachedClaimReload(Cached<CQxUserLexicon>(QXDT_ULX, m_user_lexicon_cache), ContextKey(QXDT_ULX, selection));
}

// Short-term lexicons live in memory, so a miss ends here: ReadIntoCache finds kind.stored false
// and returns null, leaving QXSE_NOT_CACHED in m_error. An object must have been handed over with
// SetShortTermLexicon first. The key takes both the selection and a name, so one selection can
// have several of them.
const CQxShortTermLexicon* CQxPersistentDataManager::LoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) {
  return CachedLoad(Cached<CQxShortTermLexicon>(QXDT_SLX, m_short_term_lexicon_cache), ShortTermKey(QXDT_SLX, selection, name));
}

unsigned long CQxPersistentDataManager::UnLoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) {
  return CachedUnLoad(Cached<CQxShortTermLexicon>(QXDT_SLX, m_short_term_lexicon_cache), ShortTermKey(QXDT_SLX, selection, name));
}

// Works on an object put in by Set and returns null if there is none. With no stored form behind
// this kind, the block is the strongest hold on offer and changes stay in the cache.
CQxShortTermLexicon* CQxPersistentDataManager::BlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) {
  return CachedBlock(Cached<CQxShortTermLexicon>(QXDT_SLX, m_short_term_lexicon_cache), ShortTermKey(QXDT_SLX, selection, name));
}

// Still passes through the handler's IsLocked check shared with the stored kinds. That is a
// key-level question, which the base handler can answer for a memory-only kind too.
unsigned long CQxPersistentDataManager::UnBlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) {
  return CachedUnBlock(Cached<CQxShortTermLexicon>(QXDT_SLX, m_short_term_lexicon_cache), ShortTermKey(QXDT_SLX, selection, name));
}

unsigned long CQxPersistentDataManager::IsBlockedShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) {
  return CachedIsBlocked(Cached<CQxShortTermLexicon>(QXDT_SLX, m_short_term_lexicon_cache), ShortTermKey(QXDT_SLX, selection, name));
}

const CQxShortTermLexicon* CQxPersistentDataManager::FreezeShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) {
  return CachedFreeze(Cached<CQxShortTermLexicon>(QXDT_SLX, m_short_term_lexicon_cache), ShortTermKey(QXDT_SLX, selection, name));
}

unsigned long CQxPersistentDataManager::UnFreezeShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) {
  return CachedUnFreeze(Cached<CQxShortTermLexicon>(QXDT_SLX, m_short_term_lexicon_cache), ShortTermKey(QXDT_SLX, selection, name));
}

unsigned long CQxPersistentDataManager::IsFreezedShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) {
  return CachedIsFreezed(Cached<CQxShortTermLexicon>(QXDT_SLX, m_short_term_lexicon_cache), ShortTermKey(QXDT_SLX, selection, name));
}

// Ownership passes to the cache only when the object is accepted. A null object, or a key already
// cached, gives 0 before anything is inserted, and in the second case the caller must still delete
// the object. An existing entry is never replaced: with one object set under a key, a second Set
// under it returns 0 and Load keeps returning the first.
unsigned long CQxPersistentDataManager::SetShortTermLexicon(CQxShortTermLexicon* object, const CQxContextSelection& selection, const CQxString& name) {
  return CachedSet(object, Cached<CQxShortTermLexicon>(QXDT_SLX, m_short_term_lexicon_cache), ShortTermKey(QXDT_SLX, selection, name));
}

// The key is built from the language name alone, so callers working in the same language share one
// cached inventory whatever user or context they serve. The kind code stands twice in the line,
// once to select the handler and once to build the key, and both must name the same kind.
const CQxPhonemeInventory* CQxPersistentDataManager::LoadPhonemeInventory(const CQxString& language_name) {
  return CachedLoad(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::UnLoadPhonemeInventory(const CQxString& language_name) {
  return CachedUnLoad(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

// Since the copy is shared by language, a Lock for one user's work affects everyone who uses that
// language. Keep the time until UnLockPhonemeInventory short.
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

// Gives 0 with QXSE_KEY_LOCKED if the inventory was taken with Lock, and leaves both the block and
// the write lock as they were. The holder can still save and unlock normally.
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

// Returns what the handler's Save reports. A 0 leaves the cached edits in place and the Lock held,
// so the caller can try again or give up, but has to unlock in either case.
unsigned long CQxPersistentDataManager::SavePhonemeInventory(const CQxString& language_name) {
  return CachedSave(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::CreatePhonemeInventory(const CQxPhonemeInventory& object, const CQxString& language_name) {
  return CachedCreate(object, Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::ExistPhonemeInventory(const CQxString& language_name) {
  return CachedExist(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

// Refused while the key is locked, even for the caller that locked it: unlock first, then delete.
// The check comes before the store is touched, so a refusal changes nothing.
unsigned long CQxPersistentDataManager::DeletePhonemeInventory(const CQxString& language_name) {
  return CachedDelete(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

unsigned long CQxPersistentDataManager::ClaimReloadPhonemeInventory(const CQxString& language_name) {
  return CachedClaimReload(Cached<CQxPhonemeInventory>(QXDT_PHI, m_phoneme_inventory_cache), NamedKey(QXDT_PHI, language_name));
}

// Text format data is keyed by context name as a plain string, unlike the lexicons and language
// models that take a whole selection. The pointer stays usable after the manager's lock is
// released because a use is registered, and that lasts until the matching UnLoadTextFormatData.
const CQxTextFormatData* CQxPersistentDataManager::LoadTextFormatData(const CQxString& context_name) {
  return CachedLoad(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::UnLoadTextFormatData(const CQxString& context_name) {
  return CachedUnLoad(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

CQxTextFormatData* CQxPersistentDataManager::LockTextFormatData(const CQxString& context_name) {
  return CachedLock(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

// Needs the same context name that was given to Lock, because the hold is found again by key and
// not by the object pointer.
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

// Needs no earlier Load or Lock. If a copy is cached and still in use, the cache refuses to drop
// it, the result is 0 and the store is left as it was; the copy's reload is then claimed.
unsigned long CQxPersistentDataManager::CreateTextFormatData(const CQxTextFormatData& object, const CQxString& context_name) {
  return CachedCreate(object, Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::ExistTextFormatData(const CQxString& context_name) {
  return CachedExist(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

unsigned long CQxPersistentDataManager::DeleteTextFormatData(const CQxString& context_name) {
  return CachedDelete(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

// Useful when the stored data was changed by some route other than this manager's cache, since a
// cached copy is otherwise served without looking at the store again.
unsigned long CQxPersistentDataManager::ClaimReloadTextFormatData(const CQxString& context_name) {
  return CachedClaimReload(Cached<CQxTextFormatData>(QXDT_FRM, m_text_format_cache), NamedKey(QXDT_FRM, context_name));
}

// The initial model has its own kind code and cache, apart from the user language model below,
// although both are keyed by a context selection. The same selection therefore leads to two
// separate objects with separate uses and holds.
const CQxLogLanguageModel* CQxPersistentDataManager::LoadInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedLoad(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::UnLoadInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedUnLoad(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

// Does not go together with a Load the same caller still has open: Lock gives back just the use it
// registered itself, so the earlier one still counts in the cache. Call UnLoadInitialLanguageModel
// before asking for the lock.
CQxLogLanguageModel* CQxPersistentDataManager::LockInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedLock(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::UnLockInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedUnLock(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::IsLockedInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedIsLocked(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

CQxLogLanguageModel* CQxPersistentDataManager::BlockInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedBlock(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::UnBlockInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedUnBlock(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::IsBlockedInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedIsBlocked(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

// Returns null if the cache refuses the freeze, even though the model was read successfully. The
// model then simply stays cached, with this call's use already given back.
const CQxLogLanguageModel* CQxPersistentDataManager::FreezeInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedFreeze(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::UnFreezeInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedUnFreeze(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::IsFreezedInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedIsFreezed(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::SaveInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedSave(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::CreateInitialLanguageModel(const CQxLogLanguageModel& object, const CQxContextSelection& selection) {
  return CachedCreate(object, Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

// Says nothing about the cache: a stored model that was never loaded gives 1. To learn about holds
// on the cached copy, use the IsBlocked and IsFreezed calls.
unsigned long CQxPersistentDataManager::ExistInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedExist(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::DeleteInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedDelete(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

unsigned long CQxPersistentDataManager::ClaimReloadInitialLanguageModel(const CQxContextSelection& selection) {
  return CachedClaimReload(Cached<CQxLogLanguageModel>(QXDT_ILM, m_initial_language_model_cache), ContextKey(QXDT_ILM, selection));
}

// Carries QXDT_ULM in both the kind and the key. The template argument, the cache member and the
// two codes have to change together, since the code chooses the handler that fills an object of
// the template's type.
const CQxUserLanguageModel* CQxPersistentDataManager::LoadUserLanguageModel(const CQxContextSelection& selection) {
  return CachedLoad(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::UnLoadUserLanguageModel(const CQxContextSelection& selection) {
  return CachedUnLoad(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

// Editing this model means working on the cached copy between Lock and UnLock. The writable
// pointer must not be used after UnLockUserLanguageModel, when the cache is free to hand the copy
// to others or drop it.
CQxUserLanguageModel* CQxPersistentDataManager::LockUserLanguageModel(const CQxContextSelection& selection) {
  return CachedLock(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::UnLockUserLanguageModel(const CQxContextSelection& selection) {
  return CachedUnLock(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::IsLockedUserLanguageModel(const CQxContextSelection& selection) {
  return CachedIsLocked(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

CQxUserLanguageModel* CQxPersistentDataManager::BlockUserLanguageModel(const CQxContextSelection& selection) {
  return CachedBlock(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::UnBlockUserLanguageModel(const CQxContextSelection& selection) {
  return CachedUnBlock(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::IsBlockedUserLanguageModel(const CQxContextSelection& selection) {
  return CachedIsBlocked(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

const CQxUserLanguageModel* CQxPersistentDataManager::FreezeUserLanguageModel(const CQxContextSelection& selection) {
  return CachedFreeze(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::UnFreezeUserLanguageModel(const CQxContextSelection& selection) {
  return CachedUnFreeze(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::IsFreezedUserLanguageModel(const CQxContextSelection& selection) {
  return CachedIsFreezed(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

// Saving does not refresh or drop the cached copy, which already holds the content just written.
// After the unlock, later Loads can be served from it without another read.
unsigned long CQxPersistentDataManager::SaveUserLanguageModel(const CQxContextSelection& selection) {
  return CachedSave(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::CreateUserLanguageModel(const CQxUserLanguageModel& object, const CQxContextSelection& selection) {
  return CachedCreate(object, Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::ExistUserLanguageModel(const CQxContextSelection& selection) {
  return CachedExist(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

// While a held copy waits for its last user, those users can go on reading it; the stored model
// has already been removed, so a Load after the copy is dropped finds nothing to read.
unsigned long CQxPersistentDataManager::DeleteUserLanguageModel(const CQxContextSelection& selection) {
  return CachedDelete(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

unsigned long CQxPersistentDataManager::ClaimReloadUserLanguageModel(const CQxContextSelection& selection) {
  return CachedClaimReload(Cached<CQxUserLanguageModel>(QXDT_ULM, m_user_language_model_cache), ContextKey(QXDT_ULM, selection));
}

// Behaves like the short-term lexicon's Load, but with its own kind code and cache. The same
// selection and name can thus stand for a lexicon and a language model at once, and each has to be
// set and unloaded on its own.
const CQxShortTermLanguageModel* CQxPersistentDataManager::LoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) {
  return CachedLoad(Cached<CQxShortTermLanguageModel>(QXDT_SLM, m_short_term_language_model_cache), ShortTermKey(QXDT_SLM, selection, name));
}

unsigned long CQxPersistentDataManager::UnLoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) {
  return CachedUnLoad(Cached<CQxShortTermLanguageModel>(QXDT_SLM, m_short_term_language_model_cache), ShortTermKey(QXDT_SLM, selection, name));
}

// Gives back its reading use before taking the block, so it ends with
// UnBlockShortTermLanguageModel and not with UnLoad.
CQxShortTermLanguageModel* CQxPersistentDataManager::BlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) {
  return CachedBlock(Cached<CQxShortTermLanguageModel>(QXDT_SLM, m_short_term_language_model_cache), ShortTermKey(QXDT_SLM, selection, name));
}

unsigned long CQxPersistentDataManager::UnBlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) {
  return CachedUnBlock(Cached<CQxShortTermLanguageModel>(QXDT_SLM, m_short_term_language_model_cache), ShortTermKey(QXDT_SLM, selection, name));
}

unsigned long CQxPersistentDataManager::IsBlockedShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) {
  return CachedIsBlocked(Cached<CQxShortTermLanguageModel>(QXDT_SLM, m_short_term_language_model_cache), ShortTermKey(QXDT_SLM, selection, name));
}

const CQxShortTermLanguageModel* CQxPersistentDataManager::FreezeShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) {
  return CachedFreeze(Cached<CQxShortTermLanguageModel>(QXDT_SLM, m_short_term_language_model_cache), ShortTermKey(QXDT_SLM, selection, name));
}

unsigned long CQxPersistentDataManager::UnFreezeShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) {
  return CachedUnFreeze(Cached<CQxShortTermLanguageModel>(QXDT_SLM, m_short_term_language_model_cache), ShortTermKey(QXDT_SLM, selection, name));
}

unsigned long CQxPersistentDataManager::IsFreezedShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) {
  return CachedIsFreezed(Cached<CQxShortTermLanguageModel>(QXDT_SLM, m_short_term_language_model_cache), ShortTermKey(QXDT_SLM, selection, name));
}

// Takes a heap object, as the cache becomes its owner once it is accepted. Setting registers no
// use for the caller: to work with the model afterwards, call Load, Block or Freeze and keep to
// the pointer returned there. After a result of 0 for a key already cached, the object is still
// the caller's to delete.
unsigned long CQxPersistentDataManager::SetShortTermLanguageModel(CQxShortTermLanguageModel* object, const CQxContextSelection& selection, const CQxString& name) {
  return CachedSet(object, Cached<CQxShortTermLanguageModel>(QXDT_SLM, m_short_term_language_model_cache), ShortTermKey(QXDT_SLM, selection, name));
}
