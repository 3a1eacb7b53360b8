// The request/reply protocol of "PHONETICTRANSCRIPTIONSERVER" over the transcription manager.
// Strings travel in the kernel's string form, u32 values through the message's u32 operators, raw
// u32 as four bytes (write/read).
//   request                                             reply
//   0 word, language, u32 flags                         0 word, phoneme sequence list (mode 2)
//   1 language                                          1 language
//   2 -                                                 2 - (statistical transcription on)
//   3 -                                                 3 - (statistical transcription off)
//   4 word, language, u32 flags                         4 raw u32 1 = transcribable
//   5 phonetic string, language, u32 flags              5 raw u32 1 = valid
//   6 word, language, u32 flags, u32 mode               6 list of phonetic strings
//   7 raw u32 value                                     7 - (background lexicon switch)
// A failed manager call is answered by the error reply 8 (raw u32: the manager's last error, which is
// then cleared) followed by the request's own reply with what it has. A body that ends early or an
// exception inside gets the error reply 8 with its code and no own reply, so no request stays
// unanswered. Unknown ids are ignored.
#ifndef RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_REQUESTS_H
#define RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_REQUESTS_H

#include <functional>

#include "platform/telvancore.h"
#include "platform/telvanport/replies.h"
#include "protocols/phonetic_transcription_protocol.h"
#include "recognition/language/phonetic_transcription_server_manager.h"

class CQxPhoneticTranscriptionRequests : public CQxObject {
 public:
  // manager: not owned, must outlive this object.
  CQxPhoneticTranscriptionRequests(CQxPhoneticTranscriptionServerManager* manager, QxReplySender send)
      : m_manager(manager), m_send(std::move(send)) {}
  CQxString GetObjectType() const override { return "CQxPhoneticTranscriptionRequests"; }

  // Handles one request; no exception leaves it.
  void OnReceived(CQxMessage& message);

 private:
  void Dispatch(CQxMessage& message);
  void Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill = {});
  void Error(unsigned long code);
  // The error reply when the call failed, then the request's own reply.
  void Answer(unsigned long ok, unsigned long id, const std::function<void(CQxMessage&)>& fill = {});

  CQxPhoneticTranscriptionServerManager* m_manager;
  QxReplySender m_send;
};

#endif  // RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_REQUESTS_H
