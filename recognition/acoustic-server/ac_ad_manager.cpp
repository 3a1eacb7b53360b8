/*
 * Runs acoustic adaptation for a server: it stores recorded speech as blocks, trains a user's
 * acoustic references from them, and drives a background demon and a registration of finished
 * dictations. Results and refusals leave through m_replies; the stored blocks and train sets sit
 * behind m_wrapped, which Init must create first and which is locked around each use. Trainings,
 * the demon and the registration end through callbacks into this class, so each has its own lock,
 * and the finished demon or registration is parked in a "retired" member for a later call to
 * delete. Trainings and the demon also claim m_excluder, when there is one, and give it back at
 * their end.
 */
#include "recognition/acoustic-server/ac_ad_manager.h"

#include <algorithm>

#include "platform/basalk/registry_key.h"
#include "recognition/acoustic/block_list.h"
#include "recognition/acoustic/word_pauses.h"
#include "recognition/acoustic-server/recognizer_excluder.h"
#include "recognition/acoustic-server/recognizer_processor.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_lexica.h"

namespace {

// Throws, so a check that calls it needs no return of its own; the public methods catch the
// exception and turn its code into a negative reply.
[[noreturn]] void Fail(unsigned long code, const char* function) {
  throw CQxWarningException(code, function, "CQxAcAdManager", "", "");
}

// Any value but 0 makes StartDemon pick the adapting processor. The 1 set here stands when the
// registry key cannot be opened.
unsigned long ReadAdaptationSetting() {
  unsigned long value = 1;
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey key;
  if (root.OpenSubKey(kQxAcousticAdaptationServerKey, key, 1)) key.GetValue("Adaptation", value);
  return value;
}

// Codes of failed demon steps that end the demon.
bool EndsDemon(unsigned long code) {
  switch (code) {
    case kQxAcLockFailed:
    case kQxAcAdaptParametersNotLoaded:
    case kQxAcInventoryNotLoaded:
    case kQxAcReferencesNotLoaded:
    case kQxAcReferencesNotSaved:
    case kQxAcOtherException:
    case kQxAcModelsMissing:
    case kQxAcRecognizerParametersNotLoaded:
    case kQxAcPhonemesNotLoaded:
      return true;
    default:
      return false;
  }
}

// Logging counts as on when the registry key cannot be opened, because value starts as kQxOn.
CQxString ReadLogFileSetting() {
  CQxString value = kQxOn;
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey key;
  if (root.OpenSubKey(kQxAcousticAdaptationServerKey, key, 1)) key.GetValue("LogFile", value);
  return value;
}

// Holds one lock of the wrapped data manager and gives it back unless released.
class CQxDataLock {
 public:
  // Does not lock by itself: the caller must already have had a successful Lock(), otherwise the
  // destructor would give back a lock it does not own.
  explicit CQxDataLock(CQxWrappedAcDataManager* wrapped) : m_wrapped(wrapped) {}
  ~CQxDataLock() {
    if (m_wrapped) m_wrapped->Unlock();
  }
  CQxDataLock(const CQxDataLock&) = delete;
  CQxDataLock& operator=(const CQxDataLock&) = delete;
  void Release() { m_wrapped = nullptr; }

 private:
  CQxWrappedAcDataManager* m_wrapped;
};

}  // namespace

// What a training start has taken, for its undo.
struct CQxAcAdManager::Training {
  // StartTraining sets each flag directly after the step it stands for, so that Undo gives back
  // exactly what was taken and nothing else.
  bool data_locked = false;
  bool excluder_claimed = false;
  bool references_locked = false;
  CQxTrainSet* train_set = nullptr;
  // Tells Undo what to do with train_set: a newly created one is rolled back, a resumed one is
  // saved again.
  bool train_set_created = false;
  std::unique_ptr<CQxAcTrainParamSet> parameters;
  std::unique_ptr<CQxRecSymInventory> inventory;
  std::unique_ptr<CQxAcousticalReferences> references;
  CQxTrainerAgent* agent = nullptr;  // in the list, not yet running
};

// Both events have to begin signalled: the destructor waits for them without a time limit, even if
// no training or registration was ever started.
CQxAcAdManager::CQxAcAdManager(CQxAcAdReplies replies, CQxPersistentDataManager* store, const CQxString& data_root,
                               CQxAlternativesServerManager* alternatives, CQxRecognizerExcluder* excluder)
    : m_replies(std::move(replies)),
      m_store(store),
      m_finished("", QXCREATE_OR_OPEN, 1, 1),
      m_data_root(data_root),
      m_excluder(excluder),
      m_alternatives(alternatives),
      m_adaptor_event("", QXCREATE_OR_OPEN, 1, 1) {}

// Ends the background work before the members go. The registration is waited for, the demon is
// stopped, the trainings are interrupted and waited for, and only then are leftover data locks
// given back.
CQxAcAdManager::~CQxAcAdManager() {
  m_adaptor_event.Wait(kQxInfinite);
  {
    CQxBlockExcluder hold(m_registration_lock);
    m_retired_registration.reset();
  }
  std::unique_ptr<CQxDemonManager> demon;
  {
    std::lock_guard<std::mutex> hold(m_demon_lock);
    // Moved out under the lock but stopped outside it. A DemonCallback that arrives meanwhile can
    // take the lock, finds m_demon empty and leaves the demon to this thread.
    demon = std::move(m_demon);
  }
  if (demon) demon->StopDemons();
  demon.reset();
  DeleteRetiredDemon();
  {
    CQxBlockExcluder hold(m_agent_lock);
    // Interrupts under the lock, but the wait below must be outside it: OnTrainFinished needs
    // m_agent_lock to remove its agent and sets m_finished once the list is empty.
    for (auto& agent : m_agents) agent->Interrupt();
  }
  m_finished.Wait(kQxInfinite);
  if (m_wrapped) {
    while (m_wrapped->IsLocked()) m_wrapped->Unlock();
  }
}

// Makes the folder end in exactly one added backslash if it had none: "data" becomes "data\" while
// "data\" stays as it is. An empty root is left empty.
void CQxAcAdManager::SetDataDirectory() {
  CQxString folder = m_data_root;
  if (!folder.IsEmpty() && folder[folder.Length() - 1] != '\\') folder += "\\";
  m_data_directory = CQxFileName(folder);
}

// Can be repeated: once the data manager exists, the same user gets a success and another user a
// failure, and the existing data stays untouched. A failed first attempt leaves m_wrapped empty,
// so a later Init tries again.
void CQxAcAdManager::Init(const CQxString& user) {
  SetDataDirectory();
  if (m_wrapped) {
    if (user == m_user_name) m_replies.InitSuccessful();
    else m_replies.InitFailed();
    return;
  }
  try {
    m_user_name = user;
    CQxFileSystemDirectory directory(m_data_directory.GetFolder());
    if (!directory.IsOnDisk() && !directory.CreateOnDisk()) Fail(kQxAcInitFailed, "Init");
    m_wrapped = std::make_unique<CQxWrappedAcDataManager>(m_store, m_data_directory, user);
  } catch (const CQxException&) {
    m_wrapped.reset();
    m_replies.InitFailed();
    return;
  }
  m_replies.InitSuccessful();
}

// Replaces the data manager by a new one without a user name. Refused with InitFailed while a
// training, the demon or a registration is active, since all of them work on the objects thrown
// away here.
void CQxAcAdManager::Reset() {
  // Wait(0) only polls: the event is unsignalled from the start of a registration until its end.
  if (GetNrOfTrainings() > 0 || IsDemonRunning() || m_adaptor_event.Wait(0) != QXWAIT_SIGNALED) {
    m_replies.InitFailed();
    return;
  }
  if (m_wrapped) {
    while (m_wrapped->IsLocked()) m_wrapped->Unlock();
  }
  m_wrapped.reset();
  SetDataDirectory();
  m_user_name = CQxString();
  m_wrapped = std::make_unique<CQxWrappedAcDataManager>(m_store, m_data_directory, m_user_name);
  m_replies.InitSuccessful();
}

// One code covers three cases: the user has no sound folder, the file lies outside that folder, or
// it is not on disk. The store is asked first because the folder it returns is needed for the
// second test.
void CQxAcAdManager::CheckSoundFile(const CQxFileName& file, const CQxString& user_name) {
  CQxFileName folder;
  if (!m_store->GetUserSoundFileFolder(user_name, folder) || !QxIsInFolder(file, folder) ||
      !CQxFileSystemFile(file).IsOnDisk())
    Fail(kQxAcSoundFileMissing, "RegisterData");
}

// The caller must hold the data lock. Recordings without a word list come with null symbols and
// copy 1, those with words come with their symbol sequences and copy 0.
void CQxAcAdManager::AddBlock(const CQxFileName& file, const CQxSoundFileInfo& info, const CQxString& user_name,
                              const CQxContextSelection& selection, const CQxSymSequenceList* symbols,
                              unsigned long copy) {
  CQxAcDataManager* data = m_wrapped->AcDataManager();
  CQxAcBlock* block = data->AddBlock(file, info, user_name, selection, symbols, copy, 0);
  if (!block) Fail(kQxAcBlockFailed, "RegisterData");
  // The answer waits for the data with the new block to be stored.
  if (!m_wrapped->Save()) {
    // Takes the block out of memory again, so that a recording reported as not registered does not
    // turn up in a later save.
    data->RemoveBlock(block);
    Fail(kQxAcLockFailed, "RegisterData");
  }
}

// The order of the checks decides which error code the client sees: initialisation, sound file,
// user, lock, then the block itself.
void CQxAcAdManager::RegisterData(const CQxFileName& file, CQxSoundFileInfo info, const CQxUser& user,
                                  const CQxContextSelection& selection) {
  const CQxString& user_name = user.GetName();
  try {
    if (!m_wrapped) Fail(kQxAcNotInitialised, "RegisterData");
    CheckSoundFile(file, user_name);
    CQxUser stored;
    if (!m_store->LoadUser(stored, user_name)) Fail(kQxAcNoSuchUser, "RegisterData");
    if (!m_wrapped->Lock()) Fail(kQxAcLockFailed, "RegisterData");
    // From here on the lock is given back when the try block is left, by success or by exception,
    // and so before either reply is sent.
    CQxDataLock lock(m_wrapped.get());
    AddBlock(file, info, user_name, selection, nullptr, 1);
  } catch (const CQxException& e) {
    m_replies.DataNotRegistered(file, user_name, selection.GetName(), e.GetErrorCode());
    return;
  }
  m_replies.DataRegistered(file, user_name, selection.GetName());
}

// Registers a recording whose words are known. Each word is looked up in the user lexicon, its
// first phonetic variant is taken, the phonemes are turned into recognition symbols, and pauses
// are added before the block is stored with that sequence.
void CQxAcAdManager::RegisterData(const CQxFileName& file, const CQxSoundFileInfo& info, const CQxUser& user,
                                  const CQxContextSelection& selection, const CQxWordList& words) {
  const CQxString& user_name = user.GetName();
  const CQxString& language = selection.GetLanguageName();
  try {
    if (!m_wrapped) Fail(kQxAcNotInitialised, "RegisterData");
    CheckSoundFile(file, user_name);
    CQxUser stored;
    if (!m_store->LoadUser(stored, user_name)) Fail(kQxAcNoSuchUser, "RegisterData");
    if (!m_wrapped->Lock()) Fail(kQxAcLockFailed, "RegisterData");
    CQxDataLock lock(m_wrapped.get());

    const CQxPhonemeInventory* phonemes = m_store->LanguageData().LoadPhonemeInventory(language);
    if (!phonemes) Fail(kQxAcPhonemesNotLoaded, "RegisterData");
    // Unloads the phonemes on every way out, exceptions included. It is declared before inventory,
    // which is built on the phonemes, so the inventory is destroyed first and the phonemes are
    // unloaded after it.
    struct Unload {
      CQxPersistentDataManager* store;
      const CQxString& language;
      ~Unload() { store->LanguageData().UnLoadPhonemeInventory(language); }
    } unload_phonemes{m_store, language};
    CQxRecSymInventory inventory(phonemes);
    if (!m_store->LanguageData().LoadRecSymInventory(inventory, language)) Fail(kQxAcInventoryNotLoaded, "RegisterData");
    const CQxUserLexicon* lexicon = m_store->Lexica().LoadUserLexicon(selection);
    if (!lexicon) Fail(kQxAcWordNotInLexicon, "RegisterData");
    // Same pattern for the lexicon; it is set up only after a successful load, so that a failed
    // load is not followed by an unload.
    struct UnloadLexicon {
      CQxPersistentDataManager* store;
      const CQxContextSelection& selection;
      ~UnloadLexicon() { store->Lexica().UnLoadUserLexicon(selection); }
    } unload_lexicon{m_store, selection};

    CQxPhonemeSequenceList sequences;
    for (unsigned long i = 0; i < words.Length(); ++i) {
      uint16_t id = 0;
      // A result of 0 means found. A single unknown word rejects the whole recording, because the
      // symbols would no longer match what was said.
      if (lexicon->GetContextEntryID(CQxGrapheme(words[i].GetSpelling()), id) != 0)
        Fail(kQxAcWordNotInLexicon, "RegisterData");
      CQxPhonemeSequenceList variants;
      lexicon->GetAllPhoneticVariants(id, variants);
      // A word that is in the lexicon without any transcription is refused with the same code as a
      // missing word.
      if (variants.Length() == 0) Fail(kQxAcWordNotInLexicon, "RegisterData");
      // Adds one sequence per word in spoken order, so three words give three sequences, whatever
      // the number of variants.
      sequences.AppendCopy(*variants[0]);
    }
    CQxSymSequenceList symbols;
    if (!inventory.PhonemeSeqListToRecSymSeqList(sequences, symbols)) Fail(kQxAcNoRecSymSequence, "RegisterData");
    const CQxSymSequenceList said = QxWithWordPauses(symbols, inventory.GetSilenceSymbol());
    AddBlock(file, info, user_name, selection, &said, 0);
  } catch (const CQxException& e) {
    m_replies.DataNotRegistered(file, user_name, selection.GetName(), e.GetErrorCode());
    return;
  }
  m_replies.DataRegistered(file, user_name, selection.GetName());
}

// Does nothing unless logging is on. A new training first deletes the user's previous log, whereas
// a resumed one keeps it.
void CQxAcAdManager::SetUpTrainingLog(CQxTrainerAgent* agent, const CQxString& user, unsigned long resume) {
  if (ReadLogFileSetting() != kQxOn) return;
  if (!resume) m_store->DeleteUserTrainingLogFile(user);
  CQxFileName name;
  if (m_store->GetUserTrainingLogFileName(user, name)) agent->SetLogFileName(name);
}

// Takes everything a training needs, in an order that Undo reverses, and starts the agent. Runs
// under m_agent_lock, held by Train. It may throw at any step; what was taken by then is recorded
// in t. After success the data lock, the reference lock and the excluder claim stay taken until
// OnTrainFinished.
void CQxAcAdManager::StartTraining(const CQxString& user, const CQxString& language, unsigned long resume,
                                   Training* t) {
  if (!m_wrapped) Fail(kQxAcNotInitialised, "Train");
  if (!m_wrapped->Lock()) Fail(kQxAcLockFailed, "Train");
  t->data_locked = true;
  CQxAcDataManager* data = m_wrapped->AcDataManager();
  if (data->IsTrainingRunning(user, language)) Fail(kQxAcTrainingRunning, "Train");
  // A new training needs registered data that is not yet used up in a set; a resumed one instead
  // needs the train set kept from before, checked just below.
  if (!resume && data->SizeOfTrainSet(user, language) == 0) Fail(kQxAcNoTrainingData, "Train");
  CQxTrainSet* resumable = resume ? data->ResumableTrainSet(user, language) : nullptr;
  if (resume && !resumable) Fail(kQxAcNothingToResume, "Train");
  if (m_excluder) {
    // Asked and claimed before the costly loading, so a training that may not run is refused
    // early, with the excluder's own cause as the code.
    if (!m_excluder->CanStartRecognition()) Fail(m_excluder->CauseOfFailure(), "Train");
    m_excluder->RecognitionStarted(kQxAcTrainingOwner);
    t->excluder_claimed = true;
  }
  t->parameters = std::make_unique<CQxAcTrainParamSet>();
  if (!m_store->Acoustics().LoadAcousticalTrainParameterSet(*t->parameters, language))
    Fail(kQxAcTrainParametersNotLoaded, "Train");
  t->inventory = std::make_unique<CQxRecSymInventory>();
  if (!m_store->LanguageData().LoadRecSymInventory(*t->inventory, language)) Fail(kQxAcInventoryNotLoaded, "Train");
  t->references = std::make_unique<CQxAcousticalReferences>(0);
  if (!m_store->Acoustics().LoadLockAcousticalReferences(*t->references, user, language))
    Fail(kQxAcReferencesNotLoaded, "Train");
  t->references_locked = true;
  CQxUser stored;
  // Untrained references, at level 0, are replaced by the enrollment start for the user's sex: a
  // GetSex() of 0 selects 0, any other value selects 1. If the user cannot be loaded or there is
  // no such start, the references just loaded are kept.
  if (t->references->GetAcModelParameter().TrainingLevel() == 0 && m_store->LoadUser(stored, user))
    if (const CQxAcousticalReferences* start = t->parameters->EnrollmentStart(stored.GetSex() == 0 ? 0 : 1))
      *t->references = *start;
  // The agent enters the list before it runs; if a later step fails, Undo has to take it out
  // again.
  m_agents.push_back(std::make_unique<CQxTrainerAgent>(*t->parameters, this));
  t->agent = m_agents.back().get();
  t->train_set = resumable;
  if (!t->train_set) {
    t->train_set = data->CreateTrainSet(user, language);
    if (!t->train_set) Fail(kQxAcNoTrainingData, "Train");
    t->train_set_created = true;
  }
  t->train_set->TrainingStarted();
  SetUpTrainingLog(t->agent, user, resume);
  // The agent gets plain pointers while t still owns the objects, so a refused start frees them
  // along with t.
  if (!t->agent->Start(t->references.get(), t->inventory.get(), t->train_set)) Fail(kQxAcTrainingNotStarted, "Train");
}

// Gives back in reverse order. The agent goes first because it was handed the references,
// inventory and train set; the train set is settled while the data lock is still held, and that
// lock goes last.
void CQxAcAdManager::Undo(const CQxString& user, const CQxString& language, Training* t) {
  if (t->agent) {
    m_agents.erase(std::find_if(m_agents.begin(), m_agents.end(),
                                [&](const std::unique_ptr<CQxTrainerAgent>& a) { return a.get() == t->agent; }));
  }
  if (t->train_set) {
    CQxAcDataManager* data = m_wrapped->AcDataManager();
    // A new set is undone as if it had never been made; a resumed one is saved so that it can be
    // resumed again.
    if (t->train_set_created) data->RollbackTrainSet(t->train_set);
    else data->SaveTrainSet(t->train_set);
  }
  if (t->references_locked) m_store->Acoustics().UnLockAcousticalReferences(user, language);
  if (t->excluder_claimed) m_excluder->FinishRecognition();
  if (t->data_locked) m_wrapped->Unlock();
}

void CQxAcAdManager::Train(const CQxUser& user, const CQxLanguage& language, unsigned long resume) {
  const CQxString& user_name = user.GetName();
  const CQxString& language_name = language.GetName();
  // Held until the reply is sent. An agent that ends at once waits for this lock in
  // OnTrainFinished, so the client hears of the start before the end, and m_finished is reset
  // before it can be set.
  CQxBlockExcluder hold(m_agent_lock);
  Training t;
  try {
    StartTraining(user_name, language_name, resume, &t);
  } catch (const CQxException& e) {
    Undo(user_name, language_name, &t);
    if (resume) m_replies.TrainingNotResumed(user_name, language_name, e.GetErrorCode());
    else m_replies.TrainingNotStarted(user_name, language_name, e.GetErrorCode());
    return;
  }
  // The agent now uses them until OnTrainFinished takes them back.
  t.inventory.release();
  // The returned pointers are dropped on purpose: the agent already has them, and deleting them
  // here would pull them from under the running training.
  t.references.release();
  m_finished.Reset();
  if (resume) m_replies.TrainingResumed(user_name, language_name);
  else m_replies.TrainingStarted(user_name, language_name);
}

// Closes a training on the agent's own thread: takes the results back, stores or drops them,
// replies, and then gives back what StartTraining took.
void CQxAcAdManager::OnTrainFinished(unsigned long thread_id) {
  CQxBlockExcluder hold(m_agent_lock);
  auto found = std::find_if(m_agents.begin(), m_agents.end(), [&](const std::unique_ptr<CQxTrainerAgent>& a) {
    return a->GetThreadID() == thread_id;
  });
  // A thread that is not in the list has nothing to give back.
  if (found == m_agents.end()) return;
  CQxTrainerAgent* agent = found->get();
  const unsigned long last_error = agent->GetLastError();
  CQxAcousticalReferences* references_raw = nullptr;
  CQxRecSymInventory* inventory_raw = nullptr;
  CQxTrainSet* train_set = nullptr;
  // Ownership of the references and the inventory returns here; the two unique_ptrs below free
  // them.
  const unsigned long state = agent->TakeResults(&references_raw, &inventory_raw, &train_set);
  std::unique_ptr<CQxAcousticalReferences> references(references_raw);
  std::unique_ptr<CQxRecSymInventory> inventory(inventory_raw);
  // Copies, because the train set may be destroyed below while both names are still needed for the
  // reply and the unlocking.
  const CQxString user = train_set->UserName();
  const CQxString language = train_set->Language();
  CQxAcDataManager* data = m_wrapped->AcDataManager();
  try {
    if (state == CQxTrainerAgent::kFinished) {
      // Only after a successful save are users of the references asked to reload and the train set
      // destroyed. If the save fails, the set is saved so that its data is not lost.
      if (m_store->Acoustics().SaveAcousticalReferences(*references, user, language)) {
        m_store->Acoustics().ClaimReloadAcousticalReferences(user, language);
        data->DestroyTrainSet(train_set);
        m_replies.TrainingFinished(user, language);
      } else {
        data->SaveTrainSet(train_set);
        m_replies.TrainingAborted(user, language, kQxAcReferencesNotSaved);
      }
    } else if (state == CQxTrainerAgent::kInterrupted) {
      // An interrupted training keeps its set for a later resume; one that ended with an error, in
      // the next branch, loses it.
      data->SaveTrainSet(train_set);
      m_replies.TrainingInterrupted(user, language);
    } else {
      data->DestroyTrainSet(train_set);
      m_replies.TrainingAborted(user, language, last_error);
    }
  } catch (const CQxException& e) {
    m_replies.TrainingAborted(user, language, e.GetErrorCode());
  } catch (...) {
    m_replies.TrainingAborted(user, language, kQxAcOtherException);
  }
  // Reached after exceptions too, since both handlers above only reply. Skipping any of these
  // steps would leave the references, the data or the excluder blocked after the training is over.
  m_store->Acoustics().UnLockAcousticalReferences(user, language);
  references.reset();
  inventory.reset();
  m_wrapped->Unlock();
  if (m_excluder) m_excluder->FinishRecognition();
  // The agent is deleted here, on its own thread; it touches nothing of itself after the report.
  m_agents.erase(found);
  // Signals only when the last agent is gone: with two trainings listed, the end of the first
  // leaves waiters waiting.
  if (m_agents.empty()) m_finished.Set();
}

// The caller must hold m_agent_lock and may use the result only while holding it, because
// OnTrainFinished deletes agents under that lock.
CQxTrainerAgent* CQxAcAdManager::FindAgent(const CQxString& user, const CQxString& language) {
  for (auto& agent : m_agents)
    if (agent->UserName() == user && agent->Language() == language) return agent.get();
  return nullptr;
}

// Replies only when there is nothing to interrupt. Otherwise the answer comes from
// OnTrainFinished, once the agent has really ended.
void CQxAcAdManager::InterruptTraining(const CQxUser& user, const CQxLanguage& language) {
  CQxTrainerAgent* agent = nullptr;
  if (m_wrapped) {
    CQxBlockExcluder hold(m_agent_lock);
    agent = FindAgent(user.GetName(), language.GetName());
    if (agent) agent->Interrupt();
  }
  // The agent may be gone by now, so the pointer is merely tested for null and not followed.
  if (!agent) m_replies.TrainingNotInterrupted(user.GetName(), language.GetName());
}

// Copies the percentage under the lock and replies after releasing it, so that sending does not
// hold up a training that is finishing.
void CQxAcAdManager::GetProgress(const CQxUser& user, const CQxLanguage& language) {
  unsigned long percent = 0;
  bool found = false;
  {
    CQxBlockExcluder hold(m_agent_lock);
    if (CQxTrainerAgent* agent = FindAgent(user.GetName(), language.GetName())) {
      percent = agent->Progress();
      found = true;
    }
  }
  if (found) m_replies.OnGetProgress(user.GetName(), language.GetName(), CQxProgress(percent));
  else m_replies.NoProgress(user.GetName(), language.GetName());
}

void CQxAcAdManager::GetInfo(const CQxUser& user, const CQxLanguage& language) {
  if (!m_wrapped || !m_wrapped->Lock()) {
    m_replies.NoInfo(user.GetName(), language.GetName());
    return;
  }
  CQxAcAdInfo info;
  try {
    CQxDataLock lock(m_wrapped.get());
    m_wrapped->AcDataManager()->GetUserInfo(user.GetName(), language.GetName(), &info);
  } catch (const CQxException&) {
    // Every request gets its answer.
    m_replies.NoInfo(user.GetName(), language.GetName());
    return;
  }
  m_replies.OnGetInfo(user.GetName(), language.GetName(), info);
}

// Reports the new speech time beside the time recommended by the language's training parameters. A
// manager that is not initialised is answered with the lock code as well.
void CQxAcAdManager::GetTrainingTimeInfo(const CQxUser& user, const CQxLanguage& language) {
  const CQxString& user_name = user.GetName();
  const CQxString& language_name = language.GetName();
  if (!m_wrapped || !m_wrapped->Lock()) {
    m_replies.NoTrainingTimeInfo(user_name, language_name, kQxAcLockFailed);
    return;
  }
  // These start values do not reach the success reply: both are overwritten, or an exception leads
  // to the negative one.
  unsigned long speech_ms = 0xFFFFFFFFul, recommended_ms = 0xFFFFFFFFul;
  try {
    CQxDataLock lock(m_wrapped.get());
    CQxAcAdInfo info;
    m_wrapped->AcDataManager()->GetUserInfo(user_name, language_name, &info);
    speech_ms = info.GetNewTrainingTime();
    CQxAcTrainParamSet parameters;
    if (!m_store->Acoustics().LoadAcousticalTrainParameterSet(parameters, language_name))
      Fail(kQxAcTrainParametersNotLoaded, "GetTrainingTimeInfo");
    CQxAcousticalReferences locked(0);
    // Tries the locking load first and, if that fails, the cached references. Each load has its
    // own counterpart, UnLock for the first and UnLoad for the second, and they must not be
    // swapped.
    if (m_store->Acoustics().LoadLockAcousticalReferences(locked, user_name, language_name)) {
      const CQxGeneralInfo& general = locked.GetGeneralInfo();
      recommended_ms = parameters.RecommendedTime(general.GetNrTrainings(), general.TrainingTimeGet());
      m_store->Acoustics().UnLockAcousticalReferences(user_name, language_name);
    } else if (const CQxAcousticalReferences* cached = m_store->Acoustics().LoadAcousticalReferences(user_name, language_name)) {
      const CQxGeneralInfo& general = cached->GetGeneralInfo();
      recommended_ms = parameters.RecommendedTime(general.GetNrTrainings(), general.TrainingTimeGet());
      m_store->Acoustics().UnLoadAcousticalReferences(user_name, language_name);
    } else {
      Fail(kQxAcReferencesNotLoaded, "GetTrainingTimeInfo");
    }
  } catch (const CQxException& e) {
    m_replies.NoTrainingTimeInfo(user_name, language_name, e.GetErrorCode());
    return;
  }
  m_replies.OnGetTrainingTimeInfo(user_name, language_name, speech_ms, recommended_ms);
}

unsigned long CQxAcAdManager::GetNrOfTrainings() const {
  CQxBlockExcluder hold(m_agent_lock);
  return static_cast<unsigned long>(m_agents.size());
}

// Returns 1 when no training is left within the time given, 0 when the time runs out first.
unsigned long CQxAcAdManager::WaitForTrainings(unsigned long timeout_ms) {
  return m_finished.Wait(timeout_ms) == QXWAIT_SIGNALED ? 1 : 0;
}

// The demon is moved out under the lock but destroyed at the end of the method, with the lock
// free, because a demon being destroyed may still call back and need it.
void CQxAcAdManager::DeleteRetiredDemon() {
  std::unique_ptr<CQxDemonManager> retired;
  {
    std::lock_guard<std::mutex> hold(m_demon_lock);
    retired = std::move(m_retired_demon);
  }
}

// A paused demon counts as running too, since it stays in m_demon.
unsigned long CQxAcAdManager::IsDemonRunning() const {
  std::lock_guard<std::mutex> hold(m_demon_lock);
  return m_demon ? 1 : 0;
}

// Starting a demon that already runs is answered as a success and does not claim the excluder a
// second time. The lock is held through the reply, so a demon that fails at once cannot report its
// stop before its start.
void CQxAcAdManager::StartDemon(const CQxString& user, const CQxString& language) {
  DeleteRetiredDemon();
  if (!m_wrapped) {
    m_replies.AcousticalAdaptationDemonNotStarted(0);
    return;
  }
  std::lock_guard<std::mutex> hold(m_demon_lock);
  if (m_demon) {
    m_replies.AcousticalAdaptationDemonStarted();
    return;
  }
  if (m_excluder) {
    if (!m_excluder->CanStartRecognition()) {
      m_replies.AcousticalAdaptationDemonNotStarted(m_excluder->CauseOfFailure());
      return;
    }
    m_excluder->RecognitionStarted(kQxAcDemonOwner);
  }
  m_demon = std::make_unique<CQxDemonManager>(this, m_demon_step_pause_ms);
  if (ReadAdaptationSetting())
    m_demon->AddProcessor(std::make_unique<CQxRecognizerAdaptorProcessor>(m_store, m_wrapped.get(), user, language));
  else
    m_demon->AddProcessor(std::make_unique<CQxRecognizerProcessor>(m_store, m_wrapped.get(), user, language));
  m_demon->Start();
  m_replies.AcousticalAdaptationDemonStarted();
}

void CQxAcAdManager::StopDemon() {
  DeleteRetiredDemon();
  std::unique_ptr<CQxDemonManager> demon;
  {
    std::lock_guard<std::mutex> hold(m_demon_lock);
    // The demon leaves m_demon only if StopDemons succeeds; otherwise it stays in place and the
    // client is told that it was not stopped.
    if (m_wrapped && m_demon && m_demon->StopDemons()) demon = std::move(m_demon);
  }
  if (!demon) {
    m_replies.AcousticalAdaptationDemonNotStopped();
    return;
  }
  // Outside the lock: the demon's last step may still report.
  demon.reset();
  m_replies.AcousticalAdaptationDemonStopped();
  // The claim is given back by whoever took the demon out of m_demon, here or in DemonCallback,
  // and therefore once.
  if (m_excluder) m_excluder->FinishRecognition();
}

// The demon keeps its place in m_demon and its excluder claim while paused, so ResumeDemon has
// nothing to take again.
void CQxAcAdManager::PauseDemon() {
  std::lock_guard<std::mutex> hold(m_demon_lock);
  if (m_wrapped && m_demon) {
    m_demon->PauseDemons();
    m_replies.AcousticalAdaptationDemonPaused();
  } else {
    m_replies.AcousticalAdaptationDemonNotPaused();
  }
}

void CQxAcAdManager::ResumeDemon() {
  std::lock_guard<std::mutex> hold(m_demon_lock);
  if (m_wrapped && m_demon) {
    m_demon->ResumeDemons();
    m_replies.AcousticalAdaptationDemonResumed();
  } else {
    m_replies.AcousticalAdaptationDemonNotResumed();
  }
}

// Judges a step's code for the demon: 1 lets it go on, 0 ends it. For an ending code the manager
// first detaches the demon, then frees the excluder and reports the cause followed by the stop.
unsigned long CQxAcAdManager::DemonCallback(unsigned long code) {
  if (!EndsDemon(code)) return 1;
  {
    std::lock_guard<std::mutex> hold(m_demon_lock);
    // Being stopped from the requests' thread: the demon ends on its stop flag.
    if (!m_demon) return 1;
    m_demon->ThreadStopped();
    // Parked instead of deleted, because the demon is still executing this call; the next
    // StartDemon or StopDemon, or the destructor, deletes it.
    m_retired_demon = std::move(m_demon);
  }
  if (m_excluder) m_excluder->FinishRecognition();
  m_replies.AcousticalAdaptationDemonCallback(code);
  m_replies.AcousticalAdaptationDemonStopped();
  return 0;
}

// Reports the code and then the pause. Unlike an ending code in DemonCallback, this leaves m_demon
// and the excluder claim as they are, so the demon can be resumed.
void CQxAcAdManager::OnDemonParked(unsigned long code) {
  m_replies.AcousticalAdaptationDemonCallback(code);
  m_replies.AcousticalAdaptationDemonPaused();
}

// Allows one registration at a time. The previous one, parked by EndRegistration, is deleted here,
// when its last callback has let go of the lock.
void CQxAcAdManager::StartRegistration(const CQxFileName& file, const CQxSoundFileInfo& info,
                                       const CQxRecognitionDictation& dictation, std::unique_ptr<CQxResult> result) {
  CQxBlockExcluder hold(m_registration_lock);
  m_retired_registration.reset();
  if (m_registration) {
    m_replies.OnRegistrationFailed(dictation, kQxAcRegistrationRunning);
    return;
  }
  try {
    CheckSoundFile(file, dictation.GetUser().GetName());
    m_registration = std::make_unique<CQxEodAcousticalAdaptor>(this);
    // Unsignalled from here until EndRegistration or the handler below sets it; Reset,
    // WaitForRegistration and the destructor rely on that.
    m_adaptor_event.Reset();
    m_registration->Start(file, info, dictation, std::move(result));
  } catch (const CQxException& e) {
    // Leaves the state as if nothing had been started, so the next request is not refused as
    // already running and no waiter hangs.
    m_registration.reset();
    m_adaptor_event.Set();
    m_replies.OnRegistrationFailed(dictation, e.GetErrorCode());
  }
}

// Passes the wish on to the running registration, whose own end callback sends the final answer;
// only a missing registration is answered here.
void CQxAcAdManager::CancelRegistration(const CQxRecognitionDictation& dictation) {
  CQxBlockExcluder hold(m_registration_lock);
  if (m_registration) m_registration->Cancel();
  else m_replies.OnRegistrationNotCanceled(dictation, kQxAcNoRegistration);
}

void CQxAcAdManager::GetRegistrationProgress(const CQxRecognitionDictation& dictation) {
  CQxBlockExcluder hold(m_registration_lock);
  if (m_registration) m_replies.OnRegistrationProgress(CQxProgress(m_registration->GetProgress()), dictation);
  else m_replies.OnNoRegistrationProgress(dictation, kQxAcNoRegistration);
}

unsigned long CQxAcAdManager::WaitForRegistration(unsigned long timeout_ms) {
  return m_adaptor_event.Wait(timeout_ms) == QXWAIT_SIGNALED ? 1 : 0;
}

// Common end of a registration: replies according to the id, parks the object and wakes the
// waiters. Ids other than finished and canceled count as failures and carry the registration's
// last error.
void CQxAcAdManager::EndRegistration(unsigned long reply) {
  {
    CQxBlockExcluder hold(m_registration_lock);
    try {
      if (m_registration) {
        const CQxRecognitionDictation& dictation = m_registration->GetDictation();
        if (reply == QXACAD_ON_REGISTRATION_FINISHED) m_replies.OnRegistrationFinished(dictation);
        else if (reply == QXACAD_ON_REGISTRATION_CANCELED) m_replies.OnRegistrationCanceled(dictation);
        else m_replies.OnRegistrationFailed(dictation, m_registration->GetLastError());
      }
    } catch (const CQxException&) {
      // The registration ends regardless.
    }
    // The registration is still inside its own callback, so it is kept alive here rather than
    // destroyed.
    m_retired_registration = std::move(m_registration);
  }
  // Set last, so that a woken waiter finds m_registration empty and the object already parked for
  // deletion.
  m_adaptor_event.Set();
}

void CQxAcAdManager::OnRegistrationFinished() { EndRegistration(QXACAD_ON_REGISTRATION_FINISHED); }
void CQxAcAdManager::OnRegistrationCanceled() { EndRegistration(QXACAD_ON_REGISTRATION_CANCELED); }
void CQxAcAdManager::OnRegistrationFailed() { EndRegistration(QXACAD_ON_REGISTRATION_FAILED); }

// Takes no lock: it touches no registration state and only passes on what it is given.
void CQxAcAdManager::OnRegistrationProgress(const CQxRecognitionDictation& dictation, unsigned long percent) {
  m_replies.OnRegistrationProgressCallback(CQxProgress(percent), dictation);
}
