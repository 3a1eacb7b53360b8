// CQxPersistentDataManager: the one object through which the recognition server reads and writes
// what it keeps on disk. This header holds the manager's members and its per-type accessors; every
// accessor builds the key, takes the manager's lock, clears the error record and sets its data type,
// then calls the per-type handler and, for the big shared kinds, the store cache. Accessors answer 1
// or 0 (a pointer or null) and leave the reason in the error record (GetErrorRecord).
// Uncached kinds copy between the caller's object and the store (Load, LoadLock, Save, UnLock,
// Create, Exist, Delete); cached kinds hand out one shared object per key (Load/UnLoad, Freeze,
// Block, Lock with Save, ClaimReload, Create, Exist, Delete). Writes never destroy the stored form
// before the new one is complete: Create replaces it through the storage's atomic commit.
// Refusals carry an id: 12 when the key is locked for writing, 13 when it is not.
#ifndef RECOGNITION_STORE_PERSISTENT_DATA_MANAGER_H
#define RECOGNITION_STORE_PERSISTENT_DATA_MANAGER_H

#include "platform/glyphora/text_format_data.h"
#include "platform/lautmark/acoustical_references.h"
#include "platform/lautmark/phoneme_inventory.h"
#include "platform/lautmark/rec_sym_inventory.h"
#include "platform/tessary.h"
#include "recognition/acoustic/ac_data_manager.h"
#include "recognition/acoustic/adapt_param_set.h"
#include "recognition/acoustic/train_param_set.h"
#include "recognition/lexica/short_term_lexicon.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/models/log_language_model.h"
#include "recognition/models/short_term_language_model.h"
#include "recognition/models/user_language_model.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/store/cache.h"
#include "recognition/store/data_type.h"
#include "recognition/store/key_generator.h"
#include "recognition/store/local_storage.h"
#include "recognition/store/persistent_manager_lock.h"
#include "recognition/store/persistent_object_handler.h"

// The action list: a chunk list of strings, stored in the list stream form.
using CQxActionList = CQxChunkValueList<CQxString>;

class CQxPersistentDataManager : public CQxObject {
 public:
  // Both folders are usually the data root; the file table is pfiles.ini in the storage root.
  CQxPersistentDataManager(const CQxFileName& storage_root, const CQxFileName& file_root);
  // Deletes the caches (and every cached object, whatever its holds) and the handlers, releases every
  // write lock still held and deletes the storage. Nothing is written.
  ~CQxPersistentDataManager() override;
  CQxPersistentDataManager(const CQxPersistentDataManager&) = delete;
  CQxPersistentDataManager& operator=(const CQxPersistentDataManager&) = delete;
  CQxString GetObjectType() const override { return "CQxPersistentDataManager"; }

  // The error record of the last accessor (its id 0 after a success).
  const CQxPersistentManagerError& GetErrorRecord() const { return m_error; }

  // Store errors (store_error.cpp), without the lock: the client code of the recorded error (0 when
  // none), or a copy of the record; a nonzero clear clears the record's id afterwards.
  unsigned long GetError(unsigned long clear);
  CQxPersistentManagerError& GetError(CQxPersistentManagerError& out, unsigned long clear);
  void ClearError();

  // Users and languages (users_and_languages.cpp). "Male", "Female" and "DasUser" are reserved: they
  // own the initial references and a context's own data and never enter the user list. A name that
  // cannot be a file name (QxIsSafeStoreName) is refused with QXSC_NAME_REFUSED.
  // A missing user list is created empty by GetUserList and CreateUser only.
  unsigned long GetUserList(CQxUserList& out);
  // QXSC_NO_USER when the name is not listed.
  unsigned long LoadUser(CQxUser& out, const CQxString& name);
  unsigned long UserExist(const CQxString& name);
  // Inserts or replaces the user; gives him the initial references of every language he selects that
  // he has none for, and stored mail settings. QXSC_USER_NOT_SAVED when the list cannot be saved.
  unsigned long CreateUser(const CQxUser& user);
  // Removes the user with his mail settings, references and training log; QXSC_NO_USER,
  // QXSC_USER_NOT_SAVED. Later steps do not change the result.
  unsigned long DeleteUser(const CQxString& name);
  // Overwrites the user's references for the language with the initial ones of his sex.
  unsigned long SetInitialAcousticalReferences(const CQxUser& user, const CQxString& language_name);
  // LOG\<user>.LOG below the log root (the folder is created); 0 (out unchanged) for an unsafe name.
  unsigned long GetUserTrainingLogFileName(const CQxString& user_name, CQxFileName& out);
  // QXSE_LOG_NOT_DELETED when the file cannot be deleted.
  unsigned long DeleteUserTrainingLogFile(const CQxString& user_name);
  // LOG\ below the log root, where the programs write their logs (the folder is created).
  CQxFileName GetLogFolder();
  // SOUND\<user>\ below the log root (the folder is created): the only folder from which clients may
  // have the recognizer read sound files of the user; 0 (out unchanged) for an unsafe name.
  unsigned long GetUserSoundFileFolder(const CQxString& user_name, CQxFileName& out);
  // The names of the stored languages in list order.
  unsigned long GetLanguageList(CQxChunkValueList<CQxString>& out);

  // Contexts (contexts.cpp). A missing context list is created empty by GetContextList only.
  unsigned long GetContextList(CQxContextList& out);
  // QXSC_NO_CONTEXT when the name is not listed (after a failed list load, that load's error).
  unsigned long LoadContext(CQxContext& out, const CQxString& name);
  // Removes the context from the list and from every user's selections, then deletes its stored
  // objects; 1 once the lists are saved. QXSC_NO_CONTEXT when the name is not listed.
  unsigned long DeleteContext(const CQxString& name);
  // Stores a new context's text format data, and under its default selection its lexicon, initial
  // and user language models, and its picture when bitmap_file names a readable bitmap; then lists
  // the context with its own lexicon and language model (owner "DasUser"), which are also added to
  // context. QXSE_CONTEXT_EXISTS when the list has a context of the name. A failure deletes what was
  // stored for the context, so that the list and the store are as before, and leaves context as it was.
  unsigned long CreateContext(const CQxTextFormatData& text_format, const CQxUserLexicon& lexicon,
                              const CQxLogLanguageModel& initial_language_model,
                              const CQxUserLanguageModel& user_language_model, const CQxFileName& bitmap_file,
                              CQxContext& context, const CQxLanguage& language);
  // CreateContext over objects read from files in their stream forms; an empty user language model
  // file name gives an empty user language model. QXSE_TEXT_FORMAT_FILE, QXSE_INITIAL_MODEL_FILE,
  // QXSE_LEXICON_FILE, QXSE_USER_MODEL_FILE for a file that cannot be opened or read (nothing stored).
  unsigned long ImportContext(const CQxFileName& text_format_file, const CQxFileName& lexicon_file,
                              const CQxFileName& initial_language_model_file,
                              const CQxFileName& user_language_model_file, const CQxFileName& bitmap_file,
                              CQxContext& context, const CQxLanguage& language);

  // Selections (selections.cpp): a user gets a new selection over a context's lexicon and language
  // model, shared or with his own copies. After a failure the stored lists and objects are as before.
  // QXSC_NO_CONTEXT_OR_USER, QXSC_NO_LEXICON, QXSC_NO_LANGUAGE_MODEL for names not found,
  // QXSC_LEXICON_EXISTS and QXSC_LANGUAGE_MODEL_EXISTS for new names taken, QXSC_SELECTION_REFUSED
  // when the user has a selection of that name.
  unsigned long ShareSelection(const CQxString& context_name, const CQxString& lexicon_name,
                               const CQxString& language_model_name, const CQxString& user_name,
                               const CQxString& selection_name);
  unsigned long ShareLexCopyLm(const CQxString& context_name, const CQxString& lexicon_name,
                               const CQxString& source_language_model_name, const CQxString& user_name,
                               const CQxString& new_language_model_name, unsigned long language_model_data_number,
                               const CQxString& selection_name);
  // The user's own copies of a lexicon with its initial model and of one of its user models, under
  // new names; the context lists the new lexicon data, owned by the user.
  unsigned long CopySelection(const CQxString& context_name, const CQxString& source_lexicon_name,
                              const CQxString& source_language_model_name, const CQxString& user_name,
                              const CQxString& new_lexicon_name, unsigned long lexicon_data_number,
                              const CQxString& new_language_model_name, unsigned long language_model_data_number,
                              const CQxString& selection_name);

  // Background-lexicon imports (background_lexicon_imports.cpp). Copies: the data file (with the
  // extension "BLD", else the pair "BTD" and "BTK") and the library go to Lemmora\<language>\ below
  // the import root, named after the language; then References over the copies. References: the
  // language's transcription parameters name the library and data file, and the lexicon's
  // information record (read through the library, loaded by absolute path) is stored with the
  // picture of bitmap_file. 0 at the first failure; nothing done before it is undone. A language name
  // that cannot be a folder name is refused with QXSC_NAME_REFUSED.
  unsigned long ImportBackgroundLexiconCopies(const CQxString& language_name, const CQxFileName& library_file,
                                              const CQxFileName& data_file, const CQxFileName& bitmap_file);
  unsigned long ImportBackgroundLexiconReferences(const CQxString& language_name, const CQxFileName& library_file,
                                                  const CQxFileName& data_file, const CQxFileName& bitmap_file);
  // The folder Lemmora\<language>\ below the import root into which imports copy a language's
  // files (it need not exist); false for a language name that cannot be a folder name.
  bool GetLanguageFolder(const CQxString& language_name, CQxFileName* folder) const;

  // Language imports (language_imports.cpp): each reads objects from files of their own stream form
  // and files them under the language's name; 0 at the first file that cannot be opened or read
  // (no id of their own) or the first failed store (its id). Nothing done before a failure is undone.
  // ImportLanguage runs the five imports below in order, stores the initial training parameters
  // and lists the language (a list that cannot be read is replaced by one holding this language);
  // it refuses a name that cannot be a folder name (QXSC_NAME_REFUSED) before storing anything.
  unsigned long ImportLanguage(const CQxLanguage& language, const CQxFileName& female_references_file,
                               const CQxFileName& male_references_file, const CQxFileName& phoneme_inventory_file,
                               const CQxFileName& symbol_inventory_file, const CQxFileName& mm_file,
                               const CQxFileName& phm_file, const CQxFileName& tbl_file,
                               const CQxFileName& first_training_file, const CQxFileName& training_lexicon_file,
                               const CQxFileName& recognizer_parameters_file,
                               const CQxInitialTrainingParamters& initial_training_parameters);
  // The initial references: the male file for "Male", then the female file for "Female".
  unsigned long ImportInitialArfs(const CQxLanguage& language, const CQxFileName& female_references_file,
                                  const CQxFileName& male_references_file);
  // The recognition symbols, then the phonemes.
  unsigned long ImportSymbolTables(const CQxLanguage& language, const CQxFileName& phoneme_inventory_file,
                                   const CQxFileName& symbol_inventory_file);
  // Copies the transcriber's three files to Lemmora\<language>\<language>.MM, .PHM and .TBL below
  // the import root and points the language's transcription parameters at that folder.
  unsigned long ImportSttFiles(const CQxLanguage& language, const CQxFileName& mm_file, const CQxFileName& phm_file,
                               const CQxFileName& tbl_file);
  // The training lexicon under the language's initial-training selection; the first training file
  // is not read.
  unsigned long ImportTrainingFiles(const CQxLanguage& language, const CQxFileName& first_training_file,
                                    const CQxFileName& training_lexicon_file);
  unsigned long ImportRecognizerParameters(const CQxLanguage& language, const CQxFileName& recognizer_parameters_file);
  // The training lexicon as ImportTrainingFiles, then the initial training parameters.
  unsigned long ImportInitialTrainingData(const CQxLanguage& language, const CQxFileName& training_lexicon_file,
                                          const CQxInitialTrainingParamters& initial_training_parameters);

  // Deletes the storage's leftovers of interrupted writes (salvage.cpp).
  unsigned long SalvageDataBase();

  // Drops every cached object that nobody holds and claims the reload of the others. 0 only when a
  // claim failed; *all_removed is 1 when every cache was emptied.
  unsigned long PurgeCaches(unsigned long& all_removed);

  // Acoustic references edited outside the cache: LoadLock into the caller's object, Save of that
  // object (as often as needed), then UnLock and ClaimReload so that the cached copy follows. The
  // outside-copy state is kept per key. Every save first backs up the stored file.
  unsigned long LoadLockAcousticalReferences(CQxAcousticalReferences& references, const CQxString& user_name,
                                             const CQxString& language_name);
  // Writes a copy taken with LoadLock; 13 when the key holds no such copy.
  unsigned long SaveAcousticalReferences(const CQxAcousticalReferences& references, const CQxString& user_name,
                                         const CQxString& language_name);
  // Writes the locked cached copy; 13 while an outside copy holds the key.
  unsigned long SaveAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  // Releases an outside copy's lock, or else the cached copy's Lock.
  unsigned long UnLockAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long UnBlockAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  // Restores the stored file from its backup and makes the cached copy reload.
  unsigned long RecoverAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  // Stores the speed through the cached copy when it can be locked, else through an outside copy;
  // the result is the save's.
  unsigned long SetRecognitionSpeed(const CQxString& user_name, const CQxString& language_name, const double& speed);
  // 0 (speed unchanged) when the references cannot be loaded.
  unsigned long GetRecognitionSpeed(const CQxString& user_name, const CQxString& language_name, double& speed);

  // AcousticalAdaptParameterSet
  unsigned long LoadAcousticalAdaptParameterSet(CQxAcAdaptParamSet& object, const CQxString& name);
  unsigned long LoadLockAcousticalAdaptParameterSet(CQxAcAdaptParamSet& object, const CQxString& name);
  unsigned long SaveAcousticalAdaptParameterSet(const CQxAcAdaptParamSet& object, const CQxString& name);
  unsigned long UnLockAcousticalAdaptParameterSet(const CQxString& name);
  unsigned long CreateAcousticalAdaptParameterSet(const CQxAcAdaptParamSet& object, const CQxString& name);
  unsigned long ExistAcousticalAdaptParameterSet(const CQxString& name);
  unsigned long DeleteAcousticalAdaptParameterSet(const CQxString& name);
  // AcousticalTrainParameterSet
  unsigned long LoadAcousticalTrainParameterSet(CQxAcTrainParamSet& object, const CQxString& name);
  unsigned long LoadLockAcousticalTrainParameterSet(CQxAcTrainParamSet& object, const CQxString& name);
  unsigned long SaveAcousticalTrainParameterSet(const CQxAcTrainParamSet& object, const CQxString& name);
  unsigned long UnLockAcousticalTrainParameterSet(const CQxString& name);
  unsigned long CreateAcousticalTrainParameterSet(const CQxAcTrainParamSet& object, const CQxString& name);
  unsigned long ExistAcousticalTrainParameterSet(const CQxString& name);
  unsigned long DeleteAcousticalTrainParameterSet(const CQxString& name);
  // ContextList
  unsigned long LoadContextList(CQxContextList& object);
  unsigned long LoadLockContextList(CQxContextList& object);
  unsigned long SaveContextList(const CQxContextList& object);
  unsigned long UnLockContextList();
  unsigned long CreateContextList(const CQxContextList& object);
  unsigned long ExistContextList();
  unsigned long DeleteContextList();
  // UserList
  unsigned long LoadUserList(CQxUserList& object);
  unsigned long LoadLockUserList(CQxUserList& object);
  unsigned long SaveUserList(const CQxUserList& object);
  unsigned long UnLockUserList();
  unsigned long CreateUserList(const CQxUserList& object);
  unsigned long ExistUserList();
  unsigned long DeleteUserList();
  // LanguageList
  unsigned long LoadLanguageList(CQxLanguageList& object);
  unsigned long LoadLockLanguageList(CQxLanguageList& object);
  unsigned long SaveLanguageList(const CQxLanguageList& object);
  unsigned long UnLockLanguageList();
  unsigned long CreateLanguageList(const CQxLanguageList& object);
  unsigned long ExistLanguageList();
  unsigned long DeleteLanguageList();
  // AcousticalAdaptationData: the acoustic data manager of a user (its stream reader wants the manager
  // initialised with its data directory first, CQxAcDataManager).
  unsigned long LoadAcousticalAdaptationData(CQxAcDataManager& object, const CQxString& name);
  unsigned long LoadLockAcousticalAdaptationData(CQxAcDataManager& object, const CQxString& name);
  unsigned long SaveAcousticalAdaptationData(const CQxAcDataManager& object, const CQxString& name);
  unsigned long UnLockAcousticalAdaptationData(const CQxString& name);
  unsigned long CreateAcousticalAdaptationData(const CQxAcDataManager& object, const CQxString& name);
  unsigned long ExistAcousticalAdaptationData(const CQxString& name);
  unsigned long DeleteAcousticalAdaptationData(const CQxString& name);
  // RecognizerParameters
  unsigned long LoadRecognizerParameters(CQxRecognizerParameters& object, const CQxString& name);
  unsigned long LoadLockRecognizerParameters(CQxRecognizerParameters& object, const CQxString& name);
  unsigned long SaveRecognizerParameters(const CQxRecognizerParameters& object, const CQxString& name);
  unsigned long UnLockRecognizerParameters(const CQxString& name);
  unsigned long CreateRecognizerParameters(const CQxRecognizerParameters& object, const CQxString& name);
  unsigned long ExistRecognizerParameters(const CQxString& name);
  unsigned long DeleteRecognizerParameters(const CQxString& name);
  // RecSymInventory
  unsigned long LoadRecSymInventory(CQxRecSymInventory& object, const CQxString& name);
  unsigned long LoadLockRecSymInventory(CQxRecSymInventory& object, const CQxString& name);
  unsigned long SaveRecSymInventory(const CQxRecSymInventory& object, const CQxString& name);
  unsigned long UnLockRecSymInventory(const CQxString& name);
  unsigned long CreateRecSymInventory(const CQxRecSymInventory& object, const CQxString& name);
  unsigned long ExistRecSymInventory(const CQxString& name);
  unsigned long DeleteRecSymInventory(const CQxString& name);
  // PhonTransParameters
  unsigned long LoadPhonTransParameters(CQxPhoneticTranscriptionData& object, const CQxString& name);
  unsigned long LoadLockPhonTransParameters(CQxPhoneticTranscriptionData& object, const CQxString& name);
  unsigned long SavePhonTransParameters(const CQxPhoneticTranscriptionData& object, const CQxString& name);
  unsigned long UnLockPhonTransParameters(const CQxString& name);
  unsigned long CreatePhonTransParameters(const CQxPhoneticTranscriptionData& object, const CQxString& name);
  unsigned long ExistPhonTransParameters(const CQxString& name);
  unsigned long DeletePhonTransParameters(const CQxString& name);
  // InitialTrainingParameters
  unsigned long LoadInitialTrainingParameters(CQxInitialTrainingParamters& object, const CQxString& name);
  unsigned long LoadLockInitialTrainingParameters(CQxInitialTrainingParamters& object, const CQxString& name);
  unsigned long SaveInitialTrainingParameters(const CQxInitialTrainingParamters& object, const CQxString& name);
  unsigned long UnLockInitialTrainingParameters(const CQxString& name);
  unsigned long CreateInitialTrainingParameters(const CQxInitialTrainingParamters& object, const CQxString& name);
  unsigned long ExistInitialTrainingParameters(const CQxString& name);
  unsigned long DeleteInitialTrainingParameters(const CQxString& name);
  // BitmapObject
  unsigned long LoadBitmapObject(CQxBitmap& object, const CQxString& name);
  unsigned long LoadLockBitmapObject(CQxBitmap& object, const CQxString& name);
  unsigned long SaveBitmapObject(const CQxBitmap& object, const CQxString& name);
  unsigned long UnLockBitmapObject(const CQxString& name);
  unsigned long CreateBitmapObject(const CQxBitmap& object, const CQxString& name);
  unsigned long ExistBitmapObject(const CQxString& name);
  unsigned long DeleteBitmapObject(const CQxString& name);
  // MailSettings
  unsigned long LoadMailSettings(CQxMailSettings& object, const CQxString& name);
  unsigned long LoadLockMailSettings(CQxMailSettings& object, const CQxString& name);
  unsigned long SaveMailSettings(const CQxMailSettings& object, const CQxString& name);
  unsigned long UnLockMailSettings(const CQxString& name);
  unsigned long CreateMailSettings(const CQxMailSettings& object, const CQxString& name);
  unsigned long ExistMailSettings(const CQxString& name);
  unsigned long DeleteMailSettings(const CQxString& name);
  // ActionList
  unsigned long LoadActionList(CQxActionList& object);
  unsigned long LoadLockActionList(CQxActionList& object);
  unsigned long SaveActionList(const CQxActionList& object);
  unsigned long UnLockActionList();
  unsigned long CreateActionList(const CQxActionList& object);
  unsigned long ExistActionList();
  unsigned long DeleteActionList();
  // BackgroundLexiconInfo
  unsigned long LoadBackgroundLexiconInfo(CQxBackgroundLexiconInfo& object, const CQxString& name);
  unsigned long LoadLockBackgroundLexiconInfo(CQxBackgroundLexiconInfo& object, const CQxString& name);
  unsigned long SaveBackgroundLexiconInfo(const CQxBackgroundLexiconInfo& object, const CQxString& name);
  unsigned long UnLockBackgroundLexiconInfo(const CQxString& name);
  unsigned long CreateBackgroundLexiconInfo(const CQxBackgroundLexiconInfo& object, const CQxString& name);
  unsigned long ExistBackgroundLexiconInfo(const CQxString& name);
  unsigned long DeleteBackgroundLexiconInfo(const CQxString& name);
  // AcousticalReferences
  const CQxAcousticalReferences* LoadAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long UnLoadAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  CQxAcousticalReferences* LockAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long IsLockedAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  CQxAcousticalReferences* BlockAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long IsBlockedAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  const CQxAcousticalReferences* FreezeAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long UnFreezeAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long IsFreezedAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long CreateAcousticalReferences(const CQxAcousticalReferences& object, const CQxString& user_name, const CQxString& language_name);
  unsigned long ExistAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long DeleteAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long ClaimReloadAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  // PhonemeInventory
  const CQxPhonemeInventory* LoadPhonemeInventory(const CQxString& language_name);
  unsigned long UnLoadPhonemeInventory(const CQxString& language_name);
  CQxPhonemeInventory* LockPhonemeInventory(const CQxString& language_name);
  unsigned long UnLockPhonemeInventory(const CQxString& language_name);
  unsigned long IsLockedPhonemeInventory(const CQxString& language_name);
  CQxPhonemeInventory* BlockPhonemeInventory(const CQxString& language_name);
  unsigned long UnBlockPhonemeInventory(const CQxString& language_name);
  unsigned long IsBlockedPhonemeInventory(const CQxString& language_name);
  const CQxPhonemeInventory* FreezePhonemeInventory(const CQxString& language_name);
  unsigned long UnFreezePhonemeInventory(const CQxString& language_name);
  unsigned long IsFreezedPhonemeInventory(const CQxString& language_name);
  unsigned long SavePhonemeInventory(const CQxString& language_name);
  unsigned long CreatePhonemeInventory(const CQxPhonemeInventory& object, const CQxString& language_name);
  unsigned long ExistPhonemeInventory(const CQxString& language_name);
  unsigned long DeletePhonemeInventory(const CQxString& language_name);
  unsigned long ClaimReloadPhonemeInventory(const CQxString& language_name);
  // TextFormatData
  const CQxTextFormatData* LoadTextFormatData(const CQxString& context_name);
  unsigned long UnLoadTextFormatData(const CQxString& context_name);
  CQxTextFormatData* LockTextFormatData(const CQxString& context_name);
  unsigned long UnLockTextFormatData(const CQxString& context_name);
  unsigned long IsLockedTextFormatData(const CQxString& context_name);
  CQxTextFormatData* BlockTextFormatData(const CQxString& context_name);
  unsigned long UnBlockTextFormatData(const CQxString& context_name);
  unsigned long IsBlockedTextFormatData(const CQxString& context_name);
  const CQxTextFormatData* FreezeTextFormatData(const CQxString& context_name);
  unsigned long UnFreezeTextFormatData(const CQxString& context_name);
  unsigned long IsFreezedTextFormatData(const CQxString& context_name);
  unsigned long SaveTextFormatData(const CQxString& context_name);
  unsigned long CreateTextFormatData(const CQxTextFormatData& object, const CQxString& context_name);
  unsigned long ExistTextFormatData(const CQxString& context_name);
  unsigned long DeleteTextFormatData(const CQxString& context_name);
  unsigned long ClaimReloadTextFormatData(const CQxString& context_name);
  // CommandLexicon: a user lexicon filed under one name, sharing the user lexica's cache
  const CQxUserLexicon* LoadCommandLexicon(const CQxString& name);
  unsigned long UnLoadCommandLexicon(const CQxString& name);
  CQxUserLexicon* LockCommandLexicon(const CQxString& name);
  unsigned long UnLockCommandLexicon(const CQxString& name);
  unsigned long IsLockedCommandLexicon(const CQxString& name);
  CQxUserLexicon* BlockCommandLexicon(const CQxString& name);
  unsigned long UnBlockCommandLexicon(const CQxString& name);
  unsigned long IsBlockedCommandLexicon(const CQxString& name);
  const CQxUserLexicon* FreezeCommandLexicon(const CQxString& name);
  unsigned long UnFreezeCommandLexicon(const CQxString& name);
  unsigned long IsFreezedCommandLexicon(const CQxString& name);
  unsigned long SaveCommandLexicon(const CQxString& name);
  unsigned long CreateCommandLexicon(const CQxUserLexicon& object, const CQxString& name);
  unsigned long ExistCommandLexicon(const CQxString& name);
  unsigned long DeleteCommandLexicon(const CQxString& name);
  unsigned long ClaimReloadCommandLexicon(const CQxString& name);
  // UserLexicon
  const CQxUserLexicon* LoadUserLexicon(const CQxContextSelection& selection);
  unsigned long UnLoadUserLexicon(const CQxContextSelection& selection);
  CQxUserLexicon* LockUserLexicon(const CQxContextSelection& selection);
  unsigned long UnLockUserLexicon(const CQxContextSelection& selection);
  unsigned long IsLockedUserLexicon(const CQxContextSelection& selection);
  CQxUserLexicon* BlockUserLexicon(const CQxContextSelection& selection);
  unsigned long UnBlockUserLexicon(const CQxContextSelection& selection);
  unsigned long IsBlockedUserLexicon(const CQxContextSelection& selection);
  const CQxUserLexicon* FreezeUserLexicon(const CQxContextSelection& selection);
  unsigned long UnFreezeUserLexicon(const CQxContextSelection& selection);
  unsigned long IsFreezedUserLexicon(const CQxContextSelection& selection);
  unsigned long SaveUserLexicon(const CQxContextSelection& selection);
  unsigned long CreateUserLexicon(const CQxUserLexicon& object, const CQxContextSelection& selection);
  unsigned long ExistUserLexicon(const CQxContextSelection& selection);
  unsigned long DeleteUserLexicon(const CQxContextSelection& selection);
  unsigned long ClaimReloadUserLexicon(const CQxContextSelection& selection);
  // ShortTermLexicon: kept in memory only
  const CQxShortTermLexicon* LoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name);
  unsigned long UnLoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name);
  CQxShortTermLexicon* BlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name);
  unsigned long UnBlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name);
  unsigned long IsBlockedShortTermLexicon(const CQxContextSelection& selection, const CQxString& name);
  const CQxShortTermLexicon* FreezeShortTermLexicon(const CQxContextSelection& selection, const CQxString& name);
  unsigned long UnFreezeShortTermLexicon(const CQxContextSelection& selection, const CQxString& name);
  unsigned long IsFreezedShortTermLexicon(const CQxContextSelection& selection, const CQxString& name);
  unsigned long SetShortTermLexicon(CQxShortTermLexicon* object, const CQxContextSelection& selection, const CQxString& name);
  // InitialLanguageModel
  const CQxLogLanguageModel* LoadInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long UnLoadInitialLanguageModel(const CQxContextSelection& selection);
  CQxLogLanguageModel* LockInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long UnLockInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long IsLockedInitialLanguageModel(const CQxContextSelection& selection);
  CQxLogLanguageModel* BlockInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long UnBlockInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long IsBlockedInitialLanguageModel(const CQxContextSelection& selection);
  const CQxLogLanguageModel* FreezeInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long UnFreezeInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long IsFreezedInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long SaveInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long CreateInitialLanguageModel(const CQxLogLanguageModel& object, const CQxContextSelection& selection);
  unsigned long ExistInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long DeleteInitialLanguageModel(const CQxContextSelection& selection);
  unsigned long ClaimReloadInitialLanguageModel(const CQxContextSelection& selection);
  // UserLanguageModel
  const CQxUserLanguageModel* LoadUserLanguageModel(const CQxContextSelection& selection);
  unsigned long UnLoadUserLanguageModel(const CQxContextSelection& selection);
  CQxUserLanguageModel* LockUserLanguageModel(const CQxContextSelection& selection);
  unsigned long UnLockUserLanguageModel(const CQxContextSelection& selection);
  unsigned long IsLockedUserLanguageModel(const CQxContextSelection& selection);
  CQxUserLanguageModel* BlockUserLanguageModel(const CQxContextSelection& selection);
  unsigned long UnBlockUserLanguageModel(const CQxContextSelection& selection);
  unsigned long IsBlockedUserLanguageModel(const CQxContextSelection& selection);
  const CQxUserLanguageModel* FreezeUserLanguageModel(const CQxContextSelection& selection);
  unsigned long UnFreezeUserLanguageModel(const CQxContextSelection& selection);
  unsigned long IsFreezedUserLanguageModel(const CQxContextSelection& selection);
  unsigned long SaveUserLanguageModel(const CQxContextSelection& selection);
  unsigned long CreateUserLanguageModel(const CQxUserLanguageModel& object, const CQxContextSelection& selection);
  unsigned long ExistUserLanguageModel(const CQxContextSelection& selection);
  unsigned long DeleteUserLanguageModel(const CQxContextSelection& selection);
  unsigned long ClaimReloadUserLanguageModel(const CQxContextSelection& selection);
  // ShortTermLanguageModel: kept in memory only
  const CQxShortTermLanguageModel* LoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name);
  unsigned long UnLoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name);
  CQxShortTermLanguageModel* BlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name);
  unsigned long UnBlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name);
  unsigned long IsBlockedShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name);
  const CQxShortTermLanguageModel* FreezeShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name);
  unsigned long UnFreezeShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name);
  unsigned long IsFreezedShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name);
  unsigned long SetShortTermLanguageModel(CQxShortTermLanguageModel* object, const CQxContextSelection& selection, const CQxString& name);

 protected:
  // Indexes of the context and user in the lists and of the lexicon and language model in the
  // context; 0 with QXSC_NO_CONTEXT_OR_USER, QXSC_NO_LEXICON or QXSC_NO_LANGUAGE_MODEL.
  unsigned long GetIndexes(long& context_index, long& user_index, long& lexicon_index, long& language_model_index,
                           const CQxString& context_name, const CQxString& lexicon_name,
                           const CQxString& language_model_name, const CQxString& user_name,
                           CQxContextList& contexts, CQxUserList& users);
  // The user lexicon and initial language model of source stored anew under target; when the model
  // cannot be stored, the new lexicon is deleted again.
  unsigned long CopyLexiconAndInitLM(const CQxContextSelection& source, const CQxContextSelection& target);
  // The user language model of source stored anew under target.
  unsigned long CopyUserLanguageModel(const CQxContextSelection& source, const CQxContextSelection& target);
  // Reads the background lexicon's information record through its library and stores it.
  unsigned long ImportLemmoraInfo(const CQxString& language_name, const CQxFileName& library_file,
                                  const CQxFileName& data_file, const CQxFileName& bitmap_file);
  // Copies source to folder\name.extension, replacing an older file; 0 when source is missing.
  unsigned long CopyDataFile(const CQxFileName& source, const CQxString& folder, const CQxString& name,
                             const CQxString& extension);
  // GetLanguageFolder, created when missing (import_files.cpp).
  unsigned long MakeLanguageFolder(const CQxString& language_name, CQxFileName* folder);
  // Copies the source user's references for the language to the target user.
  unsigned long CopyArf(const CQxString& source_user, const CQxString& target_user, const CQxString& language_name);
  // Removes the user language models, lexica and contexts that no user selects any more; changes
  // nothing when the user list cannot be read or the context list cannot be locked (clean_up.cpp).
  void CleanUpContexts();

 private:
  // Runs a step (an undo, an unlock) and puts the error record back as it was before it, so the
  // error of the step that failed stays the one reported.
  template <class Step>
  void KeepingError(Step&& step) {
    CQxPersistentManagerError saved = m_error;
    step();
    m_error = saved;
  }
  // Copies the element of the set named name into out; 0 with missing_error when there is none.
  template <class T>
  unsigned long CopyNamed(const CQxNamedSet<T>& set, const CQxString& name, unsigned long missing_error, T& out) {
    long index = set.Find(name);
    if (index < 0) {
      m_error.SetErrorID(missing_error);
      return 0;
    }
    out = set.Get(static_cast<unsigned long>(index));
    return 1;
  }
  // Builds the storage, handlers and caches once; 0 (nothing changes) when already initialised.
  unsigned long Initialize(const CQxFileName& storage_root, const CQxFileName& file_root);

  // A cached kind: its data type, its cache, and whether its objects are read from the store
  // (the short-term kinds live in memory only).
  template <class T>
  struct CachedKind {
    unsigned long code;
    CQxCache<T, CQxKey>* cache;
    bool stored;
  };
  template <class T>
  static CachedKind<T> Cached(unsigned long code, CQxCache<T, CQxKey>* cache) {
    return {code, cache, code != QXDT_SLX && code != QXDT_SLM};
  }
  template <class T>
  CQxPersistentObjectHandler<T>& Handler(unsigned long code) {
    return static_cast<CQxPersistentObjectHandler<T>&>(*m_handlers[code]);
  }
  CQxPersistentObjectHandlerBase& HandlerBase(unsigned long code) { return *m_handlers[code]; }
  // Clears the error record and sets its data type; the caller holds the lock.
  void Begin(unsigned long code);
  CQxKey NamedKey(unsigned long code, const CQxString& name) const;
  CQxKey ListKey(unsigned long code) const;
  CQxKey AcousticKey(const CQxString& user_name, const CQxString& language_name) const;
  CQxKey ContextKey(unsigned long code, const CQxContextSelection& selection) const;
  CQxKey ShortTermKey(unsigned long code, const CQxContextSelection& selection, const CQxString& name) const;
  long FindOutsideCopy(const CQxKey& key) const;

  template <class T>
  unsigned long UncachedLoad(T& object, unsigned long code, const CQxKey& key);
  template <class T>
  unsigned long UncachedLoadLock(T& object, unsigned long code, const CQxKey& key);
  template <class T>
  unsigned long UncachedSave(const T& object, unsigned long code, const CQxKey& key);
  unsigned long UncachedUnLock(unsigned long code, const CQxKey& key);
  template <class T>
  unsigned long UncachedCreate(const T& object, unsigned long code, const CQxKey& key);
  unsigned long UncachedExist(unsigned long code, const CQxKey& key);
  unsigned long UncachedDelete(unsigned long code, const CQxKey& key);

  // The registered object of the key, read from the store on a miss; null on failure.
  template <class T>
  T* ReadIntoCache(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  const T* CachedLoad(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedUnLoad(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  T* CachedLock(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedUnLock(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedIsLocked(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  T* CachedBlock(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedUnBlock(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedIsBlocked(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  const T* CachedFreeze(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedUnFreeze(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedIsFreezed(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedSave(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedCreate(const T& object, CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedExist(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedDelete(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedClaimReload(CachedKind<T> kind, const CQxKey& key);
  template <class T>
  unsigned long CachedSet(T* object, CachedKind<T> kind, const CQxKey& key);

  // One handler per data type; the types whose object class is not part of the system yet, and the
  // five that store nothing (CTX, USR, SLX, SLM, LOG), hold a handler without object operations.
  // The caches are created, and deleted, in member order.
  CQxPersistentObjectHandlerBase* m_handlers[kQxDataTypeCount] = {};
  CQxCache<CQxAcousticalReferences, CQxKey>* m_acoustical_references_cache = nullptr;
  // User lexica and command lexica.
  CQxCache<CQxUserLexicon, CQxKey>* m_user_lexicon_cache = nullptr;
  CQxCache<CQxShortTermLexicon, CQxKey>* m_short_term_lexicon_cache = nullptr;
  CQxCache<CQxLogLanguageModel, CQxKey>* m_initial_language_model_cache = nullptr;
  CQxCache<CQxUserLanguageModel, CQxKey>* m_user_language_model_cache = nullptr;
  CQxCache<CQxShortTermLanguageModel, CQxKey>* m_short_term_language_model_cache = nullptr;
  CQxCache<CQxPhonemeInventory, CQxKey>* m_phoneme_inventory_cache = nullptr;
  CQxCache<CQxTextFormatData, CQxKey>* m_text_format_cache = nullptr;
  CQxLocalStorage* m_storage = nullptr;
  CQxKeyGenerator m_key_generator;
  CQxFileName m_import_root;
  CQxFileName m_log_root;
  CQxPersistentManagerError m_error;
  CQxCriticalSection m_lock;
  // Keys of acoustic references load-locked into a caller's object.
  CQxValueList<CQxKey> m_outside_copies;
  unsigned long m_initialised = 0;
};

#endif  // RECOGNITION_STORE_PERSISTENT_DATA_MANAGER_H
