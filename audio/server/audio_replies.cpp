/*
 * Chooses the id under which an error or device event leaves and hands the finished message to the
 * server's send function.
 */
#include "audio/server/audio_replies.h"

#include "platform/telvanport/replies.h"
#include "protocols/audio_manager_protocol.h"

void CQxAudioReplies::OnError(const CQxTelvanAddress* address, unsigned long id, long code, unsigned long function_id) {
  // With an offset of 1000, a failed request 20 is answered under 1020.
  const bool notice = code == static_cast<long>(kQxAudioNotSupported) || function_id == 0;
  // Code 12 is an error like any other: it keeps the error reply's id.
  m_send(address, QxReply(notice ? m_errors.notice : function_id + m_errors.offset, id, code, function_id));
  // Unsupported commands and later errors overwrite the kept code too.
  m_last_error = code;
}

void CQxAudioReplies::OnLevel(const CQxTelvanAddress* client, unsigned long id, unsigned long value) const {
  Notice(client, m_notices.level, id, value);
  m_broadcast(QxReply(m_notices.level, id, value));
}

void CQxAudioReplies::Notice(const CQxTelvanAddress* client, unsigned long notice, unsigned long id,
                             unsigned long value) const {
  if (notice != 0) m_send(client, QxReply(notice, id, value));
}
