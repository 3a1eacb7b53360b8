// Users and languages: the user list with the references, mail settings and training log around
// each user, and the language list.
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_manager_lock.h"
#include "recognition/store/reserved_owners.h"
#include "recognition/store/store_error.h"
#include "recognition/store/store_name.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"

namespace {

// These names own shared data and are not users. UserExist reports them as taken and CreateUser
// refuses them, so both must use this one test.
bool IsReservedOwner(const CQxString& name) {
  return name == kQxContextOwner || name == kQxFemaleReferencesOwner || name == kQxMaleReferencesOwner;
}

// Any nonzero sex value selects the female references, 0 the male ones. The result points to a
// constant, so the caller frees nothing.
const char* InitialReferencesOwner(const CQxUser& user) {
  return user.GetSex() != 0 ? kQxFemaleReferencesOwner : kQxMaleReferencesOwner;
}

}  // namespace

// A missing list is not an error: the first call empties the caller's list, stores it and returns
// the result of that creation.
unsigned long CQxPersistentDataManager::GetUserList(CQxUserList& out) {
  CQxPersistentManagerLock lock(m_lock);
  if (Catalog().ExistUserList()) return Catalog().LoadUserList(out);
  out.RemoveAll();
  return Catalog().CreateUserList(out);
}

// Searches a local copy of the list. Reserved owners are not in it, so a name for which UserExist
// returns 1 need not be loadable here.
unsigned long CQxPersistentDataManager::LoadUser(CQxUser& out, const CQxString& name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxUserList users;
  Catalog().LoadUserList(users);
  return CopyNamed(users, name, QXSC_NO_USER, out);
}

unsigned long CQxPersistentDataManager::UserExist(const CQxString& name) {
  CQxPersistentManagerLock lock(m_lock);
  // Answered before the list is read, so a reserved name counts as existing even when no user list
  // is stored.
  if (IsReservedOwner(name)) return 1;
  CQxUserList users;
  if (!Catalog().LoadUserList(users)) return 0;
  // Find gives an index, and index 0 is a hit; just a negative value means that the name is
  // absent.
  return users.Find(name) >= 0 ? 1 : 0;
}

unsigned long CQxPersistentDataManager::CreateUser(const CQxUser& user) {
  CQxPersistentManagerLock lock(m_lock);
  const CQxString& name = user.GetName();
  // The reserved owners never enter the list, and a user's name names his training log file.
  if (!QxIsSafeStoreName(name) || IsReservedOwner(name)) {
    m_error.ClearErrorCode();
    m_error.SetErrorID(QXSC_NAME_REFUSED);
    return 0;
  }
  // The locked load below needs a stored list, so the first user starts from an empty one.
  if (!Catalog().ExistUserList()) Catalog().CreateUserList(CQxUserList());
  CQxUserList users;
  // From here on the list is locked, and each way out has to unlock it.
  if (!Catalog().LoadLockUserList(users)) return 0;
  long index = users.Find(name);
  bool replaced = index >= 0;
  if (replaced) {
    // Overwriting in place keeps the user's position in the list and avoids a second entry with
    // the same name.
    users.Get(static_cast<unsigned long>(index)) = user;
  } else {
    users.Insert(user);
  }
  const char* source = InitialReferencesOwner(user);
  auto give_references = [&](const CQxContextSelection& selection) {
    // References that already exist are kept, so replacing a user does not reset them. If a
    // selection and the default selection share a language, the second call finds the references
    // of the first and copies nothing.
    if (!Acoustics().ExistAcousticalReferences(name, selection.GetLanguageName())) CopyArf(source, name, selection.GetLanguageName());
  };
  const CQxNamedSet<CQxContextSelection>& selections = user.GetContextSelectionList();
  for (unsigned long i = 0; i < selections.Length(); ++i) give_references(selections.Get(i));
  give_references(user.GetDefaultContextSelection());
  if (!Catalog().SaveUserList(users)) {
    Catalog().UnLockUserList();
    // Set after the unlock, so that the failed save is the error the caller sees.
    m_error.SetErrorID(QXSC_USER_NOT_SAVED);
    return 0;
  }
  Catalog().UnLockUserList();
  CQxMailSettings settings;
  // Existing settings are read and written back unchanged. For a user without any, the load result
  // is ignored and a fresh settings object is stored.
  Catalog().LoadMailSettings(settings, name);
  Catalog().CreateMailSettings(settings, name);
  // Just a replacement can drop context selections that the old entry had; a new user merely adds
  // some.
  if (replaced) CleanUpContexts();
  // The load of mail settings may have failed for a new user, which is no failure of this method,
  // so its error must not remain.
  m_error.ClearErrorCode();
  return 1;
}

unsigned long CQxPersistentDataManager::DeleteUser(const CQxString& name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxUserList users;
  if (!Catalog().LoadLockUserList(users)) return 0;
  long index = users.Find(name);
  if (index < 0) {
    Catalog().UnLockUserList();
    m_error.SetErrorID(QXSC_NO_USER);
    return 0;
  }
  users.Delete(static_cast<unsigned long>(index));
  // The shortened list is saved before anything else is removed. If that fails, the user stays
  // listed with all belongings intact.
  if (!Catalog().SaveUserList(users)) {
    Catalog().UnLockUserList();
    m_error.SetErrorID(QXSC_USER_NOT_SAVED);
    return 0;
  }
  Catalog().UnLockUserList();
  Catalog().DeleteMailSettings(name);
  CQxContextList contexts;
  Catalog().LoadContextList(contexts);
  // The languages come from the contexts, so this loop runs ahead of CleanUpContexts. Several
  // contexts may share a language; the existence test skips the repeats.
  for (unsigned long i = 0; i < contexts.Length(); ++i) {
    const CQxString& language = contexts.Get(i).GetLanguage().GetName();
    if (Acoustics().ExistAcousticalReferences(name, language)) Acoustics().DeleteAcousticalReferences(name, language);
  }
  DeleteUserTrainingLogFile(name);
  CleanUpContexts();
  m_error.ClearErrorCode();
  return 1;
}

// Resets a user's references to the initial ones for their sex. Unlike the copying in CreateUser,
// it overwrites the content the target already has.
unsigned long CQxPersistentDataManager::SetInitialAcousticalReferences(const CQxUser& user,
                                                                       const CQxString& language_name) {
  CQxPersistentManagerLock lock(m_lock);
  const CQxString source_name = InitialReferencesOwner(user);
  const CQxString& target_name = user.GetName();
  const CQxAcousticalReferences* source = Acoustics().LoadAcousticalReferences(source_name, language_name);
  if (!source) return 0;
  // Each reference set obtained here has to be given back on every way out: the source is
  // unloaded, the target unlocked.
  auto unload_source = [&] { KeepingError([&] { Acoustics().UnLoadAcousticalReferences(source_name, language_name); }); };
  CQxAcousticalReferences* target = Acoustics().LockAcousticalReferences(target_name, language_name);
  if (!target) {
    unload_source();
    return 0;
  }
  *target = *source;
  unsigned long saved = Acoustics().SaveAcousticalReferences(target_name, language_name);
  KeepingError([&] { Acoustics().UnLockAcousticalReferences(target_name, language_name); });
  unload_source();
  return saved;
}

unsigned long CQxPersistentDataManager::CopyArf(const CQxString& source_user, const CQxString& target_user,
                                                const CQxString& language_name) {
  CQxPersistentManagerLock lock(m_lock);
  const CQxAcousticalReferences* source = Acoustics().LoadAcousticalReferences(source_user, language_name);
  if (!source) return 0;
  // A full copy is taken because the pointer must not be used after the unload in the next line.
  // CreateUser calls this method while holding m_lock, so that lock has to allow a second entry by
  // the same thread.
  CQxAcousticalReferences copy = *source;
  Acoustics().UnLoadAcousticalReferences(source_user, language_name);
  return Acoustics().CreateAcousticalReferences(copy, target_user, language_name);
}

unsigned long CQxPersistentDataManager::GetUserTrainingLogFileName(const CQxString& user_name, CQxFileName& out) {
  CQxPersistentManagerLock lock(m_lock);
  CQxFileName log;
  // The user name becomes a file name, so it is tested before any path is built. For "user1" the
  // result is user1.LOG in the LOG folder below m_log_root.
  if (!QxIsSafeStoreName(user_name) || !QxAppendSafeFolder(m_log_root, "LOG", &log)) {
    m_error.SetErrorID(QXSC_NAME_REFUSED);
    return 0;
  }
  CQxFileSystemDirectory(log.GetFolder()).CreateOnDisk();
  log.SetName(user_name);
  log.SetExtension("LOG");
  out = log;
  return 1;
}

CQxFileName CQxPersistentDataManager::GetLogFolder() {
  CQxPersistentManagerLock lock(m_lock);
  CQxFileName folder;
  QxAppendSafeFolder(m_log_root, "LOG", &folder);
  CQxFileSystemDirectory(folder.GetFolder()).CreateOnDisk();
  return folder;
}

// Creates the folder as a side effect. The caller's variable is assigned on success alone.
unsigned long CQxPersistentDataManager::GetUserSoundFileFolder(const CQxString& user_name, CQxFileName& out) {
  CQxPersistentManagerLock lock(m_lock);
  CQxFileName folder;
  if (!QxUserSoundFileFolder(m_log_root, user_name, &folder)) {
    m_error.SetErrorID(QXSC_NAME_REFUSED);
    return 0;
  }
  CQxFileSystemDirectory(folder.GetFolder()).CreateOnDisk();
  out = folder;
  return 1;
}

// Has to build the same path as GetUserTrainingLogFileName, or the log would be left behind.
// DeleteUser ignores the result, so a log that cannot be deleted does not stop the deletion of a
// user.
unsigned long CQxPersistentDataManager::DeleteUserTrainingLogFile(const CQxString& user_name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxFileName log;
  if (!QxIsSafeStoreName(user_name) || !QxAppendSafeFolder(m_log_root, "LOG", &log)) {
    m_error.SetErrorID(QXSC_NAME_REFUSED);
    return 0;
  }
  log.SetName(user_name);
  log.SetExtension("LOG");
  CQxFileSystemFile file(log);
  // A user who never trained has no log: nothing to delete is no failure.
  if (file.IsOnDisk() && !file.DeleteFromDisk()) {
    m_error.SetErrorID(QXSE_LOG_NOT_DELETED);
    return 0;
  }
  return 1;
}

unsigned long CQxPersistentDataManager::GetLanguageList(CQxChunkValueList<CQxString>& out) {
  CQxPersistentManagerLock lock(m_lock);
  CQxLanguageList languages;
  if (!Catalog().LoadLanguageList(languages)) return 0;
  // Cleared after the load has succeeded, so a failed call leaves the caller's old names in place.
  out.RemoveAll();
  for (unsigned long i = 0; i < languages.Length(); ++i) out.Append(languages.Get(i).GetName());
  return 1;
}
