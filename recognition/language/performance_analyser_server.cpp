/*
 * Turns client messages into calls on the performance analyser manager and answers with replies.
 * OnReceived picks the handler by function id; the handler reads the arguments, prepares the
 * resources and starts the calculation. A successful start sends nothing from here, because the
 * result comes later from the manager's worker, while failures are answered at once.
 */
#include "recognition/language/performance_analyser_server.h"

CQxPerformanceAnalyserServerImpl::CQxPerformanceAnalyserServerImpl(unsigned long window,
                                                                   CQxPerformanceAnalyserManager* manager)
    : CQxServerImpl(kQxPerformanceAnalyserServerName, window), m_manager(manager) {}

CQxPerformanceAnalyserServerImpl::CQxPerformanceAnalyserServerImpl(CQxDirectReceiver& receiver, unsigned long window,
                                                                   CQxPerformanceAnalyserManager* manager)
    : CQxServerImpl(kQxPerformanceAnalyserServerName, receiver, window), m_manager(manager) {}

// Application and address together tell apart two clients that run the same application: "app" on
// "host" becomes "app@host". Abort requests are matched against this string.
CQxString CQxPerformanceAnalyserServerImpl::OwnerOf(const CQxTelvanAddress& sender) {
  return sender.GetApplicationID() + "@" + sender.GetNetAddress();
}

void CQxPerformanceAnalyserServerImpl::SendReply(const CQxMessage& reply) { SendToFocus(reply); }

void CQxPerformanceAnalyserServerImpl::Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
  SendReply(QxReplyWith(id, fill));
}

// A code of 0 stands for the manager's last error, which is taken and thereby cleared, so it is
// reported only once.
void CQxPerformanceAnalyserServerImpl::Error(unsigned long id, unsigned long code) {
  if (code == 0) code = m_manager->TakeLastError();
  SendReply(QxErrorReply(id, code));
}

void CQxPerformanceAnalyserServerImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  const CQxString owner = OwnerOf(sender);
  try {
    switch (message.GetFunctionID()) {
      case QXPAS_ERROR_GRAPHEME_BASED: OnGetErrorGraphemeBased(owner, message); break;
      case QXPAS_ERROR_PHONETIC_BASED: OnGetErrorPhoneticBased(owner, message); break;
      case QXPAS_PERPLEXITY: OnGetPerplexity(owner, message); break;
      case QXPAS_ABORT: OnAbortCalculation(owner); break;
      default: break;
    }
  } catch (CQxException& e) {
    Error(QXPAR_FAILED, e.GetErrorCode());
  }
}

void CQxPerformanceAnalyserServerImpl::OnGetErrorRate(const CQxString& owner, CQxMessage& message, bool phonetic) {
  CQxContextSelection selection;
  CQxWordList reference, recognized;
  // The extraction order is the message's layout and must match what the client writes.
  message >> selection >> reference >> recognized;
  if (!m_manager->PrepareLexicon(selection)) {
    Error(QXPAR_FAILED, 0);
    return;
  }
  const unsigned long started = phonetic ? m_manager->CalculateErrorRatePhoneticBased(reference, recognized, owner)
                                         : m_manager->CalculateErrorRateGraphemeBased(reference, recognized, owner);
  // Start has already given the lexicon back in this case, so only the reply is left to do.
  if (!started) Error(QXPAR_FAILED, 0);
}

void CQxPerformanceAnalyserServerImpl::OnGetErrorGraphemeBased(const CQxString& owner, CQxMessage& message) {
  OnGetErrorRate(owner, message, false);
}

void CQxPerformanceAnalyserServerImpl::OnGetErrorPhoneticBased(const CQxString& owner, CQxMessage& message) {
  OnGetErrorRate(owner, message, true);
}

void CQxPerformanceAnalyserServerImpl::OnGetPerplexity(const CQxString& owner, CQxMessage& message) {
  CQxContextSelection selection;
  CQxString text;
  message >> selection >> text;
  // The calculation is tried only when the models are in place. Whichever call fails leaves its
  // reason as the last error, which Error then picks up.
  if (!m_manager->PrepareLanguageModels(selection) || !m_manager->CalculatePerplexity(text, owner))
    Error(QXPAR_FAILED, 0);
}

void CQxPerformanceAnalyserServerImpl::OnAbortCalculation(const CQxString& owner) {
  // The abort also counts as failed when the calculation was stopped but a resource could not be
  // unlocked; the error code tells the cases apart.
  if (m_manager->AbortCalculation(owner))
    Reply(QXPAR_ABORTED);
  else
    Error(QXPAR_ABORT_FAILED, 0);
}

