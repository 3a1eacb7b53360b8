// CQxShortTermAdaptationImpl: "SHORTTERMADAPTATIONSERVER". Every request but 1 carries the dictation
// it concerns first; the server opens its current manager for that dictation, runs the request
// (request 11 here, the rest as CQxContextAdaptationImpl) and closes the manager again, except after
// request 8, which leaves it open (the next request then fails with 5001 and closes it).
// The current manager is the short-term manager at rest. The context adaptation manager, which writes
// words straight into the context's user lexicon, takes the requests of the lexicon editor
// application (recognised by the sender, not by anything in the request) and the one request that
// follows a request 2 from the same client.
//   11 dictation, word  ->  8 result (u32), word; diag 74 when the check fails
//   2  dictation        ->  no reply; (45, 5030) when the context manager is busy
// Exceptions while a request runs are answered (74, code). Replies go out once the manager has closed:
// the context manager saves as it closes, and a failed save answers (error reply of the id, the
// store's code) and leaves the stored lexicon as it was.
#ifndef RECOGNITION_LANGUAGE_SHORT_TERM_ADAPTATION_SERVER_H
#define RECOGNITION_LANGUAGE_SHORT_TERM_ADAPTATION_SERVER_H

#include "protocols/short_term_adaptation_protocol.h"
#include "recognition/language/context_adaptation_server.h"
#include "recognition/language/short_term_adaptation_manager.h"

class CQxShortTermAdaptationImpl : public CQxContextAdaptationImpl {
 public:
  // The managers are lent and must outlive the server.
  CQxShortTermAdaptationImpl(unsigned long window, CQxShortTermAdaptationManager* manager);
  CQxShortTermAdaptationImpl(CQxDirectReceiver& receiver, unsigned long window,
                             CQxShortTermAdaptationManager* manager);
  CQxString GetObjectType() const override { return "CQxShortTermAdaptationImpl"; }

  // Also makes this server the context manager's server.
  void SetCtxAdaptationManager(CQxCtxAdaptationManager* manager);
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;

 private:
  void Run(const CQxTelvanAddress& sender, CQxMessage& message, unsigned long id);
  void MakeShortTermCurrent();

  CQxShortTermAdaptationManager* m_short_term;
  CQxCtxAdaptationManager* m_context = nullptr;
  // The client whose request 2 routed its next request to the context manager.
  CQxString m_routed_client;
};

#endif  // RECOGNITION_LANGUAGE_SHORT_TERM_ADAPTATION_SERVER_H
