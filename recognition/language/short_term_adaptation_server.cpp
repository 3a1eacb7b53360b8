/*
 * Receives adaptation requests and runs each against one of two managers, the one m_manager points
 * to at the time. OnReceived picks the manager and holds the replies; Run opens it for the
 * dictation at the front of the message and does the work, and the replies are released at the
 * end. m_routed_client carries a single routing decision from one request to the next.
 */
#include "recognition/language/short_term_adaptation_server.h"

CQxShortTermAdaptationImpl::CQxShortTermAdaptationImpl(unsigned long window, CQxShortTermAdaptationManager* manager)
    : CQxContextAdaptationImpl(kQxShortTermAdaptationServerName, window, manager), m_short_term(manager) {}

CQxShortTermAdaptationImpl::CQxShortTermAdaptationImpl(CQxDirectReceiver& receiver, unsigned long window,
                                                       CQxShortTermAdaptationManager* manager)
    : CQxContextAdaptationImpl(kQxShortTermAdaptationServerName, receiver, window, manager), m_short_term(manager) {}

// A null manager is accepted; requests meant for it are then answered with kQxAdDiagNoManager.
void CQxShortTermAdaptationImpl::SetCtxAdaptationManager(CQxCtxAdaptationManager* manager) {
  m_context = manager;
  if (manager) manager->SetReplySender(ReplySender());
}

void CQxShortTermAdaptationImpl::MakeShortTermCurrent() {
  m_manager = m_short_term;
  m_routed_client = CQxString();
}

void CQxShortTermAdaptationImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  // Closing reads no dictation and acts on the manager the previous request left current, so it is
  // handled before a manager is chosen.
  if (id == kQxAdOnCloseAdaptation) {
    if (!m_manager) return ReplyMessageWithDiagnostics(kQxAdDiagNoManager, QXAD_NOT_INITIALIZED);
    CloseRequest();
    return MakeShortTermCurrent();
  }
  // The context manager takes the editor's requests and the one request that follows the same
  // client's request 2; every other request goes to the short-term manager.
  const bool routed = !m_routed_client.IsEmpty() && m_routed_client == sender.GetApplicationID();
  // The route is cleared whoever sent this request: if client A sends request 2 and client B comes
  // next, A's route is gone.
  m_routed_client = CQxString();
  if (routed || sender.GetApplicationID() == kQxLexiconEditorApplication) {
    m_manager = m_context;
  } else {
    m_manager = m_short_term;
  }
  if (!m_manager) {
    m_manager = m_short_term;
    return ReplyMessageWithDiagnostics(kQxAdDiagNoManager, QXAD_NOT_INITIALIZED);
  }
  HoldReplies();
  try {
    Run(sender, message, id);
  } catch (CQxException& e) {
    // Replies gathered before the exception are dropped, so the client is not sent a partial
    // answer ahead of the diagnostic.
    DropHeldReplies();
    if (m_manager && m_manager->IsInitialized() && !m_manager->IsThreadRunning()) {
      m_manager->CloseAdaptation();
      m_manager->GetLastError();
      MakeShortTermCurrent();
    }
    ReplyMessageWithDiagnostics(kQxAdDiagGeneral, e.GetErrorCode());
  }
}

void CQxShortTermAdaptationImpl::Run(const CQxTelvanAddress& sender, CQxMessage& message, unsigned long id) {
  CQxRecognitionDictation dictation;
  message >> dictation;
  if (!m_manager->InitAdaptation(dictation)) {
    // The code is taken before CloseAdaptation, which may replace it. The close also ends an
    // adaptation that an earlier request left open.
    const unsigned long code = m_manager->GetLastError();
    m_manager->CloseAdaptation();
    m_manager->GetLastError();
    ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), code);
    return ReleaseReplies();
  }
  if (id == kQxStOnUseContextManager) {
    // The manager just opened holds the context's user lexicon, which the context manager must lock
    // for the next request: it is closed again at once.
    if (m_manager->IsInitialized() && !m_manager->IsThreadRunning()) m_manager->CloseAdaptation();
    m_manager->GetLastError();
    m_manager = m_context;
    message.SetFunctionID(kQxAdNoRequest);
    SharedRequest(message);
    if (m_manager) {
      m_routed_client = sender.GetApplicationID();
    } else {
      MakeShortTermCurrent();
    }
  } else if (id == kQxStOnIsGraphemeInLexOrSTLex) {
    CQxString word;
    message >> word;
    const unsigned long result = m_manager->IsTextInLex(word);
    // The result alone does not tell a failed check from an answer; the last error does.
    const unsigned long code = m_manager->GetLastError();
    if (code != 0) {
      ReplyMessageWithDiagnostics(kQxAdDiagGeneral, code);
    } else {
      Reply(kQxStGraphemeInLexOrSTLexChecked, [&](CQxMessage& m) { m << result << word; });
    }
  } else {
    SharedRequest(message);
  }
  if (id == kQxAdOnAdaptLM) return ReleaseReplies();
  if (CloseAndRelease(id)) MakeShortTermCurrent();
}
