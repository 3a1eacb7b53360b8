/*
 * Carries out each installation step by turning files and names into the store's objects and
 * passing them to its import, create and save calls. Steps that make several changes themselves
 * read their input or keep the old state first, then undo the earlier change when a later one
 * fails. Order between steps matters too: a user can be installed only after his context, which
 * supplies his language and topic.
 */
#include "setup/install/install_steps.h"

#include "platform/tessary.h"
#include "recognition/store/object_file.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"

unsigned long QxInstallLanguageFiles(CQxPersistentDataManager& store, const CQxLanguage& language,
                                     const QxLanguageFiles& files, const CQxString& training_text_folder) {
  CQxInitialTrainingParamters training;
  training.SetLanguageName(language.GetName());
  training.SetTrainingTextPath(training_text_folder);
  // The training lexicon reaches the store twice: by its full name in these parameters and as a
  // file argument of the import.
  training.SetTrainingLexiconFileName(files.training_lexicon.GetFullName());
  return store.ImportLanguage(language, files.female_references, files.male_references, files.phoneme_inventory,
                              files.symbol_inventory, files.mm, files.phm, files.tbl, files.first_training,
                              files.training_lexicon, files.recognizer_parameters, training);
}

unsigned long QxInstallAcousticParameters(CQxPersistentDataManager& store, const CQxString& language_name,
                                          const CQxFileName& train_file, const CQxFileName& adapt_file) {
  CQxAcTrainParamSet training;
  CQxAcAdaptParamSet adaptation;
  // An empty adapt_file is a valid case: the training set alone is read and stored, and the step
  // still answers 1.
  const bool with_adaptation = !adapt_file.GetOSString().IsEmpty();
  if (!QxReadObjectFile(train_file, training)) return 0;
  if (with_adaptation && !QxReadObjectFile(adapt_file, adaptation)) return 0;
  if (!store.Acoustics().CreateAcousticalTrainParameterSet(training, language_name)) return 0;
  if (with_adaptation && !store.Acoustics().CreateAcousticalAdaptParameterSet(adaptation, language_name)) {
    // Reached only after the training set was stored, so that the language is not left with one
    // set of the requested two.
    store.Acoustics().DeleteAcousticalTrainParameterSet(language_name);
    return 0;
  }
  return 1;
}

unsigned long QxInstallBackgroundLexicon(CQxPersistentDataManager& store, const CQxString& language_name,
                                         const CQxFileName& library_file, const CQxFileName& data_file,
                                         const CQxFileName& bitmap_file) {
  // The import points the transcription parameters at the copies before it reads the lexicon through the
  // library: a lexicon that then fails must not stay named there.
  CQxPhoneticTranscriptionData before;
  // True only when the old parameters were both present and loaded, since only then does before
  // hold something to put back.
  const bool existed = store.LanguageData().ExistPhonTransParameters(language_name) &&
                       store.LanguageData().LoadPhonTransParameters(before, language_name);
  // On failure the parameters may already name the copies. They are overwritten with the old ones
  // or, where none could be kept, deleted, so the language no longer refers to the failed lexicon.
  if (store.ImportBackgroundLexiconCopies(language_name, library_file, data_file, bitmap_file)) return 1;
  if (existed)
    store.LanguageData().CreatePhonTransParameters(before, language_name);
  else
    store.LanguageData().DeletePhonTransParameters(language_name);
  return 0;
}

unsigned long QxInstallContextFiles(CQxPersistentDataManager& store, const CQxString& context_name,
                                    const CQxLanguage& language, const CQxFileName& text_format_file,
                                    const CQxFileName& lexicon_file, const CQxFileName& language_model_file) {
  CQxContext context(context_name, CQxTopic(kQxInstallTopic), language);
  // The two empty file names stand for inputs that this step does not supply.
  return store.ImportContext(text_format_file, lexicon_file, language_model_file, CQxFileName(), CQxFileName(),
                             context, language);
}

bool QxContextHasDefaultData(CQxPersistentDataManager& store, const CQxString& context_name) {
  CQxContext context;
  if (!store.LoadContext(context, context_name)) return false;
  const CQxNamedSet<CQxLexiconData>& lexica = context.GetLexiconDataList();
  // The length is tested first so that Get(0) is not asked of an empty list. Only the first
  // lexicon is examined: language models of a second one do not count.
  return lexica.Length() != 0 && lexica.Get(0).GetLanguageModelDataList().Length() != 0;
}

unsigned long QxInstallUserWithReferences(CQxPersistentDataManager& store, const CQxString& user_name,
                                          unsigned long sex, const CQxFileName& references_file,
                                          const CQxString& context_name) {
  CQxAcousticalReferences references(0);
  if (!QxReadObjectFile(references_file, references)) return 0;
  CQxContext context;
  // The context must already be listed. Its language decides under which name the references are
  // stored, and nothing has been created yet if it is missing.
  if (!store.LoadContext(context, context_name)) return 0;
  const CQxString language = context.GetLanguage().GetName();
  CQxUser user(user_name, sex);
  const CQxContextSelection selection = CQxContextSelectionGenerator::GetDefaultContextSelection(
      context_name, context.GetLanguage(), context.GetTopic());
  // The same selection is set as the default and entered in the user's list, so the default is
  // also one of his listed selections.
  user.SetDefaultContextSelection(selection);
  user.GetContextSelectionList().Insert(selection);
  // The user has to exist before his references, which are locked and saved under his name and the
  // language.
  if (!store.CreateUser(user)) return 0;
  CQxAcousticalReferences stored(0);
  // Called for its lock: what it loads into stored is not used, and the references read from the
  // file are saved instead.
  bool saved = store.Acoustics().LoadLockAcousticalReferences(stored, user_name, language) != 0;
  // The && skips the save when the lock was not obtained, so nothing is written without it.
  saved = saved && store.Acoustics().SaveAcousticalReferences(references, user_name, language) != 0;
  if (saved) return store.Acoustics().UnLockAcousticalReferences(user_name, language);
  // The lock is released before the user is deleted, while the name it was taken under still
  // exists.
  store.Acoustics().UnLockAcousticalReferences(user_name, language);
  store.DeleteUser(user_name);
  return 0;
}
