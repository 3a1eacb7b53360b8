/*
 * Gathers what one language's transcription needs: the background-lexicon library, the phoneme
 * inventory lent by the store and the statistical models on disk. Init must succeed first; it
 * reads the settings from which the library and model paths are derived. A loader then fetches the
 * inventory and the models for one transcription and gives the inventory back on destruction. The
 * two models are cached until Close, which Init also calls when it changes language. Most failures
 * are reported as a zero or null result with a code in m_last_error, but unusable model files
 * raise.
 */
#include "recognition/language/phonetic_input_collector.h"

#include <fstream>

#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/stored_language_data.h"

namespace {

bool StartsWithFolder(const std::string& path, const std::string& folder) {
  // An empty folder must not match, since it would be a prefix of every path. The path must also
  // be longer than the folder, so the folder itself does not count as lying inside it.
  if (folder.empty() || path.size() <= folder.size()) return false;
  CQxString head(path.substr(0, folder.size())), root(folder);
  return head.toLower() == root.toLower();
}

void Raise(long code, const char* function) {
  throw CQxWarningException(static_cast<unsigned long>(code), function, kQxTranscriptionCoreClass, "", "");
}

}  // namespace

bool QxIsInstallationLibrary(const CQxString& stored_name, CQxString* absolute_path) {
  CQxFileName name(stored_name);
  if (name.GetName().Length() == 0) return false;
  // Parent levels are refused before the folder test below because that test only compares text: a
  // path that starts with the programs' folder and then climbs out with ".." would still match.
  for (unsigned long i = 0; i < name.GetPath().Length(); ++i) {
    if (name.GetPath()[static_cast<long>(i)] == "..") return false;
  }
  const std::string programs = QxGetProgramFolder().str();
  if (!name.IsAbsolute()) {
    if (name.GetPath().Length() != 0) return false;
    *absolute_path = CQxString(programs) + name.GetFullName();
    return true;
  }
  const std::string path = name.GetOSString().str();
  if (!StartsWithFolder(path, programs) && !StartsWithFolder(path, QxGetPersistentDataRoot().GetOSString().str()))
    return false;
  *absolute_path = path;
  return true;
}

CQxPhoneticLoader::~CQxPhoneticLoader() {
  // A loader that was moved from holds a null collector, so only the loader that received it
  // returns the inventory.
  if (m_collector) m_collector->UnloadPhonemeInventory();
}

unsigned long CQxPhoneticLoader::Load(const CQxPhonemeInventory*& inventory, CQxPhonotacticModel*& phonotactic,
                                      CQxMatchingModel*& matching, CQxPhonTransParameters& parameters) {
  // The inventory comes first; when it is null no model file is opened, and the collector's last
  // error tells why.
  inventory = m_collector->GetPhonemeInventory();
  if (!inventory) return 0;
  return m_collector->LoadStatisticalModels(phonotactic, matching, parameters);
}

const CQxPhonemeInventory* CQxPhoneticLoader::GetPhonemeInventory() { return m_collector->GetPhonemeInventory(); }

long CQxPhoneticLoader::GetLastError() const { return m_collector->GetLastError(); }

CQxPhoneticInputCollector::~CQxPhoneticInputCollector() = default;

void CQxPhoneticInputCollector::Close() { m_library.reset(); }

unsigned long CQxPhoneticInputCollector::LemmoraGetInfo(LEMMORAINFO& info) {
  if (!m_library) return 1;
  try {
    auto get_info = reinterpret_cast<LEMMORAGETINFO>(m_library->GetFuncAddress("LemmoraGetInfo"));
    if (!get_info) Raise(QXPT_NO_GET_INFO, "Init");
    // The library signals success with 0, the reverse of this class's own methods, which return 1.
    if (get_info(&info) != 0) Raise(QXPT_GET_INFO_FAILED, "Init");
    return 1;
  } catch (CQxException& e) {
    // The code is recorded before the exception is passed on, so GetLastError agrees with what the
    // caller catches.
    m_last_error = static_cast<long>(e.GetErrorCode());
    throw;
  } catch (...) {
    return 0;
  }
}

unsigned long CQxPhoneticInputCollector::LemmoraRead(const CQxString& word, char* buffer, unsigned long entry_size,
                                                     unsigned long max_entries) {
  if (!IsInitialized() || !m_library) {
    m_last_error = QXPT_NOT_INITIALISED;
    return 0;
  }
  auto read = reinterpret_cast<LEMMORAREAD>(m_library->GetFuncAddress("LemmoraRead"));
  if (!read) {
    m_last_error = QXPT_NO_READ;
    return 0;
  }
  // A word the library does not find also gives 0, but leaves m_last_error as it was; an older
  // code may therefore still be there.
  return read(word.GetText(), buffer, static_cast<int>(entry_size), static_cast<int>(max_entries)) == QXLEMMORA_OK
             ? 1
             : 0;
}

CQxPersistentPhoneticInputCollector::CQxPersistentPhoneticInputCollector(CQxPersistentDataManager* store,
                                                                         const CQxString& language)
    : m_store(store) {
  // The result of Init is not passed on here; callers learn of a failure through IsInitialized and
  // GetLastError.
  if (language.Length() != 0) Init(language);
}

CQxPersistentPhoneticInputCollector::~CQxPersistentPhoneticInputCollector() = default;

unsigned long CQxPersistentPhoneticInputCollector::Init(const CQxString& language) {
  if (m_initialised && language == m_language) return 1;
  if (!m_store) {
    m_last_error = QXPT_NO_STORE_FOR_LANGUAGE;
    return 0;
  }
  // The previous language is dropped before the new one is tried, so a failure below leaves the
  // collector uninitialised and not on the old language.
  Close();
  try {
    if (!m_store->LanguageData().LoadPhonTransParameters(m_settings, language)) {
      m_last_error = QXPT_NO_MODELS;
      return 0;
    }
    CQxString path;
    if (QxIsInstallationLibrary(m_settings.GetLemmoraDllFileName(), &path)) {
      // The library stays in a local until it is known to be loaded. Otherwise m_library remains
      // null and Init still succeeds, with the inventory and models usable but no word lookup.
      auto library = std::make_unique<CQxWindowsDLL>(path);
      if (library->IsLoaded()) {
        m_library = std::move(library);
        auto instantiate = reinterpret_cast<LEMMORAINSTANTIATE>(m_library->GetFuncAddress("LemmoraInstantiate"));
        if (!instantiate) Raise(QXPT_NO_INSTANTIATE, "Init");
        if (instantiate(CQxFileName(m_settings.GetLemmoraDataPath()).GetOSString().GetText()) != 0)
          Raise(QXPT_LEXICON_REFUSED, "Init");
      }
    }
  } catch (CQxException& e) {
    // The library may already be in the member when its entry point is missing or it refuses the
    // lexicon, so it is freed here.
    m_library.reset();
    m_last_error = static_cast<long>(e.GetErrorCode());
    return 0;
  } catch (...) {
    m_library.reset();
    return 0;
  }
  // The language and the flag are set last, after every step that can fail.
  m_language = language;
  m_initialised = 1;
  return 1;
}

void CQxPersistentPhoneticInputCollector::Close() {
  CQxPhoneticInputCollector::Close();
  m_initialised = 0;
  m_language = "";
  m_phonotactic.reset();
  m_matching.reset();
}

const CQxPhonemeInventory* CQxPersistentPhoneticInputCollector::GetPhonemeInventory() {
  if (!m_initialised) {
    m_last_error = QXPT_NOT_INITIALISED;
    return nullptr;
  }
  if (!m_store) {
    m_last_error = QXPT_NO_STORE_FOR_INVENTORY;
    return nullptr;
  }
  // One freeze per lending, however often the inventory is asked for before it is returned.
  if (!m_inventory) m_inventory = m_store->LanguageData().FreezePhonemeInventory(m_language);
  return m_inventory;
}

void CQxPersistentPhoneticInputCollector::UnloadPhonemeInventory() {
  // A repeated call does nothing, which keeps one unfreeze to each freeze. The pointer handed out
  // earlier must not be used afterwards.
  if (!m_inventory) return;
  if (m_store) m_store->LanguageData().UnFreezePhonemeInventory(m_language);
  m_inventory = nullptr;
}

// The file is named after the language, in the settings' data folder, with the extension telling
// the kinds apart. The name is stored in file even when the result is false.
bool CQxPersistentPhoneticInputCollector::ModelFile(const char* extension, CQxFileName* file) const {
  CQxFileName name(m_settings.GetSttDataPath());
  name.SetName(m_language);
  name.SetExtension(extension);
  *file = name;
  return CQxFileSystemFile(name).IsOnDisk() != 0;
}

namespace {
// Reads a whole model from its file; the readers raise on what they cannot use.
template <class Model>
void ReadModelFile(const CQxFileName& file, Model* model) {
  // Binary mode keeps Windows from translating line ends or stopping at a control character inside
  // the model data.
  std::ifstream in(file.GetOSString().GetText(), std::ios::binary);
  if (!in) throw CQxSeriousException(QXPT_NO_MODELS, ">>", model->GetObjectType(), file.GetOSString(), "");
  in >> *model;
}
}  // namespace

// The phonotactic and matching models are read once and lent from the cache; the collector keeps
// ownership, so the pointers are valid only until Close or a change of language. The parameters
// are read from disk on each call into the caller's object. The output pointers may already be set
// when a later step returns 0.
unsigned long CQxPersistentPhoneticInputCollector::LoadStatisticalModels(CQxPhonotacticModel*& phonotactic,
                                                                         CQxMatchingModel*& matching,
                                                                         CQxPhonTransParameters& parameters) {
  if (!m_initialised) {
    m_last_error = QXPT_NOT_INITIALISED;
    return 0;
  }
  CQxFileName file;
  if (!m_phonotactic) {
    if (!ModelFile("PHM", &file)) {
      m_last_error = QXPT_NO_MODELS;
      return 0;
    }
    // The model is read into a local first, so a file that raises leaves the cache empty and the
    // next call tries it again.
    auto model = std::make_unique<CQxPhonotacticModel>();
    ReadModelFile(file, model.get());
    m_phonotactic = std::move(model);
  }
  phonotactic = m_phonotactic.get();
  if (!m_matching) {
    if (!ModelFile("MM", &file)) {
      m_last_error = QXPT_NO_MODELS;
      return 0;
    }
    auto model = std::make_unique<CQxMatchingModel>();
    ReadModelFile(file, model.get());
    m_matching = std::move(model);
  }
  matching = m_matching.get();
  if (!ModelFile("TBL", &file)) {
    m_last_error = QXPT_NO_MODELS;
    return 0;
  }
  ReadModelFile(file, &parameters);
  return 1;
}
