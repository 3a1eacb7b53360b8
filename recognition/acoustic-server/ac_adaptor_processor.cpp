/*
 * Carries out one demon step: it takes a block, adapts the references of the block's user and
 * language with it, saves them and gives the block back. The data lock is held for the whole step
 * and the references lock is nested inside it. Failures after the block has passed its check are
 * thrown and end in Failed, which undoes what the step holds.
 */
#include "recognition/acoustic-server/ac_adaptor_processor.h"

#include "recognition/acoustic/adapt_param_set.h"
#include "recognition/acoustic-server/ac_ad_messages.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"

namespace {

// Throwing takes the code to the handlers of ProcessBlock, so that no failing line has to release
// anything itself.
[[noreturn]] void FailAdaptor(unsigned long code) {
  throw CQxWarningException(code, "ProcessBlock", "CQxAcAdaptorProcessor", "", "");
}

}  // namespace

CQxAcAdaptorProcessor::CQxAcAdaptorProcessor(CQxPersistentDataManager* store, CQxWrappedAcDataManager* data,
                                             const CQxString& user, const CQxString& language)
    : m_user(user), m_language(language), m_store(store), m_data(data) {}

// The condition covers both tests: references must exist for the block's own user and language,
// and the block must be valid.
unsigned long CQxAcAdaptorProcessor::CheckValid(const CQxAcBlock& block) const {
  return m_store->Acoustics().ExistAcousticalReferences(block.UserName(), block.Language()) && block.IsValid() ? 1 : 0;
}

// Looks by taking a block and handing it straight back under the lock. A 0 may also mean that the
// lock was not obtained.
unsigned long CQxAcAdaptorProcessor::IsBlockPending() const {
  if (!m_data->Lock()) return 0;
  CQxAcDataManager* data = m_data->AcDataManager();
  CQxAcBlock* block = data->GetAdaptationBlock(m_user, m_language);
  data->AddBlock(block);
  m_data->Unlock();
  return block ? 1 : 0;
}

unsigned long CQxAcAdaptorProcessor::ProcessBlock() {
  if (!m_data->Lock()) {
    SetLastError(kQxAcLockFailed);
    return 0;
  }
  CQxAcDataManager* data = m_data->AcDataManager();
  CQxAcBlock* block = data->GetAdaptationBlock(m_user, m_language);
  if (!block) {
    m_data->Unlock();
    // Having no block is a normal end of the step, so the demon moves on to its next processor.
    return 1;
  }
  if (!CheckValid(*block)) {
    data->RemoveBlock(block);
    m_data->Unlock();
    SetLastError(kQxAcBlockFailed);
    return 0;
  }
  // Stays true until Adapt itself fails: missing parameters, inventory or references, or a failed
  // save, do not speak against the block.
  bool keep = true;
  bool references_locked = false;
  // The names come from the block because m_user may be empty, meaning any user.
  const CQxString user = block->UserName();
  const CQxString language = block->Language();
  try {
    CQxRecSymInventory inventory;
    CQxAcousticalReferences references(0);
    CQxAcAdaptParamSet parameters;
    if (!m_store->Acoustics().LoadAcousticalAdaptParameterSet(parameters, language)) FailAdaptor(kQxAcAdaptParametersNotLoaded);
    m_adaptor.SetParameter(parameters.MapParam());
    if (!m_store->LanguageData().LoadRecSymInventory(inventory, language)) FailAdaptor(kQxAcInventoryNotLoaded);
    // Set only once the lock is held, so that Failed does not release references it never got.
    references_locked = m_store->Acoustics().LoadLockAcousticalReferences(references, user, language) != 0;
    if (!references_locked) FailAdaptor(kQxAcReferencesNotLoaded);
    keep = m_adaptor.Adapt(references, inventory, *block) != 0;
    if (!keep) FailAdaptor(kQxAcBlockFailed);
    if (!m_store->Acoustics().SaveAcousticalReferences(references, user, language)) FailAdaptor(kQxAcReferencesNotSaved);
    m_store->Acoustics().ClaimReloadAcousticalReferences(user, language);
    m_store->Acoustics().UnLockAcousticalReferences(user, language);
    // Marked only after the save succeeded; a failed save leaves the block unadapted for another
    // try.
    block->Adapted();
    block->FreeObjects();
    block->DeletePathFile();
    data->AddBlock(block);
    m_data->Unlock();
    return 1;
  } catch (const CQxException& e) {
    return Failed(e.GetErrorCode(), block, keep, references_locked);
  } catch (...) {
    // Not the processor's own failure: the block stays for a later step.
    return Failed(kQxAcOtherException, block, true, references_locked);
  }
}

// Needs the data lock held and releases it. The names are copied first because the block may be
// gone after RemoveBlock, while the references still have to be unlocked by name.
unsigned long CQxAcAdaptorProcessor::Failed(unsigned long code, CQxAcBlock* block, bool keep,
                                            bool references_locked) {
  CQxAcDataManager* data = m_data->AcDataManager();
  const CQxString user = block->UserName();
  const CQxString language = block->Language();
  SetLastError(code);
  block->FreeObjects();
  block->DeletePathFile();
  if (keep) data->AddBlock(block);
  else data->RemoveBlock(block);
  if (references_locked) m_store->Acoustics().UnLockAcousticalReferences(user, language);
  m_data->Unlock();
  return 0;
}
