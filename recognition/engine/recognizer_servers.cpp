/*
 * Passes the requests and status queries of two servers to one shared engine, and carries the
 * engine's answers back through each server's reply sender into Post. The dictation server must
 * exist first, because it makes the engine; SetDictationImpl then lends it to the command server,
 * and Init binds both reply senders and starts the thread. The command server holds a plain
 * pointer, so it must not be used once the dictation server is gone.
 */
#include "recognition/engine/recognizer_servers.h"

#include "recognition/engine/recognizer_engine.h"

// Both lambdas capture this, so the server must outlive every copy of its sender, including those
// the engine holds. Post and GrantFocusChange are virtual, so an override in a derived server also
// sees the engine's replies.
CQxRecognizerImpl::CQxRecognizerImpl(const CQxString& name, unsigned long window)
    : CQxServerImpl(name, window),
      m_replies([this](const CQxTelvanAddress* address, const CQxMessage& message) { Post(message, address); },
                [this] { GrantFocusChange(); }) {}

bool CQxRecognizerImpl::IsDictationRcgRunning() const { return m_engine && m_engine->IsDictationRunning(); }
bool CQxRecognizerImpl::IsCommandRcgRunning() const { return m_engine && m_engine->IsCommandRunning(); }
bool CQxRecognizerImpl::IsStopRequested() const { return m_engine && m_engine->IsStopRequested(); }
unsigned long CQxRecognizerImpl::GetAudioConnectionStatus() const {
  return m_engine ? m_engine->GetAudioConnectionStatus() : QXAUDCONN_NO_RECEIVER;
}
CQxThread* CQxRecognizerImpl::GetRecognizerThread() const { return m_engine ? m_engine->GetThread() : nullptr; }
unsigned long CQxRecognizerImpl::GetSyncFifoLength() const { return m_engine ? m_engine->GetSyncFifoLength() : 0; }

void CQxRecognizerImpl::Post(const CQxMessage& message, const CQxTelvanAddress* address) {
  if (address)
    Send(*address, message);
  else
    SendToFocus(message);
}

CQxDictationRcgImpl::CQxDictationRcgImpl(unsigned long window, unsigned long statistics)
    : CQxRecognizerImpl(kQxDictationRecognizerName, window) {
  m_engine = new CQxRecognizerEngine(statistics, kQxOverflowThreshold);
}

CQxDictationRcgImpl::~CQxDictationRcgImpl() { delete m_engine; }

void CQxDictationRcgImpl::Init(CQxCommandRcgImpl* command_server, CQxPersistentDataManager* store,
                               CQxPhoneticTranscriptionManager* transcription) {
  // Hands over both servers' senders, so command_server must not be null here.
  m_engine->Init(Replies(), command_server->Replies(), store, transcription);
}

CQxDirectSender* CQxDictationRcgImpl::GetDirectAudioSender() const { return m_engine->GetDirectSender(); }

void CQxDictationRcgImpl::OnFocusChangeRequired(CQxMessage& message) { m_engine->OnDictationFocusChangeRequired(); }

void CQxDictationRcgImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  m_engine->OnDictationRequest(message);
}

CQxCommandRcgImpl::CQxCommandRcgImpl(unsigned long window) : CQxRecognizerImpl(kQxCommandRecognizerName, window) {}

void CQxCommandRcgImpl::SetDictationImpl(CQxDictationRcgImpl* dictation) { m_engine = dictation->GetEngine(); }

void CQxCommandRcgImpl::OnFocusChangeRequired(CQxMessage& message) {
  // With no engine nobody else would answer the broker, so the focus is granted at once.
  if (m_engine)
    m_engine->OnCommandFocusChangeRequired();
  else
    GrantFocusChange();
}

void CQxCommandRcgImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  if (m_engine) m_engine->OnCommandRequest(message);
}
