/*
 * Registers one dictation's sound file as a block on a thread of its own and reports the end
 * through exactly one of three owner callbacks. Start stores the input and ThreadProcedure runs
 * Adapt. With two or more results Adapt only prepares the block's features; otherwise it derives
 * the spoken symbols from the best word path and adapts the user's references at once. The
 * acoustic data stays locked from the start of that work until the block is given back or removed.
 */
#include "recognition/acoustic-server/eod_acoustical_adaptor.h"

#include "recognition/acoustic/ac_adaptor_map.h"
#include "recognition/acoustic/adapt_param_set.h"
#include "recognition/acoustic-server/wrapped_ac_data_manager.h"
#include "recognition/language/alternatives_server_manager.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_lexica.h"

namespace {

// The code travels by exception to ThreadProcedure, which keeps it as the last error before it
// calls OnRegistrationFailed.
[[noreturn]] void FailEod(unsigned long code, const char* function, const char* info) {
  throw CQxWarningException(code, function, "CQxEodAcousticalAdaptor", "", info);
}

}  // namespace

CQxEodAcousticalAdaptor::CQxEodAcousticalAdaptor(CQxRegistrationOwner* owner)
    : m_thread(std::make_unique<CQxThread>(&CQxEodAcousticalAdaptor::ThreadProcedure, this, 0)), m_owner(owner) {}

// The thread object goes first, while the members its procedure works on still exist.
CQxEodAcousticalAdaptor::~CQxEodAcousticalAdaptor() { m_thread.reset(); }

// Every field is written before the thread starts, because the thread reads them without a lock.
// The 1 says only that the work was started; its outcome comes by callback.
unsigned long CQxEodAcousticalAdaptor::Start(const CQxFileName& sound_file, const CQxSoundFileInfo& info,
                                             const CQxRecognitionDictation& dictation,
                                             std::unique_ptr<CQxResult> result) {
  m_sound_file = sound_file;
  m_info = info;
  m_dictation = dictation;
  m_result = std::move(result);
  m_thread->Start();
  return 1;
}

unsigned long CQxEodAcousticalAdaptor::ThreadProcedure(void* argument) {
  auto* adaptor = static_cast<CQxEodAcousticalAdaptor*>(argument);
  // Copied to a local because the callback at the end must not go through an adaptor that may be
  // retired.
  CQxRegistrationOwner* owner = adaptor->m_owner;
  unsigned long outcome = 0;
  try {
    // Outcome 1 is finished, 2 canceled and 3 failed. Adapt returns 0 only for a cancel, as its
    // failures are thrown.
    outcome = adaptor->Adapt() ? 1 : 2;
  } catch (const CQxException& e) {
    adaptor->SetLastError(e.GetErrorCode());
    outcome = 3;
  } catch (...) {
    adaptor->SetLastError(kQxAcOtherException);
    outcome = 3;
  }
  // The owner may retire the adaptor in its callback: nothing of it is touched afterwards.
  if (outcome == 1) owner->OnRegistrationFinished();
  else if (outcome == 2) owner->OnRegistrationCanceled();
  else owner->OnRegistrationFailed();
  return 0;
}

// Adapt and AdaptBlock call this with the acoustic data locked, so the owner's callback runs under
// that lock.
void CQxEodAcousticalAdaptor::Progress(unsigned long percent) {
  m_progress = percent;
  m_owner->OnRegistrationProgress(m_dictation, percent);
}

// The exception only unwinds the work. Its code 0 is not looked at, because Adapt recognises a
// cancel by m_cancel.
void CQxEodAcousticalAdaptor::CheckCancel() const {
  if (m_cancel) throw CQxWarningException(0, "Unknown", "Unknown", "", "");
}

unsigned long CQxEodAcousticalAdaptor::Adapt() {
  // The cancel flag is not cleared here: a cancel that comes before the thread runs still counts.
  m_progress = 0;
  CQxWrappedAcDataManager* wrapped = m_owner->GetWrappedDataManager();
  // These two checks stand before the try because there is no lock to release yet.
  if (!wrapped) FailEod(kQxAcNotInitialised, "Adapt", "Manager not initialized");
  if (!wrapped->Lock()) FailEod(kQxAcLockFailed, "Adapt", "Can't lock acoustical data manager");
  CQxAcDataManager* data = wrapped->AcDataManager();
  CQxPersistentDataManager* store = m_owner->GetStore();
  CQxAcBlock* block = nullptr;
  try {
    Progress(5);
    block = data->AddBlock(m_sound_file, m_info, m_dictation.GetUser().GetName(), m_dictation.GetContextSelection(),
                           nullptr, 0, 1);
    if (!block) FailEod(kQxAcBlockFailed, "Adapt", "Can't add block");
    // A missing result takes the other branch as well, where it yields an empty word path and so
    // fails with kQxAcBlockFailed.
    if (m_result && m_result->Length() >= 2) {
      Progress(20);
      const CQxAcousticalReferences* references = store->Acoustics().LoadAcousticalReferences(block->UserName(), block->Language());
      if (!references) FailEod(kQxAcReferencesNotLoaded, "Adapt", "Can't load acoustical references");
      // Kept as a value of its own, since the references are unloaded before the descriptor is
      // used.
      const CQxFrontEndDescriptor front_end = references->GetFrontEndDescriptor();
      store->Acoustics().UnLoadAcousticalReferences(block->UserName(), block->Language());
      block->GetFeatureSource(front_end);
      block->FreeObjects();
      Progress(80);
    } else {
      Progress(10);
      CheckCancel();
      CQxResultWordPath path;
      GetBestRescoredPath(path);
      Progress(20);
      CheckCancel();
      CQxSymSequenceList sequences;
      GetSymbolSequenceList(sequences, path, m_dictation.GetContextSelection());
      // The symbol sequences are the block's transcription and must be in place before AdaptBlock
      // runs the adaptation.
      block->SetRecSymSeqList(sequences);
      AdaptBlock(*block);
      CheckCancel();
    }
    Progress(100);
    data->AddBlock(block);
    wrapped->Unlock();
    return 1;
  } catch (const CQxException& e) {
    // A block that did not get through is dropped while the data is still locked; block is null
    // when AddBlock gave none.
    if (block) data->RemoveBlock(block);
    wrapped->Unlock();
    // Any CQxException counts as a cancel once the flag is set, even one with a failure code of
    // its own.
    if (m_cancel) return 0;
    throw;
  } catch (...) {
    if (block) data->RemoveBlock(block);
    wrapped->Unlock();
    throw;
  }
}

// Joins the best rescored paths of all non-empty results in their order into one path. The handle
// opened for the dictation is closed on every way out after a successful Open.
void CQxEodAcousticalAdaptor::GetBestRescoredPath(CQxResultWordPath& path) {
  CQxAlternativesServerManager* alternatives = m_owner->GetAlternatives();
  if (!alternatives) FailEod(kQxAcBlockFailed, "GetBestRescoredPath", "No alternatives server manager");
  uint32_t handle = 0;
  if (!alternatives->Open(&handle, m_dictation, kAlternativesOwner))
    FailEod(alternatives->GetLastError(), "GetBestRescoredPath", "Can't get handle from alternatives server manager");
  try {
    for (unsigned long i = 0; m_result && i < m_result->Length(); ++i) {
      CQxRecognitionResult& result = (*m_result)[i];
      if (result.IsEmpty()) continue;
      CQxResultWordPath best;
      alternatives->GetBestRescoredPath(best, result, handle, kAlternativesOwner);
      for (unsigned long w = 0; w < best.Length(); ++w) path.Append(best[w]);
    }
  } catch (...) {
    alternatives->Close(handle, kAlternativesOwner);
    throw;
  }
  alternatives->Close(handle, kAlternativesOwner);
  // Without words there is no transcription to adapt with, so an empty path is a failure; the
  // handle is already closed here.
  if (path.Length() == 0) FailEod(kQxAcBlockFailed, "GetBestRescoredPath", "Empty word path");
}

// Goes from word ids to phonemes by the user's lexicon, then from phonemes to recognition symbols
// by the language's inventory. Each word of the path adds one phoneme sequence, in path order.
void CQxEodAcousticalAdaptor::GetSymbolSequenceList(CQxSymSequenceList& sequences, const CQxResultWordPath& path,
                                                    const CQxContextSelection& selection) {
  CQxPersistentDataManager* store = m_owner->GetStore();
  const CQxUserLexicon* lexicon = store->Lexica().LoadUserLexicon(selection);
  if (!lexicon) FailEod(kQxAcModelsMissing, "GetSymbolSequenceList", "Can't load lexicon");
  CQxPhonemeSequenceList phonemes;
  for (unsigned long i = 0; i < path.Length(); ++i) {
    CQxPhonemeSequence sequence;
    lexicon->GetPhoneticTranscription(sequence, path[i].GetWordID(), 0);
    phonemes.AppendCopy(sequence);
  }
  // The lexicon is lent by the store and given back after its last use; the phoneme list holds
  // copies and does not need it.
  store->Lexica().UnLoadUserLexicon(selection);
  CQxRecSymInventory inventory;
  if (!store->LanguageData().LoadRecSymInventory(inventory, selection.GetLanguageName()))
    FailEod(kQxAcInventoryNotLoaded, "GetSymbolSequenceList", "Can't load rec symbol inventory");
  inventory.PhonemeSeqListToRecSymSeqList(phonemes, sequences);
}

// Adapts the references in place under their lock and saves them before the block is marked. Every
// failure is rethrown to Adapt, which removes the block, whereas the demon's processor keeps a
// block whose references could not be saved.
void CQxEodAcousticalAdaptor::AdaptBlock(CQxAcBlock& block) {
  CQxPersistentDataManager* store = m_owner->GetStore();
  const CQxString user = block.UserName();
  const CQxString language = block.Language();
  CQxAcousticalReferences* references = nullptr;
  try {
    CQxAcAdaptParamSet parameters;
    if (!store->Acoustics().LoadAcousticalAdaptParameterSet(parameters, language))
      FailEod(kQxAcAdaptParametersNotLoaded, "AdaptBlock", "Can't load adaptation parameter");
    CQxRecSymInventory inventory;
    if (!store->LanguageData().LoadRecSymInventory(inventory, language))
      FailEod(kQxAcInventoryNotLoaded, "AdaptBlock", "Can't load rec symbol inventory");
    references = store->Acoustics().LockAcousticalReferences(user, language);
    if (!references) FailEod(kQxAcReferencesNotLoaded, "AdaptBlock", "Can't lock acoustical references");
    CQxAcAdaptorMap adaptor(parameters.MapParam());
    Progress(30);
    // The features are made with the descriptor of the references that are about to be adapted, so
    // the two fit together.
    block.GetFeatureSource(references->GetFrontEndDescriptor());
    Progress(70);
    if (!adaptor.Adapt(*references, inventory, block))
      FailEod(adaptor.GetLastError(), "AdaptBlock", "Adaptation failed");
    Progress(90);
    if (!store->Acoustics().SaveAcousticalReferences(user, language))
      FailEod(kQxAcReferencesNotSaved, "AdaptBlock", "Can't save references");
    store->Acoustics().UnLockAcousticalReferences(user, language);
    // A non-null pointer means that the lock is held. Clearing it keeps the handler from unlocking
    // twice if one of the following calls throws.
    references = nullptr;
    block.FreeObjects();
    block.Adapted();
    block.EnableRecognition();
  } catch (...) {
    block.FreeObjects();
    if (references) store->Acoustics().UnLockAcousticalReferences(user, language);
    throw;
  }
}
