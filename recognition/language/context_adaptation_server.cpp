/*
 * Decodes client requests, calls the matching operation of the adaptation manager and answers with
 * a result message or a diagnostics code. SharedRequest does the dispatching; where the manager
 * reports success itself, only a failure is answered here. New answers enter through Send, which
 * under one lock either delivers them or keeps them while replies are held. To have edits on disk
 * before they are confirmed, a caller uses HoldReplies, then the request, then CloseAndRelease,
 * which delivers the held replies or replaces them by one error.
 */
#include "recognition/language/context_adaptation_server.h"

#include "platform/telvanport/raw_values.h"
#include "platform/telvanport/replies.h"
#include "recognition/language/phoneme_strings.h"
#include "recognition/store/store_error.h"

CQxContextAdaptationImpl::CQxContextAdaptationImpl(const CQxString& name, unsigned long window,
                                                   CQxContextAdaptationManager* manager)
    : CQxServerImpl(name, window), m_manager(manager) {}

CQxContextAdaptationImpl::CQxContextAdaptationImpl(const CQxString& name, CQxDirectReceiver& receiver,
                                                   unsigned long window, CQxContextAdaptationManager* manager)
    : CQxServerImpl(name, receiver, window), m_manager(manager) {}

void CQxContextAdaptationImpl::Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
  Send(QxReplyWith(id, fill));
}

// The flag is tested and the reply delivered under the same lock, so holding cannot begin between
// the two and replies of different threads go out one after another.
void CQxContextAdaptationImpl::Send(const CQxMessage& reply) {
  CQxBlockExcluder guard(m_held_section);
  if (m_holding) return m_held.push_back(reply);
  Deliver(reply);
}

void CQxContextAdaptationImpl::HoldReplies() {
  CQxBlockExcluder guard(m_held_section);
  m_holding = true;
}

void CQxContextAdaptationImpl::DropHeldReplies() {
  CQxBlockExcluder guard(m_held_section);
  m_holding = false;
  m_held.clear();
}

// Each return ends the holding. With no manager, a closed one or a running thread nothing is
// closed here, so the held replies go out at once.
bool CQxContextAdaptationImpl::CloseAndRelease(unsigned long id) {
  if (!m_manager || !m_manager->IsInitialized() || m_manager->IsThreadRunning()) {
    ReleaseReplies();
    return false;
  }
  // A close that fails before the lexicon is given back failed to save: the manager stays open.
  if (m_manager->CloseAdaptation() || !m_manager->IsInitialized()) {
    // Also reached when the close returned 0 but the manager is no longer open, as after a failed
    // unlock. That counts as closed, so its code is cleared and cannot turn up in a later reply.
    m_manager->GetLastError();
    ReleaseReplies();
    return true;
  }
  // Read before DiscardAdaptation, which could leave another code.
  unsigned long code = m_manager->GetLastError();
  m_manager->DiscardAdaptation();
  // Holding has to end first, since the error reply also goes through Send and would otherwise be
  // kept. A code of 0 is replaced because it would make the reply fetch the last error, which was
  // just reset.
  DropHeldReplies();
  ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), code != 0 ? code : QXSC_LEXICON_NOT_SAVED);
  return true;
}

void CQxContextAdaptationImpl::ReleaseReplies() {
  CQxBlockExcluder guard(m_held_section);
  m_holding = false;
  // Delivered under the lock: a worker thread's reply cannot overtake the held ones.
  for (const CQxMessage& reply : m_held) Deliver(reply);
  m_held.clear();
}

void CQxContextAdaptationImpl::ReplyMessage(unsigned long id) { Send(QxReply(id)); }

void CQxContextAdaptationImpl::ReplyMessageWithDiagnostics(unsigned long id, unsigned long code) {
  if (code == 0 && m_manager) code = m_manager->GetLastError();
  Send(QxErrorReply(id, code));
}

void CQxContextAdaptationImpl::OnFocusChangeRequired(CQxMessage& message) {
  if (m_manager && m_manager->IsInitialized()) {
    m_manager->CloseAdaptation();
    // Overwrites whatever the close left, so that the reply below, which passes 0, fetches 5003.
    // The reply precedes AllowFocusChange because Deliver sends to the focus holder, still the
    // client about to lose it.
    m_manager->SetLastError(QXAD_FOCUS_LOST);
    ReplyMessageWithDiagnostics(kQxAdDiagGeneral, 0);
  }
  AllowFocusChange();
}

// Uses m_manager without a test, so the caller must have ruled out null. An exception's code is
// sent as it is, except 0, which falls back to the last error.
void CQxContextAdaptationImpl::CloseRequest() {
  try {
    if (m_manager->CloseAdaptation()) {
      Reply(kQxAdAdaptationClosed, [this](CQxMessage& m) { m << m_manager->GetCurrentDictation(); });
    } else {
      ReplyMessageWithDiagnostics(kQxAdDiagCloseAdaptation, 0);
    }
  } catch (CQxException& e) {
    ReplyMessageWithDiagnostics(kQxAdDiagCloseAdaptation, e.GetErrorCode());
  }
}

void CQxContextAdaptationImpl::SharedRequest(CQxMessage& message) {
  if (!m_manager) return ReplyMessageWithDiagnostics(kQxAdDiagNoManager, QXAD_NOT_INITIALIZED);
  CQxContextAdaptationManager& manager = *m_manager;
  const unsigned long id = message.GetFunctionID();
  // Tested before the body is read, so no request handled here reaches a manager whose thread is
  // running.
  if (manager.IsThreadRunning()) return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), QXAD_BUSY);
  // Requests whose answer is a result word: failure is judged by the last error after the call.
  auto answer_result = [&](unsigned long result, unsigned long reply) {
    // A result of 0 is a proper answer: an unknown word gives 0 with last error 0 and is sent as
    // 0, while a nonzero code turns the answer into diagnostics 74.
    unsigned long code = manager.GetLastError();
    if (code != 0) return ReplyMessageWithDiagnostics(kQxAdDiagGeneral, code);
    Reply(reply, [result](CQxMessage& m) { QxWriteRaw<uint32_t>(m, static_cast<uint32_t>(result)); });
  };
  CQxString word;
  CQxWordList words;
  switch (id) {
    case kQxAdOnAddWordToLex:
      message >> word;
      if (manager.AddWordToLex(word, 3ul)) return ReplyMessage(kQxAdWordToLexAdded);
      return ReplyMessageWithDiagnostics(kQxAdDiagAddWordToLex, 0);
    case kQxAdOnAddWordListToLex: {
      message >> words;
      const uint32_t flag = QxReadRaw<uint32_t>(message);
      if (manager.AddWordListToLex(words, flag)) {
        return Reply(kQxAdWordListToLexAdded, [&](CQxMessage& m) { m << words; });
      }
      return ReplyMessageWithDiagnostics(kQxAdDiagAddWordListToLex, 0);
    }
    case kQxAdOnAddWordToLexTranscriptions: {
      CQxPhonemeSequenceList transcriptions;
      message >> word >> transcriptions;
      if (manager.AddWordToLex(word, transcriptions)) return ReplyMessage(kQxAdTranscribedWordToLexAdded);
      return ReplyMessageWithDiagnostics(kQxAdDiagAddWordToLexTranscriptions, 0);
    }
    case kQxAdOnAddWordToLexPhonetic: {
      CQxChunkValueList<CQxString> strings(0, 4);
      message >> word >> strings;
      CQxPhonemeSequenceList transcriptions;
      // Conversion comes first, so a bad string is answered before the lexicon is touched.
      // GetPhonemeInventory may raise 5033; nothing here catches it, so it passes to the caller.
      if (!QxStringList2PhonSequList(manager.GetPhonemeInventory(), strings, &transcriptions)) {
        return ReplyMessageWithDiagnostics(kQxAdDiagAddWordToLexTranscriptions, QXAD_BAD_PHONETIC_STRING);
      }
      if (manager.AddWordToLex(word, transcriptions)) return ReplyMessage(kQxAdTranscribedWordToLexAdded);
      return ReplyMessageWithDiagnostics(kQxAdDiagAddWordToLexTranscriptions, 0);
    }
    case kQxAdOnAddTextToLex: {
      message >> words;
      CQxWordList rest;
      if (manager.AddTextToLex(words, rest)) return Reply(kQxAdTextToLexAdded, [&](CQxMessage& m) { m << rest; });
      return ReplyMessageWithDiagnostics(kQxAdDiagAddTextToLex, 0);
    }
    case kQxAdOnAdaptLM:
    case kQxAdOnAdaptLMLowerCase: {
      // The number stands before the list in this body but after it in request 4; the reads must
      // follow that order.
      const uint32_t prepend = QxReadRaw<uint32_t>(message);
      message >> words;
      if (!manager.AdaptLM(words, prepend, id == kQxAdOnAdaptLMLowerCase ? 1 : 0)) {
        return ReplyMessageWithDiagnostics(kQxAdDiagAdaptLM, 0);
      }
      // No answer on success: the manager sends reply 6, and another here would answer twice.
      return;
    }
    case kQxAdOnIsTextInLex:
      message >> word;
      return answer_result(manager.IsTextInLex(word), kQxAdTextInLexChecked);
    case kQxAdOnIsGraphemeInLex:
      message >> word;
      return answer_result(manager.IsGraphemeInLex(word), kQxAdGraphemeInLexChecked);
    case kQxAdOnIsWholeTextInLex:
    case kQxAdOnIsWholeTextInLexPreAdaptation: {
      message >> words;
      unsigned long started = id == kQxAdOnIsWholeTextInLex ? manager.IsWholeTextInLex(words)
                                                            : manager.IsWholeTextInLexPreAdaptation(words);
      if (!started) ReplyMessageWithDiagnostics(kQxAdDiagGeneral, 0);
      return;
    }
    case kQxAdOnIsWholeTextInLexTokenize: {
      message >> words;
      CQxWordList unknown, split;
      if (manager.IsWholeTextInLexTokenize(words, unknown, split)) {
        return Reply(kQxAdWholeTextInLexCheckedTokenize, [&](CQxMessage& m) { m << unknown << split; });
      }
      return ReplyMessageWithDiagnostics(kQxAdDiagGeneral, 0);
    }
    case kQxAdOnCheckWordList:
      message >> words;
      return WordListCheck(words);
    case kQxAdOnTokenizeText: {
      message >> word;
      const uint32_t mode = QxReadRaw<uint32_t>(message);
      CQxFormatStrings format_strings(0, 4);
      message >> format_strings;
      CQxWordList tokens;
      if (!manager.TokenizeText(tokens, QxWordListFromText(word), mode, format_strings)) {
        return ReplyMessageWithDiagnostics(kQxAdDiagTokenizeText, 0);
      }
      return Send(QxReply(kQxAdTokenizedListProvided, tokens));
    }
    case kQxAdOnGetCharacterSets: {
      CQxString regular, irregular;
      if (manager.GetCharacterSets(regular, irregular)) {
        return Reply(kQxAdCharacterSetsProvided, [&](CQxMessage& m) { m << regular << irregular; });
      }
      return ReplyMessageWithDiagnostics(kQxAdDiagGeneral, 0);
    }
    default:
      // An id without a case gets no answer.
      return;
  }
}

// Sends the words the lexicon lacks and leaves the others in the caller's list. Of a known word,
// an unknown one and an unknown one flagged kQxWordNotChecked, only the second is reported; the
// flag is tested first, so the third is not looked up.
void CQxContextAdaptationImpl::WordListCheck(CQxWordList& words) {
  CQxWordList unknown, kept;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    const CQxWord& word = words[i];
    if ((word.GetFlags() & kQxWordNotChecked) == 0 && !m_manager->IsGraphemeInLex(word.GetSpelling())) {
      unknown.Append(word);
    } else {
      kept.Append(word);
    }
  }
  // A lookup that fails also returns 0, so its word counts as unknown; the code it left is
  // cleared, or a later reply that reads the last error would report it.
  m_manager->GetLastError();
  words = kept;
  Reply(kQxAdWordListChecked, [&](CQxMessage& m) { m << unknown; });
}
