#include "recognition/engine/recognizer_servers.h"

#include "containers/chunk_value_list.h"
#include "recognition/engine/recognizer_engine.h"

const CQxTelvanAddress* CQxRecognizerImpl::CurrentRequester() { return CQxRequestScope::Current(); }

CQxRecognizerImpl::CQxRecognizerImpl(const CQxString& name, unsigned long window) : CQxServerImpl(name, window) {}

bool CQxRecognizerImpl::IsDictationRcgRunning() const { return m_engine && m_engine->IsDictationRunning(); }
bool CQxRecognizerImpl::IsCommandRcgRunning() const { return m_engine && m_engine->IsCommandRunning(); }
bool CQxRecognizerImpl::IsStopRequested() const { return m_engine && m_engine->IsStopRequested(); }
unsigned long CQxRecognizerImpl::GetAudioConnectionStatus() const {
  return m_engine ? m_engine->GetAudioConnectionStatus() : QXAUDCONN_NO_RECEIVER;
}
CQxThread* CQxRecognizerImpl::GetRecognizerThread() const { return m_engine ? m_engine->GetThread() : nullptr; }
unsigned long CQxRecognizerImpl::GetSyncFifoLength() const { return m_engine ? m_engine->GetSyncFifoLength() : 0; }

void CQxRecognizerImpl::PostValue(unsigned long id, unsigned long value, const CQxTelvanAddress* address) {
  Post(QxReply(id, value), address);
}

void CQxRecognizerImpl::SendRecognizerError(unsigned long request_id, unsigned long code) {
  PostValue(QxRecognizerErrorReplyID(request_id), code, CurrentRequester());
}

void CQxRecognizerImpl::SendNotice(unsigned long notice_id) {
  Post(QxReply(notice_id), nullptr);
}

void CQxRecognizerImpl::SendNotice(unsigned long notice_id, unsigned long value) {
  PostValue(notice_id, value, nullptr);
}

void CQxRecognizerImpl::SendStoppedNotice(const CQxTelvanAddress& starter) {
  Post(QxReply(QXRCG_STOPPED), starter.GetObjectID().Length() ? &starter : nullptr);
}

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
  m_engine->Init(this, command_server, store, transcription);
}

CQxDirectSender* CQxDictationRcgImpl::GetDirectAudioSender() const { return m_engine->GetDirectSender(); }

void CQxDictationRcgImpl::OnFocusChangeRequired(CQxMessage& message) { m_engine->OnDictationFocusChangeRequired(); }

void CQxDictationRcgImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  m_engine->OnDictationRequest(message);
}

CQxCommandRcgImpl::CQxCommandRcgImpl(unsigned long window) : CQxRecognizerImpl(kQxCommandRecognizerName, window) {}

void CQxCommandRcgImpl::SetDictationImpl(CQxDictationRcgImpl* dictation) { m_engine = dictation->GetEngine(); }

void CQxRecognizerImpl::SendCommandError(unsigned long request_id, unsigned long code) {
  if (request_id < QXRCG_ADD_GRAMMAR || request_id > QXRCG_IS_GRAMMAR_ACTIVE) {
    SendRecognizerError(request_id, code);
    return;
  }
  CQxMessage notice = QxReply(QxCommandErrorReplyID(request_id), code);
  if (request_id == QXRCG_ADD_GRAMMAR) notice << CQxChunkValueList<CQxString>();
  Post(notice, CurrentRequester());
}

void CQxCommandRcgImpl::OnFocusChangeRequired(CQxMessage& message) {
  if (m_engine)
    m_engine->OnCommandFocusChangeRequired();
  else
    GrantFocusChange();
}

void CQxCommandRcgImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  if (m_engine) m_engine->OnCommandRequest(message);
}
