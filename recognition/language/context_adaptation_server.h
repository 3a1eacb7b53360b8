// CQxContextAdaptationImpl: the base of the adaptation servers. It decodes the requests all of them
// share, hands each to the adaptation manager it holds (lent, may be null) and answers the client
// that holds the server's focus. The short-term and long-term servers dispatch their own requests
// first and pass the rest to SharedRequest. Replies go out through Deliver, from the user-interface
// thread and from the managers' worker threads, which reply through this server's ReplySender.
//   request (body)                                   reply on success          on failure
//   1  -                                              1 dictation               diag 46
//   3  word                                           2                         diag 47
//   4  word list, raw u32 flag                        3 word list (the rest)    diag 48
//   5  word, transcriptions                           4                         diag 49
//   6  word, phonetic strings                         4                         diag 49 (5034 bad string)
//   7  word list                                      5 word list (the rest)    diag 50
//   8/49 raw u32 prepend, word list                   6 from the manager        diag 51
//   10 text                                           7 raw u32                 diag 74
//   12 word                                           9 raw u32                 diag 74
//   14/48 word list                                   11 from the check thread  diag 74
//   15 word list                                      12 unknown, words         diag 74
//   19 word list                                      16 unknown words          -
//   36 text, raw u32 mode, format strings             31 word list              diag 69
//   42 -                                              37 regular, irregular     diag 74
// A diagnostics reply carries one code (the manager's last error unless given). No manager: every
// request gets (45, 5002); a busy manager: (error reply of the id, 5030). The format strings of
// request 36 serve that request only: one client's formatting never changes another's.
#ifndef RECOGNITION_LANGUAGE_CONTEXT_ADAPTATION_SERVER_H
#define RECOGNITION_LANGUAGE_CONTEXT_ADAPTATION_SERVER_H

#include <vector>

#include "platform/telvanport.h"
#include "recognition/language/context_adaptation_manager.h"

class CQxContextAdaptationImpl : public CQxServerImpl {
 public:
  CQxContextAdaptationImpl(const CQxString& name, unsigned long window, CQxContextAdaptationManager* manager);
  CQxContextAdaptationImpl(const CQxString& name, CQxDirectReceiver& receiver, unsigned long window,
                           CQxContextAdaptationManager* manager);
  CQxString GetObjectType() const override { return "CQxContextAdaptationImpl"; }

  // Closes an open adaptation (answering (74, 5003)), then lets the focus go.
  void OnFocusChangeRequired(CQxMessage& message) override;
  virtual void OnSystemBrokerNotUp() {}

  // The managers' way to answer: as the server's own replies (held while replies are held), from any
  // thread. Whoever makes a manager and its server gives it this.
  QxReplySender ReplySender() {
    return [this](const CQxMessage& reply) { Send(reply); };
  }

 protected:
  // Steps after the manager check for every id but 1: the busy check, then the request's handler.
  // The message stands at the request's body.
  void SharedRequest(CQxMessage& message);
  // Request 1: close, answer 1 or diag 46; exceptions answered (46, code).
  void CloseRequest();
  void ReplyMessage(unsigned long id);
  // code 0: the manager's last error (which that resets).
  void ReplyMessageWithDiagnostics(unsigned long id, unsigned long code);
  void Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill);
  // Sends one reply to the focus holder; tests catch it here.
  virtual void Deliver(const CQxMessage& reply) { SendToFocus(reply); }

  // From HoldReplies to CloseAndRelease the replies of every thread wait, so that a client told an
  // edit succeeded finds it on disk.
  void HoldReplies();
  // Closes the manager unless it is closed or busy (saving while automatic save is on), then sends
  // the held replies in order. When the save fails, the unsaved edits and the held replies are
  // dropped and the client gets (error reply of the id, the store's code) instead. False when the
  // manager was left open.
  bool CloseAndRelease(unsigned long id);
  // Sends the held replies and stops holding.
  void ReleaseReplies();
  // Drops the held replies and stops holding: the request is answered otherwise.
  void DropHeldReplies();

  CQxContextAdaptationManager* m_manager;

 private:
  void WordListCheck(CQxWordList& words);
  // Deliver, or keep while replies are held.
  void Send(const CQxMessage& reply);

  CQxCriticalSection m_held_section;
  bool m_holding = false;
  std::vector<CQxMessage> m_held;
};

#endif  // RECOGNITION_LANGUAGE_CONTEXT_ADAPTATION_SERVER_H
