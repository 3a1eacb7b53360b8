/*
 * Each step takes one waiting block out of the data manager, runs it through a training recognizer
 * and puts it back, or removes it when it is invalid or its recognition fails. The recognizer
 * outlives the step while more blocks of the current user and selection turn up. It is discarded
 * when the search widens to the constructor's user and language, or when a step ends early. The
 * data lock is held during the whole recognition, while the stop flag and a mutex let other
 * threads interrupt it.
 */
#include "recognition/acoustic-server/recognizer_processor.h"

#include "recognition/acoustic-server/ac_ad_messages.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

[[noreturn]] void FailRecognizer(unsigned long code, const char* parameters = "") {
  throw CQxWarningException(code, "ProcessBlock", "CQxRecognizerProcessor", parameters, "");
}

}  // namespace

CQxRecognizerProcessor::CQxRecognizerProcessor(CQxPersistentDataManager* store, CQxWrappedAcDataManager* data,
                                               const CQxString& user, const CQxString& language)
    : m_user(user), m_current_user(user), m_language(language), m_store(store), m_data(data) {}

std::unique_ptr<CQxTrainingRecognizer> CQxRecognizerProcessor::CreateRecognizer() const {
  return std::make_unique<CQxTrainingRecognizer>();
}

void CQxRecognizerProcessor::SetRecognizer(std::unique_ptr<CQxTrainingRecognizer> recognizer) {
  // Declared before the guard and so destroyed after it: the old recognizer is deleted with the
  // mutex free, and a concurrent StopImmediately need not wait for that.
  std::unique_ptr<CQxTrainingRecognizer> old;
  std::lock_guard<std::mutex> hold(m_recognizer_lock);
  old = std::move(m_recognizer);
  m_recognizer = std::move(recognizer);
  // A stop that arrived while no recognizer was set left only the flag, so it is passed on here.
  if (m_recognizer && m_stop) m_recognizer->StopImmediately();
}

void CQxRecognizerProcessor::StopImmediately() {
  std::lock_guard<std::mutex> hold(m_recognizer_lock);
  m_stop = 1;
  if (m_recognizer) m_recognizer->StopImmediately();
}

unsigned long CQxRecognizerProcessor::CheckValid(const CQxAcBlock& block) const {
  const CQxContextSelection& selection = block.GetContextSelection();
  return m_store->Acoustics().ExistAcousticalReferences(block.UserName(), block.Language()) &&
                 m_store->LanguageModels().ExistInitialLanguageModel(selection) && m_store->LanguageModels().ExistUserLanguageModel(selection) &&
                 m_store->Lexica().ExistUserLexicon(selection) && block.IsValid()
             ? 1
             : 0;
}

unsigned long CQxRecognizerProcessor::IsBlockPending() const {
  if (!m_data->Lock()) return 0;
  CQxAcDataManager* data = m_data->AcDataManager();
  CQxAcBlock* block = data->GetRecognitionBlock(m_user, m_language);
  data->AddBlock(block);
  m_data->Unlock();
  return block ? 1 : 0;
}

unsigned long CQxRecognizerProcessor::ProcessBlock() {
  if (!m_data->Lock()) {
    SetLastError(kQxAcLockFailed);
    return 0;
  }
  m_stop = 0;
  CQxAcDataManager* data = m_data->AcDataManager();
  CQxAcBlock* block = data->GetRecognitionBlock(m_current_user, m_current_selection);
  if (!block) {
    SetRecognizer(nullptr);
    block = data->GetRecognitionBlock(m_user, m_language);
    if (!block) {
      m_data->Unlock();
      return 1;
    }
    m_current_user = block->UserName();
    m_current_selection = block->GetContextSelection();
  }
  if (!CheckValid(*block)) {
    SetLastError(kQxAcBlockFailed);
    data->RemoveBlock(block);
    m_data->Unlock();
    return 0;
  }
  bool keep = true;
  try {
    if (m_recognizer) {
      if (!m_recognizer->UpdateReferences()) FailRecognizer(kQxAcReferencesNotLoaded);
    } else {
      SetRecognizer(CreateRecognizer());
      // Code 0 is no error: the handler stores it, the block is kept, and the final return gives 1
      // because m_stop is set.
      if (m_stop) FailRecognizer(0, "interrupt detected");
      m_recognizer->Initialize(m_store, block->UserName(), block->GetContextSelection());
    }
    // Only a failed recognition without a stop clears keep; otherwise the same block would be
    // fetched and fail again at every step.
    if (!m_recognizer->ProcessBlock(*block) && !m_stop) {
      keep = false;
      FailRecognizer(kQxAcBlockFailed);
    }
    data->AddBlock(block);
    m_data->Unlock();
    return 1;
  } catch (const CQxException& e) {
    SetLastError(e.GetErrorCode());
  } catch (...) {
    SetLastError(kQxAcOtherException);
  }
  if (keep) data->AddBlock(block);
  else data->RemoveBlock(block);
  m_data->Unlock();
  SetRecognizer(nullptr);
  return m_stop ? 1 : 0;
}
