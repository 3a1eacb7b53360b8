// The one form of a server's answer: a reply, an error reply or a notice is a message under its id,
// going from server to client, whose body is the given values in the message's own forms (u32 for
// the integers, stream forms for strings and records). Raw values (u16, f64, ...) are written with
// QxWriteRaw after it. Servers build every answer here and send it their own way (to the sender, to
// the focus, held until a save).
#ifndef PLATFORM_TELVANPORT_REPLIES_H
#define PLATFORM_TELVANPORT_REPLIES_H

#include <functional>

#include "platform/telvancore/message.h"

template <class... Values>
CQxMessage QxReply(unsigned long id, const Values&... values) {
  CQxMessage reply;
  reply.SetFunctionID(id);
  reply.SetDirection(QXDIR_SERVER_TO_APP);
  ((reply << values), ...);
  return reply;
}

// The same with the body written by fill (none when fill is empty), for bodies of raw values or of
// a length known only at the call.
inline CQxMessage QxReplyWith(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
  CQxMessage reply = QxReply(id);
  if (fill) fill(reply);
  return reply;
}

// The error reply most requests get: its id and one u32 code.
inline CQxMessage QxErrorReply(unsigned long id, unsigned long code) { return QxReply(id, code); }

// How the work behind a server answers: it builds each message here and hands it to the sender the
// server gave it, which decides only where the message goes (the focus holder, a test's list).
using QxReplySender = std::function<void(const CQxMessage& reply)>;

#endif  // PLATFORM_TELVANPORT_REPLIES_H
