/*
 * Keeps a table of open clients, each with its own lexicon and language model interfaces,
 * calculator and formatter over objects loaded from a shared store. Open loads a client completely
 * before it enters the table; GetAlternatives and GetBestRescoredPath look it up through Find and
 * hand the work to its core; Close and CloseAll release what was loaded. Each client records how
 * far its loading came, so one unload routine serves both a failed open and a normal close.
 * LoadClientResources, UnloadClientResources and Find take no lock themselves and rely on the
 * caller holding m_lock.
 */
#include "recognition/language/alternatives_server_manager.h"

#include "recognition/language/alternatives_errors.h"
#include "recognition/language/text_formattor.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

// One open handle. The models and lexica are the store's shared objects, loaded for the handle's
// life; the interfaces over them are the handle's own.
struct CQxAlternativesServerManager::ClientStruct {
  // The stages stand in load order, and each one means that everything up to it is loaded. The
  // switch in UnloadClientResources falls through them in reverse, so a new resource needs its
  // place in both.
  enum Stage { kNothing, kUserLexicon, kShortTermLexicon, kInitialModel, kUserModel, kShortTermModel, kAll };

  CQxString owner;
  // The client's own copy, because unloading must name the same selection and dictation that
  // loading used.
  CQxRecognitionDictation dictation;
  Stage loaded = kNothing;
  // Members are destroyed in reverse order of declaration, so the calculator goes before the
  // language model it was built on, and that model before the lexicon.
  std::unique_ptr<CQxLexiconInterface> lexicon;
  std::unique_ptr<CQxLanguageModelInterface> language_model;
  std::unique_ptr<CQxBigramCalculator> calculator;
  CQxAlternativesServerCore core;
  std::unique_ptr<CQxTextFormattor> formattor;
};

CQxAlternativesServerManager::CQxAlternativesServerManager(CQxPersistentDataManager* store) : m_store(store) {}

CQxAlternativesServerManager::~CQxAlternativesServerManager() { CloseAll(); }

// A code stays until it is read here or another call replaces it. A successful GetAlternatives
// sets it to 0, while a successful Open, Close or GetBestRescoredPath leaves an older code
// standing.
uint32_t CQxAlternativesServerManager::GetLastError() {
  CQxBlockExcluder hold(m_lock);
  const uint32_t code = m_last_error;
  m_last_error = 0;
  return code;
}

unsigned long CQxAlternativesServerManager::GetOpenCount() const {
  CQxBlockExcluder hold(m_lock);
  return static_cast<unsigned long>(m_clients.size());
}

// Enters the switch at the stage reached and falls through to release in reverse order of loading.
// If the user model could not be loaded, the stage is still kInitialModel, so the initial model
// and both lexica are released and the later resources are not touched. The stage ends at
// kNothing, so a second call releases nothing more.
void CQxAlternativesServerManager::UnloadClientResources(ClientStruct& client) {
  const CQxContextSelection& s = client.dictation.GetContextSelection();
  const CQxString& name = client.dictation.GetName();
  // The interfaces go before the objects they look at.
  client.core.SetCalculator(nullptr);
  client.core.SetLexicon(nullptr);
  client.calculator.reset();
  client.language_model.reset();
  client.formattor.reset();
  client.lexicon.reset();
  switch (client.loaded) {
    case ClientStruct::kAll:
      m_store->LanguageData().UnLoadTextFormatData(s.GetContextName());
      [[fallthrough]];
    case ClientStruct::kShortTermModel:
      m_store->LanguageModels().UnLoadShortTermLanguageModel(s, name);
      [[fallthrough]];
    case ClientStruct::kUserModel:
      m_store->LanguageModels().UnLoadUserLanguageModel(s);
      [[fallthrough]];
    case ClientStruct::kInitialModel:
      m_store->LanguageModels().UnLoadInitialLanguageModel(s);
      [[fallthrough]];
    case ClientStruct::kShortTermLexicon:
      m_store->Lexica().UnLoadShortTermLexicon(s, name);
      [[fallthrough]];
    case ClientStruct::kUserLexicon:
      m_store->Lexica().UnLoadUserLexicon(s);
      [[fallthrough]];
    case ClientStruct::kNothing:
      break;
  }
  client.loaded = ClientStruct::kNothing;
}

// Loads in the order of Stage and raises client.loaded only after each load has succeeded, so that
// fail gives back exactly what this client holds. Returns 1, or 0 with m_last_error set.
unsigned long CQxAlternativesServerManager::LoadClientResources(ClientStruct& client,
                                                                const CQxRecognitionDictation& dictation) {
  // This comes first because s and name refer into the copy, and fail reads the same copy when it
  // unloads.
  client.dictation = dictation;
  const CQxContextSelection& s = client.dictation.GetContextSelection();
  const CQxString& name = client.dictation.GetName();
  auto fail = [&](uint32_t code) {
    UnloadClientResources(client);
    m_last_error = code;
    return 0ul;
  };

  const CQxString& user = client.dictation.GetUser().GetName();
  const CQxAcousticalReferences* references = m_store->Acoustics().LoadAcousticalReferences(user, s.GetLanguageName());
  if (references == nullptr) return fail(QXALT_NO_ACOUSTIC_REFERENCES);
  // Only the weight is needed from the references. It is copied out before they are unloaded, so
  // they need no stage of their own and a later failure has nothing to release for them.
  const uint16_t weight = references->GetAcModelParameter().LanguageModelWeight();
  m_store->Acoustics().UnLoadAcousticalReferences(user, s.GetLanguageName());

  // The interfaces change their models' look-up state as the recognizer's do: they take the shared
  // objects as they are loaded.
  const CQxUserLexicon* user_lexicon = m_store->Lexica().LoadUserLexicon(s);
  if (user_lexicon == nullptr) return fail(QXALT_NO_USER_LEXICON);
  client.loaded = ClientStruct::kUserLexicon;
  client.lexicon = std::make_unique<CQxLexiconInterface>(const_cast<CQxUserLexicon*>(user_lexicon));

  const CQxShortTermLexicon* short_term_lexicon = m_store->Lexica().LoadShortTermLexicon(s, name);
  if (short_term_lexicon == nullptr) {
    // A dictation without a short-term lexicon gets an empty one. It is then loaded from the store
    // like an existing one, so the same single unload fits both cases.
    auto* fresh = new CQxShortTermLexicon;
    if (!m_store->Lexica().SetShortTermLexicon(fresh, s, name)) {
      delete fresh;  // the store takes it only on success
      return fail(QXALT_NO_SHORT_TERM_LEXICON);
    }
    short_term_lexicon = m_store->Lexica().LoadShortTermLexicon(s, name);
    // The store has taken the new lexicon by now, so it must not be deleted here.
    if (short_term_lexicon == nullptr) return fail(QXALT_NO_SHORT_TERM_LEXICON);
  }
  client.loaded = ClientStruct::kShortTermLexicon;
  client.lexicon->AttachSTLexicon(const_cast<CQxShortTermLexicon*>(short_term_lexicon));

  const CQxLogLanguageModel* initial = m_store->LanguageModels().LoadInitialLanguageModel(s);
  if (initial == nullptr) return fail(QXALT_NO_INITIAL_MODEL);
  client.loaded = ClientStruct::kInitialModel;
  const CQxUserLanguageModel* user_model = m_store->LanguageModels().LoadUserLanguageModel(s);
  if (user_model == nullptr) return fail(QXALT_NO_USER_MODEL);
  client.loaded = ClientStruct::kUserModel;

  const CQxShortTermLanguageModel* short_term_model = m_store->LanguageModels().LoadShortTermLanguageModel(s, name);
  if (short_term_model == nullptr) {
    // The same steps as for the short-term lexicon: store an empty model, then load it from there.
    auto* fresh = new CQxShortTermLanguageModel;
    if (!m_store->LanguageModels().SetShortTermLanguageModel(fresh, s, name)) {
      delete fresh;
      return fail(QXALT_NO_SHORT_TERM_MODEL);
    }
    short_term_model = m_store->LanguageModels().LoadShortTermLanguageModel(s, name);
    if (short_term_model == nullptr) return fail(QXALT_NO_SHORT_TERM_MODEL);
  }
  client.loaded = ClientStruct::kShortTermModel;

  const CQxTextFormatData* text_format = m_store->LanguageData().LoadTextFormatData(s.GetContextName());
  if (text_format == nullptr) return fail(QXALT_NO_TEXT_FORMAT_DATA);
  client.loaded = ClientStruct::kAll;
  client.formattor = std::make_unique<CQxTextFormattor>(text_format, nullptr);

  // Built last, since it takes the lexicon interface and all three models by reference; they must
  // stay loaded as long as it exists.
  client.language_model = std::make_unique<CQxLanguageModelInterface>(
      *initial, const_cast<CQxUserLanguageModel&>(*user_model), const_cast<CQxShortTermLanguageModel&>(*short_term_model),
      *client.lexicon);
  client.language_model->SetWeight(weight);
  client.calculator = std::make_unique<CQxBigramCalculator>(*client.language_model);
  client.core.SetCalculator(client.calculator.get());
  client.core.SetLexicon(client.lexicon.get());
  return 1;
}

unsigned long CQxAlternativesServerManager::Open(uint32_t* handle, const CQxRecognitionDictation& dictation,
                                                 const CQxString& owner) {
  CQxBlockExcluder hold(m_lock);
  auto client = std::make_unique<ClientStruct>();
  client->owner = owner;
  // On failure the record is dropped before it reaches the table, and no handle number is used up.
  if (!LoadClientResources(*client, dictation)) return 0;
  while (m_next_handle == 0 || m_clients.count(m_next_handle) > 0) ++m_next_handle;
  // After 4294967295 is given out the counter wraps to 0. The next Open then steps over 0 to 1,
  // and further on while the number reached is still open.
  const uint32_t opened = m_next_handle++;
  m_clients[opened] = std::move(client);
  *handle = opened;
  return 1;
}

CQxAlternativesServerManager::ClientStruct* CQxAlternativesServerManager::Find(uint32_t handle,
                                                                               const CQxString& owner) {
  // An unknown handle and one of another owner give the same error. The pointer returned is good
  // only while the lock is held and the entry stays in the table.
  auto it = m_clients.find(handle);
  if (it == m_clients.end() || it->second->owner != owner) {
    m_last_error = QXALT_HANDLE_NOT_OPEN;
    return nullptr;
  }
  return it->second.get();
}

unsigned long CQxAlternativesServerManager::Close(uint32_t handle, const CQxString& owner) {
  CQxBlockExcluder hold(m_lock);
  ClientStruct* client = Find(handle, owner);
  if (client == nullptr) return 0;
  // Must come before the erase: destroying the record frees the client's own interfaces but does
  // not unload the store's objects.
  UnloadClientResources(*client);
  m_clients.erase(handle);
  return 1;
}

unsigned long CQxAlternativesServerManager::CloseAll() {
  CQxBlockExcluder hold(m_lock);
  for (auto& [handle, client] : m_clients) UnloadClientResources(*client);
  m_clients.clear();
  return 1;
}

unsigned long CQxAlternativesServerManager::GetAlternatives(CQxWordListList& out, uint32_t handle,
                                                            CQxRecognitionResult& result, unsigned long start,
                                                            unsigned long end, unsigned long count,
                                                            const CQxString& owner) {
  CQxBlockExcluder hold(m_lock);
  // Emptied before the handle is looked up, so a call with a bad handle does not leave old lists
  // in out.
  out.DeleteAllObjects();
  ClientStruct* client = Find(handle, owner);
  if (client == nullptr) return 0;
  const unsigned long code = client->core.GetAlternatives(out, result, start, end, count);
  m_last_error = static_cast<uint32_t>(code);
  if (code != 0) return 0;
  // No alternatives is still a success, but the formatting below needs a list at index 0.
  if (out.Length() == 0) return 1;
  // The formatter's sentence state starts from the first alternative, whose text is not used.
  CQxWordList written, pending;
  // With three alternatives the formatter therefore runs four times, twice on list 0; both outputs
  // of this first run are cleared in the loop.
  client->formattor->FormatWordList(*out.Get(0), &written);
  client->formattor->Flush(&pending);
  for (unsigned long k = 0; k < out.Length(); ++k) {
    written.Clear();
    pending.Clear();
    client->formattor->FormatWordList(*out.Get(k), &written);
    client->formattor->Flush(&pending);
    // What Flush delivers belongs to the end of this alternative, so it is appended before the
    // list is replaced.
    for (unsigned long i = 0; i < pending.Length(); ++i) written.Append(pending[i]);
    *out.Get(k) = written;
  }
  return 1;
}

unsigned long CQxAlternativesServerManager::GetBestRescoredPath(CQxResultWordPath& out, CQxRecognitionResult& result,
                                                                uint32_t handle, const CQxString& owner) {
  CQxBlockExcluder hold(m_lock);
  ClientStruct* client = Find(handle, owner);
  if (client == nullptr) return 0;
  // The path goes out as the core gives it, without the formatter.
  client->core.GetBestRescoredPath(out, result);
  return 1;
}
