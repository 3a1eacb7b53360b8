// CQxRecognizerSender: how the recognizer engine and the recognizer managers answer the clients of one
// recognizer server. Each operation builds its message here and hands it to the server's send
// function, with the client it goes to (null: the focus holder); the focus hand-over goes to the
// server's grant function. The server makes its sender over itself, so neither the engine nor the
// managers know the server class. An empty sender sends nothing. Copyable; callable from any thread.
#ifndef RECOGNITION_ENGINE_RECOGNIZER_REPLIES_H
#define RECOGNITION_ENGINE_RECOGNIZER_REPLIES_H

#include <functional>

#include "platform/telvancore.h"

class CQxRecognizerSender {
 public:
  using Send = std::function<void(const CQxTelvanAddress* address, const CQxMessage& message)>;
  using Grant = std::function<void()>;

  CQxRecognizerSender() = default;
  CQxRecognizerSender(Send send, Grant grant) : m_send(std::move(send)), m_grant(std::move(grant)) {}

  // Error reply to request_id: the mapped reply id with the code as body, to the sender of the request
  // this thread is handling (CQxRequestScope), else to the focus holder. A refusal for one client never
  // reaches another that happens to hold the focus.
  void SendRecognizerError(unsigned long request_id, unsigned long code) const;
  // As SendRecognizerError (same destination), but grammar requests 10-15 have their own reply ids
  // (45-50), and 45 carries an empty message list after the code.
  void SendCommandError(unsigned long request_id, unsigned long code) const;
  // A notice without a body / with one u32, to the focus holder.
  void SendNotice(unsigned long notice_id) const;
  void SendNotice(unsigned long notice_id, unsigned long value) const;
  // A notice whose id and body the caller wrote, to the focus holder.
  void SendNoticeMessage(const CQxMessage& notice) const;
  // Notice 4 to the client whose start succeeded; to the focus holder while starter has no object id.
  void SendStoppedNotice(const CQxTelvanAddress& starter) const;
  // Lets the broker hand the focus on.
  void GrantFocusChange() const;

 private:
  void Deliver(const CQxTelvanAddress* address, const CQxMessage& message) const;

  Send m_send;
  Grant m_grant;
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
