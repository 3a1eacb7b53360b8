// Accessors of the kinds that are copied between the caller's object and the store.
#include "recognition/store/persistent_data_manager.h"

// Copies the entry stored under the key into the caller's object. Unlike UncachedLoadLock,
// UncachedCreate and UncachedDelete, it does not test IsLocked, so this function itself does not
// turn a reader away while the key is locked. T is deduced from the object and picks Handler<T>,
// so the object's type and the kind code have to belong together; the compiler cannot check that
// pairing. The templates are defined in this source file, so accessors that rely on their implicit
// instantiation have to be defined here too.
template <class T>
unsigned long CQxPersistentDataManager::UncachedLoad(T& object, unsigned long code, const CQxKey& key) {
  // The guard is a local object, so m_lock stays held until the return expression has been
  // evaluated. The handler reports into m_error, a member shared by all callers, and does so
  // inside that span.
  CQxPersistentManagerLock lock(m_lock);
  // Begin receives the kind code once the lock is held and before the handler is used. The helpers
  // below keep the same order, and a new one should follow it.
  Begin(code);
  return Handler<T>(code).Load(object, key, m_error);
}

// Loads an entry for editing and takes the lock on its key. The caller then writes with
// UncachedSave and finishes with UncachedUnLock. m_lock covers this call alone, while the key lock
// is meant to outlast it, so a caller who gives up, or whose save fails, still has to unlock;
// otherwise later LoadLock, Create and Delete calls on the key are refused.
template <class T>
unsigned long CQxPersistentDataManager::UncachedLoadLock(T& object, unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  // The test and the LoadLock below share one hold of m_lock, so two threads cannot both find the
  // key free and then both lock it. The test gets the key and nothing that identifies the caller,
  // so a second LoadLock by the holder is refused as well.
  if (Handler<T>(code).IsLocked(key)) {
    m_error.SetErrorID(QXSE_KEY_LOCKED);
    // The object has not been passed to the handler yet, so after this refusal it still holds what
    // the caller put in.
    return 0;
  }
  return Handler<T>(code).LoadLock(object, key, m_error);
}

// Writes the object under the key without testing IsLocked: the usual caller holds that key from a
// LoadLock, and the test would refuse exactly that caller. Keeping the order LoadLock, Save,
// UnLock is therefore up to the caller, and the unlock stays a separate call.
template <class T>
unsigned long CQxPersistentDataManager::UncachedSave(const T& object, unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  // The third argument is what sets this call apart from the one in UncachedCreate: 0 here, 1
  // there. The two must not be swapped.
  return Handler<T>(code).Save(object, key, 0, m_error);
}

// Gives up the key lock taken by UncachedLoadLock. No object travels here, so the function needs
// no template parameter and reaches the handler through HandlerBase with the code alone;
// UncachedExist and UncachedDelete do the same.
unsigned long CQxPersistentDataManager::UncachedUnLock(unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  return HandlerBase(code).UnLock(key, m_error);
}

// Replaces what is stored under the key through the storage's atomic commit: a failed write keeps it.
template <class T>
unsigned long CQxPersistentDataManager::UncachedCreate(const T& object, unsigned long code, const CQxKey& key) {
  // Held across both the lock test and the write, so no other thread can take the key between
  // them.
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  // A locked key belongs to an edit in progress, whose later save would overwrite what is created
  // here. Someone who holds the key from a LoadLock has to write with UncachedSave, or unlock
  // before creating.
  if (Handler<T>(code).IsLocked(key)) {
    m_error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  return Handler<T>(code).Save(object, key, 1, m_error);
}

// The answer describes the moment of the call. m_lock is released on return, so another thread may
// create or delete the entry before the caller acts on the result.
unsigned long CQxPersistentDataManager::UncachedExist(unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  // The handler's answer is reduced to exactly 1 or 0. Since the handler is also given m_error, a
  // 0 alone does not tell a missing entry from a failed check.
  return HandlerBase(code).Exist(key, m_error) ? 1 : 0;
}

// Removes the entry, with the lock test and the deletion under one hold of m_lock.
unsigned long CQxPersistentDataManager::UncachedDelete(unsigned long code, const CQxKey& key) {
  CQxPersistentManagerLock lock(m_lock);
  Begin(code);
  // Deleting under an open edit would let the editor's save bring the entry back, so a locked key
  // is refused. This includes the holder's own lock: unlock first, then delete.
  if (HandlerBase(code).IsLocked(key)) {
    m_error.SetErrorID(QXSE_KEY_LOCKED);
    return 0;
  }
  return HandlerBase(code).Delete(key, m_error);
}

// The kind code is passed twice, once to pick the handler and once to build the key, and both must
// be the same constant. The key is an argument, so NamedKey runs before UncachedLoad takes m_lock.
unsigned long CQxPersistentDataManager::LoadAcousticalAdaptParameterSet(CQxAcAdaptParamSet& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_ADA, NamedKey(QXDT_ADA, name));
}

// The name is part of the key, so the lock covers one set: while "A" is being edited, "B" can
// still be locked by someone else.
unsigned long CQxPersistentDataManager::LoadLockAcousticalAdaptParameterSet(CQxAcAdaptParamSet& object, const CQxString& name) {
  return UncachedLoadLock(object, QXDT_ADA, NamedKey(QXDT_ADA, name));
}

// The object is only read. Changes the caller makes to it afterwards reach the store with the next
// save, not by themselves.
unsigned long CQxPersistentDataManager::SaveAcousticalAdaptParameterSet(const CQxAcAdaptParamSet& object, const CQxString& name) {
  return UncachedSave(object, QXDT_ADA, NamedKey(QXDT_ADA, name));
}

// Takes the same name that was given to the LoadLock call; with another name the first key would
// stay locked.
unsigned long CQxPersistentDataManager::UnLockAcousticalAdaptParameterSet(const CQxString& name) {
  return UncachedUnLock(QXDT_ADA, NamedKey(QXDT_ADA, name));
}

// Replaces a set that already has this name, so a caller who wants to keep it has to ask
// ExistAcousticalAdaptParameterSet first.
unsigned long CQxPersistentDataManager::CreateAcousticalAdaptParameterSet(const CQxAcAdaptParamSet& object, const CQxString& name) {
  return UncachedCreate(object, QXDT_ADA, NamedKey(QXDT_ADA, name));
}

unsigned long CQxPersistentDataManager::ExistAcousticalAdaptParameterSet(const CQxString& name) {
  return UncachedExist(QXDT_ADA, NamedKey(QXDT_ADA, name));
}

unsigned long CQxPersistentDataManager::DeleteAcousticalAdaptParameterSet(const CQxString& name) {
  return UncachedDelete(QXDT_ADA, NamedKey(QXDT_ADA, name));
}

// The kind code goes into the handler choice and the key alike, so a training set and an
// adaptation set may bear the same name without meeting.
unsigned long CQxPersistentDataManager::LoadAcousticalTrainParameterSet(CQxAcTrainParamSet& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_ATS, NamedKey(QXDT_ATS, name));
}

unsigned long CQxPersistentDataManager::LoadLockAcousticalTrainParameterSet(CQxAcTrainParamSet& object, const CQxString& name) {
  return UncachedLoadLock(object, QXDT_ATS, NamedKey(QXDT_ATS, name));
}

// The type CQxAcTrainParamSet and the code QXDT_ATS form a fixed pair in the Load, LoadLock, Save
// and Create calls of this kind; change them together or not at all.
unsigned long CQxPersistentDataManager::SaveAcousticalTrainParameterSet(const CQxAcTrainParamSet& object, const CQxString& name) {
  return UncachedSave(object, QXDT_ATS, NamedKey(QXDT_ATS, name));
}

unsigned long CQxPersistentDataManager::UnLockAcousticalTrainParameterSet(const CQxString& name) {
  return UncachedUnLock(QXDT_ATS, NamedKey(QXDT_ATS, name));
}

unsigned long CQxPersistentDataManager::CreateAcousticalTrainParameterSet(const CQxAcTrainParamSet& object, const CQxString& name) {
  return UncachedCreate(object, QXDT_ATS, NamedKey(QXDT_ATS, name));
}

unsigned long CQxPersistentDataManager::ExistAcousticalTrainParameterSet(const CQxString& name) {
  return UncachedExist(QXDT_ATS, NamedKey(QXDT_ATS, name));
}

// Refused with QXSE_KEY_LOCKED while the set is locked, so a 0 here need not mean that the set is
// missing.
unsigned long CQxPersistentDataManager::DeleteAcousticalTrainParameterSet(const CQxString& name) {
  return UncachedDelete(QXDT_ATS, NamedKey(QXDT_ATS, name));
}

// ListKey gets the kind code and no name, so there is one context list in the store and it is
// copied as a whole.
unsigned long CQxPersistentDataManager::LoadContextList(CQxContextList& object) {
  return UncachedLoad(object, QXDT_CLI, ListKey(QXDT_CLI));
}

// One key stands for the whole list, so this lock keeps out editors of every context in it, not
// just of one. Hold it briefly.
unsigned long CQxPersistentDataManager::LoadLockContextList(CQxContextList& object) {
  return UncachedLoadLock(object, QXDT_CLI, ListKey(QXDT_CLI));
}

// The whole list is written. If the store holds A and B and the object holds A and C, B is gone
// afterwards; start from a list obtained with LoadLockContextList so that nobody else's additions
// are lost.
unsigned long CQxPersistentDataManager::SaveContextList(const CQxContextList& object) {
  return UncachedSave(object, QXDT_CLI, ListKey(QXDT_CLI));
}

unsigned long CQxPersistentDataManager::UnLockContextList() {
  return UncachedUnLock(QXDT_CLI, ListKey(QXDT_CLI));
}

unsigned long CQxPersistentDataManager::CreateContextList(const CQxContextList& object) {
  return UncachedCreate(object, QXDT_CLI, ListKey(QXDT_CLI));
}

unsigned long CQxPersistentDataManager::ExistContextList() {
  return UncachedExist(QXDT_CLI, ListKey(QXDT_CLI));
}

// Removing the list differs from saving an empty one: an empty list that was saved still exists as
// an entry.
unsigned long CQxPersistentDataManager::DeleteContextList() {
  return UncachedDelete(QXDT_CLI, ListKey(QXDT_CLI));
}

// Passes on the handler's result and creates nothing itself. GetUserList is the method that starts
// an empty list when there is none.
unsigned long CQxPersistentDataManager::LoadUserList(CQxUserList& object) {
  return UncachedLoad(object, QXDT_ULI, ListKey(QXDT_ULI));
}

unsigned long CQxPersistentDataManager::LoadLockUserList(CQxUserList& object) {
  return UncachedLoadLock(object, QXDT_ULI, ListKey(QXDT_ULI));
}

// Writes the list alone. The acoustical references, mail settings and training log around a user
// are dealt with by CreateUser and DeleteUser.
unsigned long CQxPersistentDataManager::SaveUserList(const CQxUserList& object) {
  return UncachedSave(object, QXDT_ULI, ListKey(QXDT_ULI));
}

unsigned long CQxPersistentDataManager::UnLockUserList() {
  return UncachedUnLock(QXDT_ULI, ListKey(QXDT_ULI));
}

unsigned long CQxPersistentDataManager::CreateUserList(const CQxUserList& object) {
  return UncachedCreate(object, QXDT_ULI, ListKey(QXDT_ULI));
}

unsigned long CQxPersistentDataManager::ExistUserList() {
  return UncachedExist(QXDT_ULI, ListKey(QXDT_ULI));
}

// Removes the list entry without visiting its users, so what is stored elsewhere under their names
// is not touched by this call.
unsigned long CQxPersistentDataManager::DeleteUserList() {
  return UncachedDelete(QXDT_ULI, ListKey(QXDT_ULI));
}

// Delivers the complete language objects; GetLanguageList reduces them to their names.
unsigned long CQxPersistentDataManager::LoadLanguageList(CQxLanguageList& object) {
  return UncachedLoad(object, QXDT_LNG, ListKey(QXDT_LNG));
}

unsigned long CQxPersistentDataManager::LoadLockLanguageList(CQxLanguageList& object) {
  return UncachedLoadLock(object, QXDT_LNG, ListKey(QXDT_LNG));
}

unsigned long CQxPersistentDataManager::SaveLanguageList(const CQxLanguageList& object) {
  return UncachedSave(object, QXDT_LNG, ListKey(QXDT_LNG));
}

unsigned long CQxPersistentDataManager::UnLockLanguageList() {
  return UncachedUnLock(QXDT_LNG, ListKey(QXDT_LNG));
}

// Refused while an editor holds the list, even if that editor is the caller; inside a LoadLock and
// UnLock pair use SaveLanguageList.
unsigned long CQxPersistentDataManager::CreateLanguageList(const CQxLanguageList& object) {
  return UncachedCreate(object, QXDT_LNG, ListKey(QXDT_LNG));
}

unsigned long CQxPersistentDataManager::ExistLanguageList() {
  return UncachedExist(QXDT_LNG, ListKey(QXDT_LNG));
}

unsigned long CQxPersistentDataManager::DeleteLanguageList() {
  return UncachedDelete(QXDT_LNG, ListKey(QXDT_LNG));
}

// The caller supplies the CQxAcDataManager to be filled and remains its owner.
unsigned long CQxPersistentDataManager::LoadAcousticalAdaptationData(CQxAcDataManager& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_AAD, NamedKey(QXDT_AAD, name));
}

unsigned long CQxPersistentDataManager::LoadLockAcousticalAdaptationData(CQxAcDataManager& object,
                                                                        const CQxString& name) {
  return UncachedLoadLock(object, QXDT_AAD, NamedKey(QXDT_AAD, name));
}

unsigned long CQxPersistentDataManager::SaveAcousticalAdaptationData(const CQxAcDataManager& object,
                                                                    const CQxString& name) {
  return UncachedSave(object, QXDT_AAD, NamedKey(QXDT_AAD, name));
}

unsigned long CQxPersistentDataManager::UnLockAcousticalAdaptationData(const CQxString& name) {
  return UncachedUnLock(QXDT_AAD, NamedKey(QXDT_AAD, name));
}

// Needs no earlier LoadLock, which makes it the way to store data under a name for the first time.
unsigned long CQxPersistentDataManager::CreateAcousticalAdaptationData(const CQxAcDataManager& object,
                                                                      const CQxString& name) {
  return UncachedCreate(object, QXDT_AAD, NamedKey(QXDT_AAD, name));
}

unsigned long CQxPersistentDataManager::ExistAcousticalAdaptationData(const CQxString& name) {
  return UncachedExist(QXDT_AAD, NamedKey(QXDT_AAD, name));
}

unsigned long CQxPersistentDataManager::DeleteAcousticalAdaptationData(const CQxString& name) {
  return UncachedDelete(QXDT_AAD, NamedKey(QXDT_AAD, name));
}

unsigned long CQxPersistentDataManager::LoadRecognizerParameters(CQxRecognizerParameters& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_RCG, NamedKey(QXDT_RCG, name));
}

// On success the caller owes an UnLockRecognizerParameters with this name; after a 0 from the lock
// test it owes none, as the lock belongs to someone else.
unsigned long CQxPersistentDataManager::LoadLockRecognizerParameters(CQxRecognizerParameters& object, const CQxString& name) {
  return UncachedLoadLock(object, QXDT_RCG, NamedKey(QXDT_RCG, name));
}

unsigned long CQxPersistentDataManager::SaveRecognizerParameters(const CQxRecognizerParameters& object, const CQxString& name) {
  return UncachedSave(object, QXDT_RCG, NamedKey(QXDT_RCG, name));
}

unsigned long CQxPersistentDataManager::UnLockRecognizerParameters(const CQxString& name) {
  return UncachedUnLock(QXDT_RCG, NamedKey(QXDT_RCG, name));
}

unsigned long CQxPersistentDataManager::CreateRecognizerParameters(const CQxRecognizerParameters& object, const CQxString& name) {
  return UncachedCreate(object, QXDT_RCG, NamedKey(QXDT_RCG, name));
}

unsigned long CQxPersistentDataManager::ExistRecognizerParameters(const CQxString& name) {
  return UncachedExist(QXDT_RCG, NamedKey(QXDT_RCG, name));
}

unsigned long CQxPersistentDataManager::DeleteRecognizerParameters(const CQxString& name) {
  return UncachedDelete(QXDT_RCG, NamedKey(QXDT_RCG, name));
}

unsigned long CQxPersistentDataManager::LoadRecSymInventory(CQxRecSymInventory& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_SYM, NamedKey(QXDT_SYM, name));
}

unsigned long CQxPersistentDataManager::LoadLockRecSymInventory(CQxRecSymInventory& object, const CQxString& name) {
  return UncachedLoadLock(object, QXDT_SYM, NamedKey(QXDT_SYM, name));
}

// Selects the handler through the type CQxRecSymInventory, so passing a converted or derived
// object would change T and with it the handler.
unsigned long CQxPersistentDataManager::SaveRecSymInventory(const CQxRecSymInventory& object, const CQxString& name) {
  return UncachedSave(object, QXDT_SYM, NamedKey(QXDT_SYM, name));
}

unsigned long CQxPersistentDataManager::UnLockRecSymInventory(const CQxString& name) {
  return UncachedUnLock(QXDT_SYM, NamedKey(QXDT_SYM, name));
}

unsigned long CQxPersistentDataManager::CreateRecSymInventory(const CQxRecSymInventory& object, const CQxString& name) {
  return UncachedCreate(object, QXDT_SYM, NamedKey(QXDT_SYM, name));
}

unsigned long CQxPersistentDataManager::ExistRecSymInventory(const CQxString& name) {
  return UncachedExist(QXDT_SYM, NamedKey(QXDT_SYM, name));
}

unsigned long CQxPersistentDataManager::DeleteRecSymInventory(const CQxString& name) {
  return UncachedDelete(QXDT_SYM, NamedKey(QXDT_SYM, name));
}

// The handler type follows CQxPhoneticTranscriptionData, the type of the argument, and not the
// wording of the method's name.
unsigned long CQxPersistentDataManager::LoadPhonTransParameters(CQxPhoneticTranscriptionData& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_PHT, NamedKey(QXDT_PHT, name));
}

unsigned long CQxPersistentDataManager::LoadLockPhonTransParameters(CQxPhoneticTranscriptionData& object, const CQxString& name) {
  return UncachedLoadLock(object, QXDT_PHT, NamedKey(QXDT_PHT, name));
}

unsigned long CQxPersistentDataManager::SavePhonTransParameters(const CQxPhoneticTranscriptionData& object, const CQxString& name) {
  return UncachedSave(object, QXDT_PHT, NamedKey(QXDT_PHT, name));
}

unsigned long CQxPersistentDataManager::UnLockPhonTransParameters(const CQxString& name) {
  return UncachedUnLock(QXDT_PHT, NamedKey(QXDT_PHT, name));
}

unsigned long CQxPersistentDataManager::CreatePhonTransParameters(const CQxPhoneticTranscriptionData& object, const CQxString& name) {
  return UncachedCreate(object, QXDT_PHT, NamedKey(QXDT_PHT, name));
}

unsigned long CQxPersistentDataManager::ExistPhonTransParameters(const CQxString& name) {
  return UncachedExist(QXDT_PHT, NamedKey(QXDT_PHT, name));
}

unsigned long CQxPersistentDataManager::DeletePhonTransParameters(const CQxString& name) {
  return UncachedDelete(QXDT_PHT, NamedKey(QXDT_PHT, name));
}

unsigned long CQxPersistentDataManager::LoadInitialTrainingParameters(CQxInitialTrainingParamters& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_ITR, NamedKey(QXDT_ITR, name));
}

// Read the values to be edited from here and not from an earlier plain load, which may be out of
// date by the time the lock is obtained.
unsigned long CQxPersistentDataManager::LoadLockInitialTrainingParameters(CQxInitialTrainingParamters& object, const CQxString& name) {
  return UncachedLoadLock(object, QXDT_ITR, NamedKey(QXDT_ITR, name));
}

unsigned long CQxPersistentDataManager::SaveInitialTrainingParameters(const CQxInitialTrainingParamters& object, const CQxString& name) {
  return UncachedSave(object, QXDT_ITR, NamedKey(QXDT_ITR, name));
}

unsigned long CQxPersistentDataManager::UnLockInitialTrainingParameters(const CQxString& name) {
  return UncachedUnLock(QXDT_ITR, NamedKey(QXDT_ITR, name));
}

unsigned long CQxPersistentDataManager::CreateInitialTrainingParameters(const CQxInitialTrainingParamters& object, const CQxString& name) {
  return UncachedCreate(object, QXDT_ITR, NamedKey(QXDT_ITR, name));
}

unsigned long CQxPersistentDataManager::ExistInitialTrainingParameters(const CQxString& name) {
  return UncachedExist(QXDT_ITR, NamedKey(QXDT_ITR, name));
}

unsigned long CQxPersistentDataManager::DeleteInitialTrainingParameters(const CQxString& name) {
  return UncachedDelete(QXDT_ITR, NamedKey(QXDT_ITR, name));
}

// The caller gets a copy in its own bitmap, so there is no unload call to make, unlike for the
// acoustical references that are handed out as pointers.
unsigned long CQxPersistentDataManager::LoadBitmapObject(CQxBitmap& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_BMP, NamedKey(QXDT_BMP, name));
}

unsigned long CQxPersistentDataManager::LoadLockBitmapObject(CQxBitmap& object, const CQxString& name) {
  return UncachedLoadLock(object, QXDT_BMP, NamedKey(QXDT_BMP, name));
}

unsigned long CQxPersistentDataManager::SaveBitmapObject(const CQxBitmap& object, const CQxString& name) {
  return UncachedSave(object, QXDT_BMP, NamedKey(QXDT_BMP, name));
}

unsigned long CQxPersistentDataManager::UnLockBitmapObject(const CQxString& name) {
  return UncachedUnLock(QXDT_BMP, NamedKey(QXDT_BMP, name));
}

unsigned long CQxPersistentDataManager::CreateBitmapObject(const CQxBitmap& object, const CQxString& name) {
  return UncachedCreate(object, QXDT_BMP, NamedKey(QXDT_BMP, name));
}

unsigned long CQxPersistentDataManager::ExistBitmapObject(const CQxString& name) {
  return UncachedExist(QXDT_BMP, NamedKey(QXDT_BMP, name));
}

unsigned long CQxPersistentDataManager::DeleteBitmapObject(const CQxString& name) {
  return UncachedDelete(QXDT_BMP, NamedKey(QXDT_BMP, name));
}

// The name is the key to one set of settings; CreateUser and DeleteUser use the user's name for
// it.
unsigned long CQxPersistentDataManager::LoadMailSettings(CQxMailSettings& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_SET, NamedKey(QXDT_SET, name));
}

unsigned long CQxPersistentDataManager::LoadLockMailSettings(CQxMailSettings& object, const CQxString& name) {
  return UncachedLoadLock(object, QXDT_SET, NamedKey(QXDT_SET, name));
}

unsigned long CQxPersistentDataManager::SaveMailSettings(const CQxMailSettings& object, const CQxString& name) {
  return UncachedSave(object, QXDT_SET, NamedKey(QXDT_SET, name));
}

unsigned long CQxPersistentDataManager::UnLockMailSettings(const CQxString& name) {
  return UncachedUnLock(QXDT_SET, NamedKey(QXDT_SET, name));
}

unsigned long CQxPersistentDataManager::CreateMailSettings(const CQxMailSettings& object, const CQxString& name) {
  return UncachedCreate(object, QXDT_SET, NamedKey(QXDT_SET, name));
}

unsigned long CQxPersistentDataManager::ExistMailSettings(const CQxString& name) {
  return UncachedExist(QXDT_SET, NamedKey(QXDT_SET, name));
}

unsigned long CQxPersistentDataManager::DeleteMailSettings(const CQxString& name) {
  return UncachedDelete(QXDT_SET, NamedKey(QXDT_SET, name));
}

// Another kind with a single list: no name is taken, and QXDT_ACT alone leads to the entry.
unsigned long CQxPersistentDataManager::LoadActionList(CQxActionList& object) {
  return UncachedLoad(object, QXDT_ACT, ListKey(QXDT_ACT));
}

unsigned long CQxPersistentDataManager::LoadLockActionList(CQxActionList& object) {
  return UncachedLoadLock(object, QXDT_ACT, ListKey(QXDT_ACT));
}

unsigned long CQxPersistentDataManager::SaveActionList(const CQxActionList& object) {
  return UncachedSave(object, QXDT_ACT, ListKey(QXDT_ACT));
}

unsigned long CQxPersistentDataManager::UnLockActionList() {
  return UncachedUnLock(QXDT_ACT, ListKey(QXDT_ACT));
}

unsigned long CQxPersistentDataManager::CreateActionList(const CQxActionList& object) {
  return UncachedCreate(object, QXDT_ACT, ListKey(QXDT_ACT));
}

unsigned long CQxPersistentDataManager::ExistActionList() {
  return UncachedExist(QXDT_ACT, ListKey(QXDT_ACT));
}

unsigned long CQxPersistentDataManager::DeleteActionList() {
  return UncachedDelete(QXDT_ACT, ListKey(QXDT_ACT));
}

// Handles the info object alone, under its own code QXDT_BGI.
unsigned long CQxPersistentDataManager::LoadBackgroundLexiconInfo(CQxBackgroundLexiconInfo& object, const CQxString& name) {
  return UncachedLoad(object, QXDT_BGI, NamedKey(QXDT_BGI, name));
}

unsigned long CQxPersistentDataManager::LoadLockBackgroundLexiconInfo(CQxBackgroundLexiconInfo& object, const CQxString& name) {
  return UncachedLoadLock(object, QXDT_BGI, NamedKey(QXDT_BGI, name));
}

unsigned long CQxPersistentDataManager::SaveBackgroundLexiconInfo(const CQxBackgroundLexiconInfo& object, const CQxString& name) {
  return UncachedSave(object, QXDT_BGI, NamedKey(QXDT_BGI, name));
}

unsigned long CQxPersistentDataManager::UnLockBackgroundLexiconInfo(const CQxString& name) {
  return UncachedUnLock(QXDT_BGI, NamedKey(QXDT_BGI, name));
}

unsigned long CQxPersistentDataManager::CreateBackgroundLexiconInfo(const CQxBackgroundLexiconInfo& object, const CQxString& name) {
  return UncachedCreate(object, QXDT_BGI, NamedKey(QXDT_BGI, name));
}

unsigned long CQxPersistentDataManager::ExistBackgroundLexiconInfo(const CQxString& name) {
  return UncachedExist(QXDT_BGI, NamedKey(QXDT_BGI, name));
}

unsigned long CQxPersistentDataManager::DeleteBackgroundLexiconInfo(const CQxString& name) {
  return UncachedDelete(QXDT_BGI, NamedKey(QXDT_BGI, name));
}
