/*
 * Builds each reply or notice and hands it to one delivery step, which does nothing when the
 * sender has no send function. Error replies take their destination from a per-thread pointer that
 * a request scope sets and clears, so they must be sent on the handling thread while the scope
 * lives. Notices ignore that pointer and pass null or the starter's address.
 */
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
// Resets to null instead of restoring an earlier value, so after an inner scope the outer request
// would have lost its sender.
CQxRequestScope::~CQxRequestScope() { t_requester = nullptr; }
const CQxTelvanAddress* CQxRequestScope::Current() { return t_requester; }

void CQxRecognizerSender::Deliver(const CQxTelvanAddress* address, const CQxMessage& message) const {
  if (m_send) m_send(address, message);
}

void CQxRecognizerSender::SendRecognizerError(unsigned long request_id, unsigned long code) const {
  Deliver(CQxRequestScope::Current(), QxReply(QxRecognizerErrorReplyID(request_id), code));
}

void CQxRecognizerSender::SendCommandError(unsigned long request_id, unsigned long code) const {
  // Both ends belong to the grammar range: requests 10 and 15 get grammar reply ids, 9 and 16 the
  // general one.
  if (request_id < QXRCG_ADD_GRAMMAR || request_id > QXRCG_IS_GRAMMAR_ACTIVE) {
    SendRecognizerError(request_id, code);
    return;
  }
  CQxMessage notice = QxReply(QxCommandErrorReplyID(request_id), code);
  if (request_id == QXRCG_ADD_GRAMMAR) notice << CQxChunkValueList<CQxString>();
  Deliver(CQxRequestScope::Current(), notice);
}

void CQxRecognizerSender::SendNotice(unsigned long notice_id) const { Deliver(nullptr, QxReply(notice_id)); }

void CQxRecognizerSender::SendNotice(unsigned long notice_id, unsigned long value) const {
  Deliver(nullptr, QxReply(notice_id, value));
}

void CQxRecognizerSender::SendNoticeMessage(const CQxMessage& notice) const { Deliver(nullptr, notice); }

void CQxRecognizerSender::SendStoppedNotice(const CQxTelvanAddress& starter) const {
  Deliver(starter.GetObjectID().Length() ? &starter : nullptr, QxReply(QXRCG_STOPPED));
}

void CQxRecognizerSender::GrantFocusChange() const {
  if (m_grant) m_grant();
}
