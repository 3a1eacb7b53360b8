// Test data of the language services over a real store: the English phoneme inventory and the
// transcription settings of "English" with the build's English models and background lexicon.
#ifndef RECOGNITION_LANGUAGE_TESTING_ENGLISH_TRANSCRIPTION_STORE_H
#define RECOGNITION_LANGUAGE_TESTING_ENGLISH_TRANSCRIPTION_STORE_H

#include <vector>

#include "platform/lautmark/english_phonemes.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_language_data.h"

// Stores both for language "English"; the background-lexicon library is the one in library_folder
// (trailing backslash). False when the store refused either.
inline bool QxStoreEnglishTranscription(CQxPersistentDataManager& store, const CQxString& library_folder) {
  std::vector<const char*> names;
  for (const QxEnglishPhoneme& p : kQxEnglishPhonemes) names.push_back(p.name);
  if (!store.LanguageData().CreatePhonemeInventory(CQxPhonemeInventory(names.data(), names.size()), "English")) return false;
  CQxPhoneticTranscriptionData settings;
  settings.SetLanguageName("English");
  settings.SetSttDataPath(QxGetProgramFolder() + CQxString("stt\\"));
  settings.SetLemmoraDllFileName(library_folder + CQxString("Lemmora.dll"));
  settings.SetLemmoraDataPath(QxGetProgramFolder() + CQxString("US_ENGLI.BLD"));
  return store.LanguageData().CreatePhonTransParameters(settings, "English") != 0;
}

#endif  // RECOGNITION_LANGUAGE_TESTING_ENGLISH_TRANSCRIPTION_STORE_H
