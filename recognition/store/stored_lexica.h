// The store's lexica: user and command lexica (cached), short-term lexica (memory only) and the
// background lexica's information records.
// A view of the manager, obtained with CQxPersistentDataManager::Lexica(): it holds nothing of its own.
// The accessors come from the family's rows in stored_kinds.h and behave as persistent_data_manager.h
// describes.
#ifndef RECOGNITION_STORE_STORED_LEXICA_H
#define RECOGNITION_STORE_STORED_LEXICA_H

#include "platform/tessary/background_lexicon_info.h"
#include "platform/tessary/context_selection.h"
#include "recognition/lexica/short_term_lexicon.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_kinds.h"

class CQxStoredLexica {
 public:
  explicit CQxStoredLexica(CQxPersistentDataManager& manager) : m_manager(manager) {}

  QX_STORED_LEXICA(QX_STORE_DECLARE)

 private:
  CQxPersistentDataManager& m_manager;
};

inline CQxStoredLexica CQxPersistentDataManager::Lexica() { return CQxStoredLexica(*this); }

#endif  // RECOGNITION_STORE_STORED_LEXICA_H
