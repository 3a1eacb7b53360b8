// The store's language data: a language's phoneme inventory (cached), recognition symbols and
// transcription parameters, and a context's text format data (cached).
// A view of the manager, obtained with CQxPersistentDataManager::LanguageData(): it holds nothing of its own.
// The accessors come from the family's rows in stored_kinds.h and behave as persistent_data_manager.h
// describes.
#ifndef RECOGNITION_STORE_STORED_LANGUAGE_DATA_H
#define RECOGNITION_STORE_STORED_LANGUAGE_DATA_H

#include "platform/glyphora/text_format_data.h"
#include "platform/lautmark/phoneme_inventory.h"
#include "platform/lautmark/rec_sym_inventory.h"
#include "platform/tessary/phonetic_transcription_data.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_kinds.h"

class CQxStoredLanguageData {
 public:
  explicit CQxStoredLanguageData(CQxPersistentDataManager& manager) : m_manager(manager) {}

  QX_STORED_LANGUAGE_DATA(QX_STORE_DECLARE)

 private:
  CQxPersistentDataManager& m_manager;
};

inline CQxStoredLanguageData CQxPersistentDataManager::LanguageData() { return CQxStoredLanguageData(*this); }

#endif  // RECOGNITION_STORE_STORED_LANGUAGE_DATA_H
