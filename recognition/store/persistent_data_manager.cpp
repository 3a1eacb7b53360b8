/*
 * Builds and takes down what the accessors share: one file storage, a handler for each data type
 * over it, and the caches of shared objects. The constructor leaves the work to Initialize, which
 * sets m_initialised last, and the destructor relies on that mark. Handlers are found by data-type
 * code, while the key functions at the end turn names and selections into the keys that caches and
 * storage work with. Begin resets the error record that the accessors report through.
 */
#include "recognition/store/persistent_data_manager.h"

#include "recognition/store/kind_access.h"
#include "recognition/store/local_storage.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

CQxPersistentDataManager::CQxPersistentDataManager(const CQxFileName& storage_root, const CQxFileName& file_root) {
  Initialize(storage_root, file_root);
}

unsigned long CQxPersistentDataManager::Initialize(const CQxFileName& storage_root, const CQxFileName& file_root) {
  CQxPersistentManagerLock lock(m_lock);
  if (m_initialised) return 0;
  m_import_root = file_root;
  m_log_root = file_root;
  CQxFileName root;
  // Only the folder is set here; the table's file name goes into a copy, so root stays a plain
  // folder for the storage.
  root.SetFolder(storage_root.GetOSString());
  CQxFileName table = root;
  table.SetName("pfiles");
  table.SetExtension("ini");
  // An earlier layout filed the acoustic adaptation list under the empty key.
  CQxIniFile files(table, "Files");
  CQxString moved;
  files.Read("", "", moved);
  // The new entry is written before the old one is deleted, so a failed write keeps the old entry
  // for the next start. This has to happen before the storage is built over the same table.
  if (!moved.IsEmpty() && files.Write("::AAD", moved)) files.DeleteKey("");
  m_storage = new CQxLocalStorage(root, table);
  // Each code gets a handler, so no slot stays null. The array keeps base pointers only, so the
  // class chosen here has to agree with the object type an accessor uses for that code.
  for (unsigned long code = 0; code < kQxDataTypeCount; ++code) {
    switch (code) {
      case QXDT_ARF: m_handlers[code] = new CQxPersistentObjectHandler<CQxAcousticalReferences>(m_storage); break;
      case QXDT_ADA: m_handlers[code] = new CQxPersistentObjectHandler<CQxAcAdaptParamSet>(m_storage); break;
      case QXDT_ATS: m_handlers[code] = new CQxPersistentObjectHandler<CQxAcTrainParamSet>(m_storage); break;
      case QXDT_CLI: m_handlers[code] = new CQxPersistentObjectHandler<CQxContextList>(m_storage); break;
      case QXDT_ULI: m_handlers[code] = new CQxPersistentObjectHandler<CQxUserList>(m_storage); break;
      case QXDT_LNG: m_handlers[code] = new CQxPersistentObjectHandler<CQxLanguageList>(m_storage); break;
      case QXDT_AAD: m_handlers[code] = new CQxPersistentObjectHandler<CQxAcDataManager>(m_storage); break;
      case QXDT_RCG: m_handlers[code] = new CQxPersistentObjectHandler<CQxRecognizerParameters>(m_storage); break;
      case QXDT_SYM: m_handlers[code] = new CQxPersistentObjectHandler<CQxRecSymInventory>(m_storage); break;
      case QXDT_ULX: m_handlers[code] = new CQxPersistentObjectHandler<CQxUserLexicon>(m_storage); break;
      case QXDT_ILM: m_handlers[code] = new CQxPersistentObjectHandler<CQxLogLanguageModel>(m_storage); break;
      case QXDT_ULM: m_handlers[code] = new CQxPersistentObjectHandler<CQxUserLanguageModel>(m_storage); break;
      case QXDT_PHI: m_handlers[code] = new CQxPersistentObjectHandler<CQxPhonemeInventory>(m_storage); break;
      case QXDT_PHT:
        m_handlers[code] = new CQxPersistentObjectHandler<CQxPhoneticTranscriptionData>(m_storage);
        break;
      case QXDT_FRM: m_handlers[code] = new CQxPersistentObjectHandler<CQxTextFormatData>(m_storage); break;
      case QXDT_ITR:
        m_handlers[code] = new CQxPersistentObjectHandler<CQxInitialTrainingParamters>(m_storage);
        break;
      case QXDT_BMP: m_handlers[code] = new CQxPersistentObjectHandler<CQxBitmap>(m_storage); break;
      case QXDT_SET: m_handlers[code] = new CQxPersistentObjectHandler<CQxMailSettings>(m_storage); break;
      case QXDT_ACT: m_handlers[code] = new CQxPersistentObjectHandler<CQxActionList>(m_storage); break;
      case QXDT_BGI:
        m_handlers[code] = new CQxPersistentObjectHandler<CQxBackgroundLexiconInfo>(m_storage);
        break;
      // Codes without a case, such as the short-term kinds QXDT_SLX and QXDT_SLM, get the base
      // handler, which has no object type.
      default: m_handlers[code] = new CQxPersistentObjectHandlerBase(m_storage); break;
    }
  }
  m_acoustical_references_cache = new CQxCache<CQxAcousticalReferences, CQxKey>(10);
  m_user_lexicon_cache = new CQxCache<CQxUserLexicon, CQxKey>(10);
  m_short_term_lexicon_cache = new CQxCache<CQxShortTermLexicon, CQxKey>(10);
  m_initial_language_model_cache = new CQxCache<CQxLogLanguageModel, CQxKey>(10);
  m_user_language_model_cache = new CQxCache<CQxUserLanguageModel, CQxKey>(10);
  m_short_term_language_model_cache = new CQxCache<CQxShortTermLanguageModel, CQxKey>(10);
  m_phoneme_inventory_cache = new CQxCache<CQxPhonemeInventory, CQxKey>(10);
  m_text_format_cache = new CQxCache<CQxTextFormatData, CQxKey>(10);
  // Set only when everything above exists, since the destructor uses the pointers without testing
  // them one by one.
  m_initialised = 1;
  return 1;
}

CQxPersistentDataManager::~CQxPersistentDataManager() {
  // This local lock is released at the end of the body, before the member m_lock is destroyed.
  CQxPersistentManagerLock lock(m_lock);
  if (!m_initialised) return;
  delete m_acoustical_references_cache;
  delete m_user_lexicon_cache;
  delete m_short_term_lexicon_cache;
  delete m_initial_language_model_cache;
  delete m_user_language_model_cache;
  delete m_short_term_language_model_cache;
  delete m_phoneme_inventory_cache;
  delete m_text_format_cache;
  // The handlers were given the storage pointer, so they go before the storage is deleted.
  for (CQxPersistentObjectHandlerBase* handler : m_handlers) delete handler;
  m_storage->UnlockAllFiles();
  delete m_storage;
}

// Every cache of the manager, in member order, as in the destructor.
unsigned long CQxPersistentDataManager::PurgeCaches(unsigned long& all_removed) {
  CQxPersistentManagerLock lock(m_lock);
  unsigned long result = 1;
  all_removed = 1;
  // The caches are different template types, so the lambda is generic. It goes on after a failure,
  // and a 0 is never set back to 1: if one cache keeps a held object but its claim succeeds, the
  // result is 1 and all_removed is 0.
  auto flush = [&](auto* cache) {
    unsigned long removed = 1;
    if (!cache->Flush(&removed, m_error)) result = 0;
    if (!removed) all_removed = 0;
  };
  flush(m_acoustical_references_cache);
  flush(m_user_lexicon_cache);
  flush(m_short_term_lexicon_cache);
  flush(m_initial_language_model_cache);
  flush(m_user_language_model_cache);
  flush(m_short_term_language_model_cache);
  flush(m_phoneme_inventory_cache);
  flush(m_text_format_cache);
  return result;
}

// Without the clearing, an accessor that succeeds would still show the error of the call before
// it.
void CQxPersistentDataManager::Begin(unsigned long code) {
  m_error.ClearErrorCode();
  m_error.SetErrorDataType(code);
}

// The generator fills the local key, and the caller gets it by value, so nothing refers to the
// local afterwards. The other key functions work the same way.
CQxKey CQxPersistentDataManager::NamedKey(unsigned long code, const CQxString& name) const {
  CQxKey key;
  return m_key_generator.MakeNamedKey(&key, code, name);
}

// The key depends on the code alone, so there is one list for each data type.
CQxKey CQxPersistentDataManager::ListKey(unsigned long code) const {
  CQxKey key;
  return m_key_generator.MakeListKey(&key, code);
}

// The data type is fixed to QXDT_ARF. Both names are strings, so swapped arguments compile and
// give a different key.
CQxKey CQxPersistentDataManager::AcousticKey(const CQxString& user_name, const CQxString& language_name) const {
  CQxKey key;
  return m_key_generator.MakeAcousticKey(&key, QXDT_ARF, user_name, language_name);
}

CQxKey CQxPersistentDataManager::ContextKey(unsigned long code, const CQxContextSelection& selection) const {
  CQxKey key;
  return m_key_generator.MakeContextKey(&key, code, selection);
}

// The extra name lets one selection have several objects of the same data type, which ContextKey
// cannot tell apart.
CQxKey CQxPersistentDataManager::ShortTermKey(unsigned long code, const CQxContextSelection& selection,
                                              const CQxString& name) const {
  CQxKey key;
  return m_key_generator.MakeShortTermKey(&key, code, selection, name);
}
