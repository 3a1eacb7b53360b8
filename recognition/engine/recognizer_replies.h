// CQxRecognizerReplies: how the recognizer engine answers the clients of the two recognizer servers:
// error replies to the request the current thread handles (CQxRequestScope), notices to the focus
// holder, and the focus hand-over. The servers implement it; the engine knows only this face.
// Callable from any thread.
#ifndef RECOGNITION_ENGINE_RECOGNIZER_REPLIES_H
#define RECOGNITION_ENGINE_RECOGNIZER_REPLIES_H

#include "platform/telvancore.h"

class CQxRecognizerReplies {
 public:
  virtual ~CQxRecognizerReplies() = default;
  // Error reply to request_id: the mapped reply id with the code as body.
  virtual void SendRecognizerError(unsigned long request_id, unsigned long code) = 0;
  // As SendRecognizerError, but the command recognizer's grammar requests have their own reply ids.
  virtual void SendCommandError(unsigned long request_id, unsigned long code) = 0;
  // A notice without a body / with one u32, to the focus holder.
  virtual void SendNotice(unsigned long notice_id) = 0;
  virtual void SendNotice(unsigned long notice_id, unsigned long value) = 0;
  // Lets the broker hand the focus on.
  virtual void GrantFocusChange() = 0;
};

// Marks the request that the current thread handles for its lifetime, so that error replies reach its
// sender; scopes do not nest.
class CQxRequestScope {
 public:
  explicit CQxRequestScope(const CQxTelvanAddress& sender);
  ~CQxRequestScope();
  CQxRequestScope(const CQxRequestScope&) = delete;
  CQxRequestScope& operator=(const CQxRequestScope&) = delete;
  // The sender of the request this thread handles, or null.
  static const CQxTelvanAddress* Current();
};

#endif  // RECOGNITION_ENGINE_RECOGNIZER_REPLIES_H
