// CQxLongTermAdaptationImpl: "LONGTERMADAPTATIONSERVER", the long-term adaptation and lexicon
// editing of a context. Requests 46, 45, 37 and 1 carry no dictation and reach the manager even
// while its thread runs; every other request carries the dictation first, opens the manager for it,
// runs, and closes it again (saving while automatic save is on) unless it started a thread.
// A running thread belongs to the client that started it: while it runs, request 1 or 45 of any
// other client is answered with its busy reply, (46, 5030) or (73, 5030), and leaves it alone.
// Exceptions are answered with the error reply of the request id. Bodies (after the dictation):
//   16 word                        -> 13 transcriptions, raw u16 class, raw u32 grammar, raw u32 date  (52)
//   17 word                        -> 14 CQxLexiconEntry                                               (53)
//   18 word list                   -> 15 CQxLexiconEntry list of the known words                       (54)
//   20/21 prefixes (string list)   -> 17 CQxLexiconEntryOld list / CQxLexiconEntry list                (56)
//   22 -                           -> 18 raw u32 found; when found spelling, transcriptions, raw u16
//                                        class, raw u32 grammar flag                                   (57)
//   26 CQxLexiconEntry             -> 2                                                                (47)
//   27 word, CQxLexiconEntry       -> 22 (a refused entry leaves the old word)                         (60)
//   23 -                           -> 19 raw u32 words, free ids, maximum words                       (58)
//   24 -                           -> 20 class ids (u16 list)                                          (59)
//   25 -                           -> 21 CQxWordClassInfo list                                         (74)
//   28 old, new spelling           -> 23                                                               (61)
//   29 word, raw u16 variant, seq  -> 24                                                               (62)
//   30 word, transcriptions        -> 25                                                               (63)
//   31 word, raw u16 variant       -> 26                                                               (64)
//   32 word, raw u32 value         -> 27                                                               (66)
//   33 word, sequence              -> 28 raw u16 variant                                               (65)
//   34 word                        -> 29 raw u32 flags                                                 (67)
//   35 word, raw u32 flags         -> 30                                                               (68)
//   38 -                           -> 33                                                               (74)
//   39 CQxWordClassInfo            -> 34                                                               (74)
//   40 raw u16 id                  -> 35                                                               (74)
//   41 raw u16 id                  -> 36 name, raw u32 editable                                        (74)
//   43 word                        -> 38 (marked; gone at the next reorganisation)                     (74)
//   44 -                           -> 39, later 40 or (70, code); notices 44 with the progress         (71)
//   47 -                           -> 43 raw u32 useful                                                (74)
//   46 (no dictation)              -> 42 progress                                                      (72)
//   45 (no dictation)              -> 41 (thread stopped, manager closed)                              (73)
//   37 (no dictation) raw u32      -> 32 (automatic save on or off)                                    (74)
// Other ids go to CQxContextAdaptationImpl. The replies of a request go out once the manager has
// closed and saved; a failed save answers (error reply of the id, the store's code) instead and
// leaves the stored lexicon as it was.
#ifndef RECOGNITION_LANGUAGE_LONG_TERM_ADAPTATION_SERVER_H
#define RECOGNITION_LANGUAGE_LONG_TERM_ADAPTATION_SERVER_H

#include "protocols/long_term_adaptation_protocol.h"
#include "recognition/language/context_adaptation_server.h"
#include "recognition/language/long_term_adaptation_manager.h"

class CQxLongTermAdaptationImpl : public CQxContextAdaptationImpl {
 public:
  // The manager is lent and must outlive the server.
  CQxLongTermAdaptationImpl(unsigned long window, CQxLongTermAdaptationManager* manager);
  CQxLongTermAdaptationImpl(CQxDirectReceiver& receiver, unsigned long window, CQxLongTermAdaptationManager* manager);
  CQxString GetObjectType() const override { return "CQxLongTermAdaptationImpl"; }

  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;

 private:
  // The handler of one request of the second table; it reads the body after the dictation.
  using Handler = void (CQxLongTermAdaptationImpl::*)(CQxMessage& message);
  struct EditRequest {
    unsigned long id;
    Handler handler;
  };
  static const EditRequest kEditRequests[];

  // The requests without a dictation; false for other ids.
  bool RunWithoutDictation(CQxMessage& message, unsigned long id);
  void Run(CQxMessage& message, unsigned long id);
  // False while a thread runs that another client started.
  bool MayStopJob(const CQxTelvanAddress& sender) const;
  // The second table's requests; false for ids it does not hold.
  bool RunEdit(CQxMessage& message, unsigned long id);
  void CloseWhenIdle();
  // The reply with its body when ok, else the diagnostics reply with the manager's last error.
  void Answer(unsigned long ok, unsigned long reply, unsigned long failure,
              const std::function<void(CQxMessage&)>& fill = {});

  void OnWordInfo(CQxMessage& message);
  void OnLexEntryInfo(CQxMessage& message);
  void OnTextInfo(CQxMessage& message);
  void OnStartQuery(CQxMessage& message);
  void OnStartQueryNew(CQxMessage& message);
  void OnNextWord(CQxMessage& message);
  void OnLexInfo(CQxMessage& message);
  void OnClassInfo(CQxMessage& message);
  void OnWordClassInfo(CQxMessage& message);
  void OnAddLexiconEntry(CQxMessage& message);
  void OnChangeWord(CQxMessage& message);
  void OnChangeGrapheme(CQxMessage& message);
  void OnChangePhonetic(CQxMessage& message);
  void OnAddPhonetic(CQxMessage& message);
  void OnDeleteVariant(CQxMessage& message);
  void OnSetGrammarFlag(CQxMessage& message);
  void OnGetVariantID(CQxMessage& message);
  void OnGetWordFlags(CQxMessage& message);
  void OnSetWordFlags(CQxMessage& message);
  void OnSaveContext(CQxMessage& message);
  void OnAddWordClassEntry(CQxMessage& message);
  void OnDeleteWordClassEntry(CQxMessage& message);
  void OnGetWordClassInfo(CQxMessage& message);
  void OnDeleteWord(CQxMessage& message);
  void OnReorganize(CQxMessage& message);
  void OnReorganizationUseful(CQxMessage& message);

  CQxLongTermAdaptationManager* m_long_term;
  // The client whose request started the running thread.
  CQxTelvanAddress m_job_client;
};

#endif  // RECOGNITION_LANGUAGE_LONG_TERM_ADAPTATION_SERVER_H
