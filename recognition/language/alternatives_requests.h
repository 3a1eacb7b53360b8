// The request/reply protocol of "ALTERNATIVESSERVER" over the alternatives manager. u32 values go
// through the message's u32 operators except the handle, which travels as four raw bytes; objects
// in their own stream forms.
//   request                                            reply on success           on failure
//   0 dictation (CQxRecognitionDictation)              0 handle (raw u32)         3 u32 code
//   1 handle (raw u32)                                 1 -                        4 u32 code
//   2 handle (raw u32), result (CQxRecognitionResult), 2 u32 n, n word lists      5 u32 code
//     u32 start, u32 end, u32 count (10 and more: 10)
// The code is the manager's last error; a body that ends early or an exception inside answers the
// request's failure reply with its code, so no request stays unanswered. Handles belong to the
// client that opened them (the sender's application and net address). Unknown ids are ignored.
#ifndef RECOGNITION_LANGUAGE_ALTERNATIVES_REQUESTS_H
#define RECOGNITION_LANGUAGE_ALTERNATIVES_REQUESTS_H

#include <functional>

#include "platform/telvancore.h"
#include "platform/telvanport/replies.h"
#include "protocols/alternatives_protocol.h"
#include "recognition/language/alternatives_errors.h"
#include "recognition/language/alternatives_server_manager.h"

class CQxAlternativesRequests : public CQxObject {
 public:
  // manager: not owned, must outlive this object.
  CQxAlternativesRequests(CQxAlternativesServerManager* manager, QxReplySender send)
      : m_manager(manager), m_send(std::move(send)) {}
  CQxString GetObjectType() const override { return "CQxAlternativesRequests"; }

  // Handles one request; no exception leaves it.
  void OnReceived(const CQxTelvanAddress& sender, CQxMessage& message);
  // The owner name of a client's handles.
  static CQxString OwnerOf(const CQxTelvanAddress& sender);

 private:
  void Dispatch(const CQxString& owner, CQxMessage& message);
  void Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill = {});
  void Fail(unsigned long id, unsigned long code);

  CQxAlternativesServerManager* m_manager;
  QxReplySender m_send;
};

#endif  // RECOGNITION_LANGUAGE_ALTERNATIVES_REQUESTS_H
