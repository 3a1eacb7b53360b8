// The store's catalog: the lists of contexts, users, languages and actions, and the mail settings and
// pictures filed by name.
// A view of the manager, obtained with CQxPersistentDataManager::Catalog(): it holds nothing of its own.
// The accessors come from the family's rows in stored_kinds.h and behave as persistent_data_manager.h
// describes.
#ifndef RECOGNITION_STORE_STORED_CATALOG_H
#define RECOGNITION_STORE_STORED_CATALOG_H

#include "platform/tessary/bitmap.h"
#include "platform/tessary/context.h"
#include "platform/tessary/language_list.h"
#include "platform/tessary/mail_settings.h"
#include "platform/tessary/user.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_kinds.h"

// The action list: a chunk list of strings, stored in the list stream form.
using CQxActionList = CQxChunkValueList<CQxString>;

class CQxStoredCatalog {
 public:
  explicit CQxStoredCatalog(CQxPersistentDataManager& manager) : m_manager(manager) {}

  QX_STORED_CATALOG(QX_STORE_DECLARE)

 private:
  CQxPersistentDataManager& m_manager;
};

inline CQxStoredCatalog CQxPersistentDataManager::Catalog() { return CQxStoredCatalog(*this); }

#endif  // RECOGNITION_STORE_STORED_CATALOG_H
