// CQxPersistentDataManager: the one object through which the recognition server reads and writes
// what it keeps on disk. This header holds the manager's members and its operations over users,
// contexts, selections and imports; the per-type accessors are grouped by data family in the
// stored_*.h headers and generated from the one table in stored_kinds.h. Every accessor builds the key, takes the manager's lock, clears the error record and sets its data type,
// then calls the per-type handler and, for the big shared kinds, the store cache. Accessors answer 1
// or 0 (a pointer or null) and leave the reason in the error record (GetErrorRecord).
// Uncached kinds copy between the caller's object and the store (Load, LoadLock, Save, UnLock,
// Create, Exist, Delete); cached kinds hand out one shared object per key (Load/UnLoad, Freeze,
// Block, Lock with Save, ClaimReload, Create, Exist, Delete). Writes never destroy the stored form
// before the new one is complete: Create replaces it through the storage's atomic commit.
// Refusals carry an id: 12 when the key is locked for writing, 13 when it is not.
#ifndef RECOGNITION_STORE_PERSISTENT_DATA_MANAGER_H
#define RECOGNITION_STORE_PERSISTENT_DATA_MANAGER_H

#include "containers/value_list.h"
#include "platform/basalk.h"
#include "platform/tessary/named_set.h"
#include "recognition/store/data_type.h"
#include "recognition/store/key_generator.h"
#include "recognition/store/persistent_manager_error.h"

class CQxAcousticalReferences;
class CQxContext;
class CQxContextList;
class CQxInitialTrainingParamters;
class CQxLanguage;
class CQxLocalStorage;
class CQxLogLanguageModel;
class CQxPersistentObjectHandlerBase;
class CQxPhonemeInventory;
class CQxShortTermLanguageModel;
class CQxShortTermLexicon;
class CQxTextFormatData;
class CQxUser;
class CQxUserLanguageModel;
class CQxUserLexicon;
class CQxUserList;
template <class T, class K>
class CQxCache;
template <class T>
class CQxPersistentObjectHandler;
// The data families, each in its own header.
class CQxStoredAcoustics;
class CQxStoredCatalog;
class CQxStoredLanguageData;
class CQxStoredLanguageModels;
class CQxStoredLexica;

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


  // The per-type accessors, one view per data family; each is defined in its own header
  // (stored_catalog.h, stored_lexica.h, stored_language_models.h, stored_language_data.h,
  // stored_acoustics.h), which a caller includes to use it.
  CQxStoredCatalog Catalog();
  CQxStoredLexica Lexica();
  CQxStoredLanguageModels LanguageModels();
  CQxStoredLanguageData LanguageData();
  CQxStoredAcoustics Acoustics();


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
  friend class CQxStoredAcoustics;
  friend class CQxStoredCatalog;
  friend class CQxStoredLanguageData;
  friend class CQxStoredLanguageModels;
  friend class CQxStoredLexica;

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
  // The handler of a data type (kind_access.h).
  template <class T>
  CQxPersistentObjectHandler<T>& Handler(unsigned long code);
  CQxPersistentObjectHandlerBase& HandlerBase(unsigned long code);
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
