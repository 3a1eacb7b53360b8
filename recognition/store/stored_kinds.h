// The one table of the store's per-type accessors, and the macros that declare them.
// Every kind of stored object gets the same set of one-line accessors (LoadUserLexicon, UnLoadUserLexicon,
// ...), which differ only in the object class, the data type code and the shape of the key. Rather than
// writing some 1,500 lines of delegations by hand, each data family's header expands its row list below
// inside its class, and the family's source expands the same rows into definitions (kind_access.h).
// An X-macro table was chosen over a build-generated file: the rows, the declarations and the
// definitions stay readable in the source tree and every tool sees them without a build.
//
// A row is KIND(access, Name, object class, data type, key shape, cache member):
//   access  Copied        Load, LoadLock, Save, UnLock, Create, Exist, Delete: the caller's object is
//                         copied to and from the store.
//           Cached        Load, UnLoad, Lock, UnLock, IsLocked, Block, UnBlock, IsBlocked, Freeze, UnFreeze,
//                         IsFreezed, Save, Create, Exist, Delete, ClaimReload: one shared object per key.
//           CachedShared  Cached without UnLock, UnBlock and Save, which the family writes by hand because
//                         a copy locked outside the cache may hold the key.
//           MemoryOnly    Load, UnLoad, Block, UnBlock, IsBlocked, Freeze, UnFreeze, IsFreezed, Set: kept
//                         in a cache only, never read from or written to the store.
//   key     Single (no parameter), ByName (name), ByLanguage (language_name), ByContext (context_name),
//           BySelection (selection), BySelectionAndName (selection, name), ByUserAndLanguage (user_name,
//           language_name).
//   cache   the manager's cache member of the object class; "uncached" for copied kinds.
// What the accessors do, and how they fail, is described in persistent_data_manager.h.
#ifndef RECOGNITION_STORE_STORED_KINDS_H
#define RECOGNITION_STORE_STORED_KINDS_H

// Users, contexts, languages and what is filed with them.
#define QX_STORED_CATALOG(KIND)                                                             \
  KIND(Copied, ContextList, CQxContextList, QXDT_CLI, Single, uncached)                     \
  KIND(Copied, UserList, CQxUserList, QXDT_ULI, Single, uncached)                           \
  KIND(Copied, LanguageList, CQxLanguageList, QXDT_LNG, Single, uncached)                   \
  KIND(Copied, ActionList, CQxActionList, QXDT_ACT, Single, uncached)                       \
  KIND(Copied, MailSettings, CQxMailSettings, QXDT_SET, ByName, uncached)                   \
  KIND(Copied, BitmapObject, CQxBitmap, QXDT_BMP, ByName, uncached)

// Lexica. A command lexicon is a user lexicon filed under one name, sharing the user lexica's cache.
#define QX_STORED_LEXICA(KIND)                                                                            \
  KIND(Cached, UserLexicon, CQxUserLexicon, QXDT_ULX, BySelection, m_user_lexicon_cache)                  \
  KIND(Cached, CommandLexicon, CQxUserLexicon, QXDT_ULX, ByName, m_user_lexicon_cache)                    \
  KIND(MemoryOnly, ShortTermLexicon, CQxShortTermLexicon, QXDT_SLX, BySelectionAndName,                   \
       m_short_term_lexicon_cache)                                                                        \
  KIND(Copied, BackgroundLexiconInfo, CQxBackgroundLexiconInfo, QXDT_BGI, ByName, uncached)

// Language models.
#define QX_STORED_LANGUAGE_MODELS(KIND)                                                                   \
  KIND(Cached, InitialLanguageModel, CQxLogLanguageModel, QXDT_ILM, BySelection,                          \
       m_initial_language_model_cache)                                                                    \
  KIND(Cached, UserLanguageModel, CQxUserLanguageModel, QXDT_ULM, BySelection, m_user_language_model_cache) \
  KIND(MemoryOnly, ShortTermLanguageModel, CQxShortTermLanguageModel, QXDT_SLM, BySelectionAndName,        \
       m_short_term_language_model_cache)

// A language's symbols, phonemes and transcription parameters, and a context's text format.
#define QX_STORED_LANGUAGE_DATA(KIND)                                                                      \
  KIND(Cached, PhonemeInventory, CQxPhonemeInventory, QXDT_PHI, ByLanguage, m_phoneme_inventory_cache)     \
  KIND(Copied, RecSymInventory, CQxRecSymInventory, QXDT_SYM, ByName, uncached)                            \
  KIND(Copied, PhonTransParameters, CQxPhoneticTranscriptionData, QXDT_PHT, ByName, uncached)              \
  KIND(Cached, TextFormatData, CQxTextFormatData, QXDT_FRM, ByContext, m_text_format_cache)

// Acoustic references, the parameters of adaptation, training and recognition, and a user's acoustic
// adaptation data.
#define QX_STORED_ACOUSTICS(KIND)                                                                          \
  KIND(CachedShared, AcousticalReferences, CQxAcousticalReferences, QXDT_ARF, ByUserAndLanguage,           \
       m_acoustical_references_cache)                                                                      \
  KIND(Copied, AcousticalAdaptParameterSet, CQxAcAdaptParamSet, QXDT_ADA, ByName, uncached)                \
  KIND(Copied, AcousticalTrainParameterSet, CQxAcTrainParamSet, QXDT_ATS, ByName, uncached)                \
  KIND(Copied, AcousticalAdaptationData, CQxAcDataManager, QXDT_AAD, ByName, uncached)                     \
  KIND(Copied, RecognizerParameters, CQxRecognizerParameters, QXDT_RCG, ByName, uncached)                  \
  KIND(Copied, InitialTrainingParameters, CQxInitialTrainingParamters, QXDT_ITR, ByName, uncached)

// The parameters of each key shape: alone, and following an object parameter.
#define QX_STORE_KEY_PARAMS_Single
#define QX_STORE_KEY_AFTER_Single
#define QX_STORE_KEY_PARAMS_ByName const CQxString& name
#define QX_STORE_KEY_AFTER_ByName , const CQxString& name
#define QX_STORE_KEY_PARAMS_ByLanguage const CQxString& language_name
#define QX_STORE_KEY_AFTER_ByLanguage , const CQxString& language_name
#define QX_STORE_KEY_PARAMS_ByContext const CQxString& context_name
#define QX_STORE_KEY_AFTER_ByContext , const CQxString& context_name
#define QX_STORE_KEY_PARAMS_BySelection const CQxContextSelection& selection
#define QX_STORE_KEY_AFTER_BySelection , const CQxContextSelection& selection
#define QX_STORE_KEY_PARAMS_BySelectionAndName const CQxContextSelection& selection, const CQxString& name
#define QX_STORE_KEY_AFTER_BySelectionAndName , const CQxContextSelection& selection, const CQxString& name
#define QX_STORE_KEY_PARAMS_ByUserAndLanguage const CQxString& user_name, const CQxString& language_name
#define QX_STORE_KEY_AFTER_ByUserAndLanguage , const CQxString& user_name, const CQxString& language_name

// Declarations of one row, for use inside a family's class.
#define QX_STORE_DECLARE(access, Name, Type, code, key, cache) QX_STORE_DECLARE_##access(Name, Type, key)

#define QX_STORE_DECLARE_Copied(Name, Type, key)                              \
  unsigned long Load##Name(Type& object QX_STORE_KEY_AFTER_##key);           \
  unsigned long LoadLock##Name(Type& object QX_STORE_KEY_AFTER_##key);       \
  unsigned long Save##Name(const Type& object QX_STORE_KEY_AFTER_##key);     \
  unsigned long UnLock##Name(QX_STORE_KEY_PARAMS_##key);                     \
  unsigned long Create##Name(const Type& object QX_STORE_KEY_AFTER_##key);   \
  unsigned long Exist##Name(QX_STORE_KEY_PARAMS_##key);                      \
  unsigned long Delete##Name(QX_STORE_KEY_PARAMS_##key);

#define QX_STORE_DECLARE_CACHED_READS(Name, Type, key)                        \
  const Type* Load##Name(QX_STORE_KEY_PARAMS_##key);                         \
  unsigned long UnLoad##Name(QX_STORE_KEY_PARAMS_##key);                     \
  Type* Block##Name(QX_STORE_KEY_PARAMS_##key);                              \
  unsigned long IsBlocked##Name(QX_STORE_KEY_PARAMS_##key);                  \
  const Type* Freeze##Name(QX_STORE_KEY_PARAMS_##key);                       \
  unsigned long UnFreeze##Name(QX_STORE_KEY_PARAMS_##key);                   \
  unsigned long IsFreezed##Name(QX_STORE_KEY_PARAMS_##key);

#define QX_STORE_DECLARE_CachedShared(Name, Type, key)                        \
  QX_STORE_DECLARE_CACHED_READS(Name, Type, key)                              \
  Type* Lock##Name(QX_STORE_KEY_PARAMS_##key);                               \
  unsigned long IsLocked##Name(QX_STORE_KEY_PARAMS_##key);                   \
  unsigned long Create##Name(const Type& object QX_STORE_KEY_AFTER_##key);   \
  unsigned long Exist##Name(QX_STORE_KEY_PARAMS_##key);                      \
  unsigned long Delete##Name(QX_STORE_KEY_PARAMS_##key);                     \
  unsigned long ClaimReload##Name(QX_STORE_KEY_PARAMS_##key);

#define QX_STORE_DECLARE_Cached(Name, Type, key)                              \
  QX_STORE_DECLARE_CachedShared(Name, Type, key)                              \
  unsigned long UnLock##Name(QX_STORE_KEY_PARAMS_##key);                     \
  unsigned long UnBlock##Name(QX_STORE_KEY_PARAMS_##key);                    \
  unsigned long Save##Name(QX_STORE_KEY_PARAMS_##key);

#define QX_STORE_DECLARE_MemoryOnly(Name, Type, key)                          \
  QX_STORE_DECLARE_CACHED_READS(Name, Type, key)                              \
  unsigned long UnBlock##Name(QX_STORE_KEY_PARAMS_##key);                    \
  unsigned long Set##Name(Type* object QX_STORE_KEY_AFTER_##key);

#endif  // RECOGNITION_STORE_STORED_KINDS_H
