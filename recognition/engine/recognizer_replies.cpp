#include "recognition/engine/recognizer_replies.h"

#include "containers/chunk_value_list.h"
#include "platform/telvanport/replies.h"
#include "protocols/recognizer_protocol.h"

namespace {
// Requests are handled on the user-interface thread while the recognizer thread sends notices: the
// request being answered is a property of the thread.
thread_local const CQxTelvanAddress* t_requester = nullptr;
}  // namespace

CQxRequestScope::CQxRequestScope(const CQxTelvanAddress& sender) { t_requester = &sender; }
CQxRequestScope::~CQxRequestScope() { t_requester = nullptr; }
const CQxTelvanAddress* CQxRequestScope::Current() { return t_requester; }

void CQxRecognizerSender::Send(const CQxMessage& message, const CQxTelvanAddress* address) const {
  if (m_post) m_post(message, address);
}

void CQxRecognizerSender::SendRecognizerError(unsigned long request_id, unsigned long code) const {
  Send(QxReply(QxRecognizerErrorReplyID(request_id), code), CQxRequestScope::Current());
}

void CQxRecognizerSender::SendCommandError(unsigned long request_id, unsigned long code) const {
  if (request_id < QXRCG_ADD_GRAMMAR || request_id > QXRCG_IS_GRAMMAR_ACTIVE) {
    SendRecognizerError(request_id, code);
    return;
  }
  CQxMessage notice = QxReply(QxCommandErrorReplyID(request_id), code);
  if (request_id == QXRCG_ADD_GRAMMAR) notice << CQxChunkValueList<CQxString>();
  Send(notice, CQxRequestScope::Current());
}

void CQxRecognizerSender::SendNotice(unsigned long notice_id) const { Send(QxReply(notice_id), nullptr); }

void CQxRecognizerSender::SendNotice(unsigned long notice_id, unsigned long value) const {
  Send(QxReply(notice_id, value), nullptr);
}

void CQxRecognizerSender::SendNoticeMessage(const CQxMessage& notice) const { Send(notice, nullptr); }

void CQxRecognizerSender::SendStoppedNotice(const CQxTelvanAddress& starter) const {
  Send(QxReply(QXRCG_STOPPED), starter.GetObjectID().Length() ? &starter : nullptr);
}

void CQxRecognizerSender::GrantFocusChange() const {
  if (m_grant) m_grant();
}
