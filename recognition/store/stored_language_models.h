// The store's language models: initial and user models (cached) and short-term models (memory only).
// A view of the manager, obtained with CQxPersistentDataManager::LanguageModels(): it holds nothing of its own.
// The accessors come from the family's rows in stored_kinds.h and behave as persistent_data_manager.h
// describes.
#ifndef RECOGNITION_STORE_STORED_LANGUAGE_MODELS_H
#define RECOGNITION_STORE_STORED_LANGUAGE_MODELS_H

#include "platform/tessary/context_selection.h"
#include "recognition/models/log_language_model.h"
#include "recognition/models/short_term_language_model.h"
#include "recognition/models/user_language_model.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_kinds.h"

class CQxStoredLanguageModels {
 public:
  explicit CQxStoredLanguageModels(CQxPersistentDataManager& manager) : m_manager(manager) {}

  QX_STORED_LANGUAGE_MODELS(QX_STORE_DECLARE)

 private:
  CQxPersistentDataManager& m_manager;
};

inline CQxStoredLanguageModels CQxPersistentDataManager::LanguageModels() { return CQxStoredLanguageModels(*this); }

#endif  // RECOGNITION_STORE_STORED_LANGUAGE_MODELS_H
