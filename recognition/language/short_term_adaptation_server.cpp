#include "recognition/language/short_term_adaptation_server.h"

CQxShortTermAdaptationImpl::CQxShortTermAdaptationImpl(unsigned long window, CQxShortTermAdaptationManager* manager)
    : CQxContextAdaptationImpl(kQxShortTermAdaptationServerName, window, manager), m_short_term(manager) {}

CQxShortTermAdaptationImpl::CQxShortTermAdaptationImpl(CQxDirectReceiver& receiver, unsigned long window,
                                                       CQxShortTermAdaptationManager* manager)
    : CQxContextAdaptationImpl(kQxShortTermAdaptationServerName, receiver, window, manager), m_short_term(manager) {}

void CQxShortTermAdaptationImpl::SetCtxAdaptationManager(CQxCtxAdaptationManager* manager) {
  m_context = manager;
  if (manager) manager->SetCtxAdaptationImpl(this);
}

void CQxShortTermAdaptationImpl::MakeShortTermCurrent() {
  m_manager = m_short_term;
  m_routed_client = CQxString();
}

void CQxShortTermAdaptationImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  // A switch by request 2 holds for its own client only.
  if (!m_routed_client.IsEmpty() && m_routed_client != sender.GetApplicationID()) MakeShortTermCurrent();
  if (!m_manager) return ReplyMessageWithDiagnostics(45, QXAD_NOT_INITIALIZED);
  const unsigned long id = message.GetFunctionID();
  if (id == 1) {
    CloseRequest();
    return MakeShortTermCurrent();
  }
  try {
    Run(sender, message, id);
  } catch (CQxException& e) {
    if (m_manager && m_manager->IsInitialized() && !m_manager->IsThreadRunning()) {
      m_manager->CloseAdaptation();
      m_manager->GetLastError();
      MakeShortTermCurrent();
    }
    ReplyMessageWithDiagnostics(74, e.GetErrorCode());
  }
}

void CQxShortTermAdaptationImpl::Run(const CQxTelvanAddress& sender, CQxMessage& message, unsigned long id) {
  CQxRecognitionDictation dictation;
  message >> dictation;
  if (sender.GetApplicationID() == kQxLexiconEditorApplication) {
    if (!m_context) return ReplyMessageWithDiagnostics(45, QXAD_NOT_INITIALIZED);
    m_manager = m_context;
  }
  if (!m_manager->InitAdaptation(dictation)) {
    const unsigned long code = m_manager->GetLastError();
    m_manager->CloseAdaptation();
    m_manager->GetLastError();
    return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), code);
  }
  if (id == 2) {
    // The manager just opened holds the context's user lexicon, which the context manager must lock
    // for the next request: it is closed again at once.
    if (m_manager->IsInitialized() && !m_manager->IsThreadRunning()) m_manager->CloseAdaptation();
    m_manager->GetLastError();
    m_manager = m_context;
    m_routed_client = sender.GetApplicationID();
    message.SetFunctionID(0);
    SharedRequest(message);
    if (!m_manager) MakeShortTermCurrent();
  } else if (id == 11) {
    CQxString word;
    message >> word;
    const unsigned long result = m_manager->IsTextInLex(word);
    const unsigned long code = m_manager->GetLastError();
    if (code != 0) {
      ReplyMessageWithDiagnostics(74, code);
    } else {
      Reply(8, [&](CQxMessage& m) { m << result << word; });
    }
  } else {
    SharedRequest(message);
  }
  if (id != 8 && m_manager && m_manager->IsInitialized() && !m_manager->IsThreadRunning()) {
    m_manager->CloseAdaptation();
    MakeShortTermCurrent();
  }
}
