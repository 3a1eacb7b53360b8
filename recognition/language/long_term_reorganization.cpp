// The reorganisation of a context's lexicon and language models on the long-term manager's thread.
// The thread works on a detached copy and writes it back only at the end, so a failure or an abort
// leaves the stored lexicon and models as they were.
#include "protocols/long_term_adaptation_protocol.h"
#include "recognition/language/long_term_adaptation_manager.h"
#include "recognition/store/stored_lexica.h"

unsigned long CQxLongTermAdaptationManager::Reorganize() {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  const CQxContextSelection& selection = m_dictation.GetContextSelection();
  if (!m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  m_user_lexicon->AttachTextFormattor(nullptr);
  if (!m_store->Lexica().UnLockUserLexicon(selection)) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  m_user_lexicon = nullptr;
  m_adaptor.reset();
  m_lexicon_interface.reset();
  try {
    CQxBlockExcluder guard(m_section);
    m_subtree = std::make_unique<CQxContextSubtree>(selection, m_store);
  } catch (CQxException& e) {
    return SetLastError(e.GetErrorCode()), 0;
  }
  if (!m_subtree->Initialized()) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  m_progress.SetPercent(0);
  return StartThread([this] { Reorganization(); });
}

unsigned long CQxLongTermAdaptationManager::ReorganizationProgress(CQxProgress& progress) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  if (!IsThreadRunning()) return SetLastError(QXAD_NO_THREAD), 0;
  progress = m_progress;
  return 1;
}

void CQxLongTermAdaptationManager::OnRegistrationProgress(unsigned long percent) {
  m_progress.SetPercent(percent);
  Send(QxReply(kQxAdRegistrationProgress, m_progress));
}

unsigned long CQxLongTermAdaptationManager::IsReorganizationUseful(unsigned long& useful) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  useful = m_user_lexicon->IsReorganizationUseful();
  return 1;
}

void CQxLongTermAdaptationManager::DropSubtree() {
  CQxBlockExcluder guard(m_section);
  std::unique_ptr<CQxContextSubtree> subtree = std::move(m_subtree);
  // A subtree whose release raised counts as released.
  try {
    subtree->Release();
  } catch (CQxException&) {
  }
}

void CQxLongTermAdaptationManager::Reorganization() {
  std::unique_ptr<CQxContextSubtreeData> copy;
  // An abort takes the subtree or asks the thread to stop: the thread then ends at its next step.
  auto aborted = [this] { return CQxThread::IsStopRequested() || !m_subtree; };
  // Reports the step's progress; false when the thread is to end.
  auto step = [&](unsigned long percent) {
    if (aborted()) return false;
    OnRegistrationProgress(percent);
    return true;
  };
  unsigned long code = 0;
  try {
    if (!step(10)) return;
    {
      CQxBlockExcluder guard(m_section);
      if (aborted()) return;
      copy = std::make_unique<CQxContextSubtreeData>(*m_subtree);
    }
    if (!step(15)) return;
    CQxChunkScalarValueList<uint16_t> ids(0, 1000);
    if (copy->Lexicon().Reorganize(ids, copy->LmList()) != 0) {
      code = QXAD_REORGANIZATION;
    } else if (ids.Length() != 0) {
      if (!step(25)) return;
      for (unsigned long i = ids.Length(); i-- > 0;) {
        if (i % 1024 == 0 && aborted()) return;
        copy->Lexicon().DeleteEntry(ids[static_cast<long>(i)]);
      }
      if (!step(35)) return;
      if (copy->InitialLM().DeleteNgram(ids) != 0) code = QXAD_INITIAL_LM_DELETE;
      if (code == 0 && !step(60)) return;
      for (unsigned long i = copy->Length(); code == 0 && i-- > 0;) {
        if (aborted()) return;
        if (copy->UserLM(static_cast<long>(i)).DeleteNgram(ids) != 0) code = QXAD_USER_LM_DELETE;
      }
      if (code == 0) {
        if (!step(70)) return;
        CQxBlockExcluder guard(m_section);
        if (aborted()) return;
        *m_subtree = *copy;
        OnRegistrationProgress(75);
        m_subtree->Save();
        OnRegistrationProgress(85);
      }
    }
  } catch (CQxException& e) {
    code = e.GetErrorCode();
  } catch (...) {
    code = QXAD_REORGANIZATION_UNEXPECTED;
  }
  copy.reset();
  CQxBlockExcluder guard(m_section);
  if (aborted()) return;
  DropSubtree();
  if (code != 0) {
    SetLastError(code);
    ReplyDiagnostics(kQxLtDiagReorganizationFailed, 0);
    return;
  }
  OnRegistrationProgress(95);
  Reply(kQxLtReorganized);
}
