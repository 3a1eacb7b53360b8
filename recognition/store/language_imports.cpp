// Language imports: a new language's initial references, symbol tables, transcriber files, training
// lexicon, recognizer parameters and initial training parameters, read from prepared files and
// filed under the language's name.
#include "platform/tessary/context_selection_generator.h"
#include "recognition/store/object_file.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_manager_lock.h"
#include "recognition/store/reserved_owners.h"
#include "recognition/store/store_error.h"
#include "recognition/store/store_name.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_lexica.h"

// Runs the single imports in a chain that stops at the first 0 and writes the language list last,
// so a failed import adds no list entry. If the TBL file cannot be copied, for instance, the
// references and symbol tables are already stored, while the training lexicon and the recognizer
// parameters are not touched.
unsigned long CQxPersistentDataManager::ImportLanguage(
    const CQxLanguage& language, const CQxFileName& female_references_file, const CQxFileName& male_references_file,
    const CQxFileName& phoneme_inventory_file, const CQxFileName& symbol_inventory_file, const CQxFileName& mm_file,
    const CQxFileName& phm_file, const CQxFileName& tbl_file, const CQxFileName& first_training_file,
    const CQxFileName& training_lexicon_file, const CQxFileName& recognizer_parameters_file,
    const CQxInitialTrainingParamters& initial_training_parameters) {
  // Each import called below takes m_lock again while it is held here, so the lock has to admit
  // the thread that already owns it.
  CQxPersistentManagerLock lock(m_lock);
  const CQxString& name = language.GetName();
  // The name becomes the language's import folder: refuse it before anything is stored.
  if (!QxIsSafeStoreName(name)) {
    m_error.ClearErrorCode();
    m_error.SetErrorID(QXSC_NAME_REFUSED);
    return 0;
  }
  if (!ImportInitialArfs(language, female_references_file, male_references_file) ||
      !ImportSymbolTables(language, phoneme_inventory_file, symbol_inventory_file) ||
      !ImportSttFiles(language, mm_file, phm_file, tbl_file) ||
      !ImportTrainingFiles(language, first_training_file, training_lexicon_file) ||
      !ImportRecognizerParameters(language, recognizer_parameters_file) ||
      !Acoustics().CreateInitialTrainingParameters(initial_training_parameters, name))
    return 0;
  CQxLanguageList languages;
  // The list is emptied so that nothing a failed load left in it is stored again below.
  if (!Catalog().LoadLanguageList(languages)) languages.RemoveAll();
  // A repeated import succeeds here without writing the list; the entry already there is kept,
  // even if language differs from it in more than the name.
  if (languages.Find(name) >= 0) return 1;
  languages.Insert(language);
  return Catalog().CreateLanguageList(languages);
}

// The male set is stored before the female file is opened, so an unreadable female file leaves the
// new male references in place. The parameters come the other way round, and as both have the same
// type, the compiler does not notice swapped arguments.
unsigned long CQxPersistentDataManager::ImportInitialArfs(const CQxLanguage& language,
                                                          const CQxFileName& female_references_file,
                                                          const CQxFileName& male_references_file) {
  CQxPersistentManagerLock lock(m_lock);
  CQxAcousticalReferences male(0);
  if (!QxReadObjectFile(male_references_file, male) ||
      !Acoustics().CreateAcousticalReferences(male, kQxMaleReferencesOwner, language.GetName()))
    return 0;
  CQxAcousticalReferences female(0);
  if (!QxReadObjectFile(female_references_file, female)) return 0;
  return Acoustics().CreateAcousticalReferences(female, kQxFemaleReferencesOwner, language.GetName());
}

// The symbols are stored before the phoneme file is read, the reverse of the parameter order; a
// bad phoneme file leaves the new symbols stored.
unsigned long CQxPersistentDataManager::ImportSymbolTables(const CQxLanguage& language,
                                                           const CQxFileName& phoneme_inventory_file,
                                                           const CQxFileName& symbol_inventory_file) {
  CQxPersistentManagerLock lock(m_lock);
  CQxRecSymInventory symbols;
  if (!QxReadObjectFile(symbol_inventory_file, symbols) || !LanguageData().CreateRecSymInventory(symbols, language.GetName()))
    return 0;
  CQxPhonemeInventory phonemes;
  if (!QxReadObjectFile(phoneme_inventory_file, phonemes)) return 0;
  return LanguageData().CreatePhonemeInventory(phonemes, language.GetName());
}

unsigned long CQxPersistentDataManager::ImportSttFiles(const CQxLanguage& language, const CQxFileName& mm_file,
                                                       const CQxFileName& phm_file, const CQxFileName& tbl_file) {
  CQxPersistentManagerLock lock(m_lock);
  const CQxString& name = language.GetName();
  CQxFileName folder;
  // The folder has to exist before the copies. A direct call has not passed the name check in
  // ImportLanguage, so a refusal here must end it.
  if (!MakeLanguageFolder(name, &folder)) return 0;
  const struct {
    const CQxFileName& file;
    const char* extension;
  } kCopies[] = {{mm_file, "MM"}, {phm_file, "PHM"}, {tbl_file, "TBL"}};
  // A failed copy returns before the transcription parameters are touched; the files copied until
  // then stay.
  for (const auto& copy : kCopies) {
    if (!CopyDataFile(copy.file, folder.GetFolder(), name, copy.extension)) return 0;
  }
  CQxPhoneticTranscriptionData parameters;
  // The result is not tested: without stored parameters the default object is filled in, otherwise
  // the other stored settings are kept. The name and path are set after the load so that loaded
  // values cannot replace them.
  LanguageData().LoadPhonTransParameters(parameters, name);
  parameters.SetLanguageName(name);
  parameters.SetSttDataPath(folder.GetFolder());
  return LanguageData().CreatePhonTransParameters(parameters, name);
}

unsigned long CQxPersistentDataManager::ImportTrainingFiles(const CQxLanguage& language,
                                                            const CQxFileName& /*first_training_file*/,
                                                            const CQxFileName& training_lexicon_file) {
  CQxPersistentManagerLock lock(m_lock);
  CQxUserLexicon lexicon;
  if (!QxReadObjectFile(training_lexicon_file, lexicon)) return 0;
  // The key comes from a context selection derived from the language, not from the bare name that
  // the other imports pass.
  return Lexica().CreateUserLexicon(lexicon, CQxContextSelectionGenerator::GetInitialTrainingContextSelection(language));
}

// The file is read completely before the store is called, so an unreadable file leaves parameters
// stored earlier unchanged.
unsigned long CQxPersistentDataManager::ImportRecognizerParameters(const CQxLanguage& language,
                                                                   const CQxFileName& recognizer_parameters_file) {
  CQxPersistentManagerLock lock(m_lock);
  CQxRecognizerParameters parameters;
  if (!QxReadObjectFile(recognizer_parameters_file, parameters)) return 0;
  return Acoustics().CreateRecognizerParameters(parameters, language.GetName());
}

unsigned long CQxPersistentDataManager::ImportInitialTrainingData(
    const CQxLanguage& language, const CQxFileName& training_lexicon_file,
    const CQxInitialTrainingParamters& initial_training_parameters) {
  CQxPersistentManagerLock lock(m_lock);
  // A lexicon that cannot be stored (a user holds the old one) fails the import, so that the caller
  // does not take the old lexicon for the new one.
  if (!ImportTrainingFiles(language, CQxFileName(), training_lexicon_file)) return 0;
  // Reached only once the new lexicon is stored. If this step fails, that lexicon stays and is not
  // rolled back.
  return Acoustics().CreateInitialTrainingParameters(initial_training_parameters, language.GetName());
}
