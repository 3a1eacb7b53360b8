// The files that imports copy into a language's folder below the import root: Lemmora\<language>\.
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_manager_lock.h"
#include "recognition/store/store_error.h"
#include "recognition/store/store_name.h"

bool CQxPersistentDataManager::GetLanguageFolder(const CQxString& language_name, CQxFileName* folder) const {
  CQxFileName lemmora;
  return QxAppendSafeFolder(m_import_root, "Lemmora", &lemmora) && QxAppendSafeFolder(lemmora, language_name, folder);
}

unsigned long CQxPersistentDataManager::MakeLanguageFolder(const CQxString& language_name, CQxFileName* folder) {
  CQxFileName language;
  if (!GetLanguageFolder(language_name, &language)) {
    m_error.SetErrorID(QXSC_NAME_REFUSED);
    return 0;
  }
  if (!CQxFileSystemDirectory(language.GetFolder()).CreateOnDisk()) return 0;
  *folder = language;
  return 1;
}

unsigned long CQxPersistentDataManager::CopyDataFile(const CQxFileName& source, const CQxString& folder,
                                                     const CQxString& name, const CQxString& extension) {
  CQxPersistentManagerLock lock(m_lock);
  CQxFileSystemFile from(source);
  if (!from.IsOnDisk()) return 0;
  CQxFileName target;
  target.SetFolder(folder);
  target.SetName(name);
  target.SetExtension(extension);
  // The copy replaces an older target in one step, so a failed copy leaves the older file.
  return QxCopyFileAtomically(source.GetOSString(), target.GetOSString()) ? 1 : 0;
}
