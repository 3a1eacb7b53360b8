/*
 * Turns the messages of the lexicon editor and the adaptation clients into calls on a lent manager
 * and sends back its results. A message first passes the checks for a missing manager and for a
 * thread of another client, then the few requests that need no dictation, then the busy check. The
 * rest reads a dictation, opens the manager for it, looks the id up in a table of handlers, falls
 * back to the base class's requests, and closes again. Replies are held from before the manager
 * opens until it has closed, so a late failure can still take the place of a success. The
 * manager's thread state is consulted throughout, since it decides who may stop a job and whether
 * a request may run.
 */
#include "recognition/language/long_term_adaptation_server.h"

namespace {

// The width on the wire is that of the argument's type: a uint16_t takes two bytes, a uint32_t
// four. Cast an unsigned long to uint32_t before the call, because its size differs between
// platforms. The bytes go out in the machine's own order.
template <class T>
void WriteRaw(CQxMessage& m, T value) {
  m.write(&value, sizeof(value));
}
template <class T>
T ReadRaw(CQxMessage& m) {
  // Starts at zero so that the value is defined even where the read fills nothing in.
  T value = 0;
  m.read(&value, sizeof(value));
  return value;
}

}  // namespace

// The manager goes to the base class and is also kept under its derived type, because the lexicon
// calls exist only there. Both pointers name the same object, which this class does not delete.
CQxLongTermAdaptationImpl::CQxLongTermAdaptationImpl(unsigned long window, CQxLongTermAdaptationManager* manager)
    : CQxContextAdaptationImpl(kQxLongTermAdaptationServerName, window, manager), m_long_term(manager) {}

CQxLongTermAdaptationImpl::CQxLongTermAdaptationImpl(CQxDirectReceiver& receiver, unsigned long window,
                                                     CQxLongTermAdaptationManager* manager)
    : CQxContextAdaptationImpl(kQxLongTermAdaptationServerName, receiver, window, manager), m_long_term(manager) {}

// Closes after a failed request, but leaves a running thread its open manager. The error of this
// closing is fetched and dropped, since the caller answers with the code of the exception it
// caught.
void CQxLongTermAdaptationImpl::CloseWhenIdle() {
  if (m_long_term->IsInitialized() && !m_long_term->IsThreadRunning()) {
    m_long_term->CloseAdaptation();
    m_long_term->GetLastError();
  }
}

// With no thread running the stored client does not matter and anybody may close or abort, so an
// outdated m_job_client does no harm.
bool CQxLongTermAdaptationImpl::MayStopJob(const CQxTelvanAddress& sender) const {
  return !m_long_term->IsThreadRunning() || sender.IsSameClient(m_job_client);
}

void CQxLongTermAdaptationImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  if (!m_long_term) return ReplyMessageWithDiagnostics(kQxAdDiagNoManager, QXAD_NOT_INITIALIZED);
  const unsigned long id = message.GetFunctionID();
  // Must come before RunWithoutDictation, which would carry out the abort or the close at once.
  if ((id == kQxAdOnCloseAdaptation || id == kQxLtOnAbortThread) && !MayStopJob(sender)) {
    return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), QXAD_BUSY);
  }
  try {
    // A handled request returns before m_job_client is assigned, so asking for progress during a
    // job does not change who owns it.
    if (RunWithoutDictation(message, id)) return;
  } catch (CQxException& e) {
    if (m_long_term->IsInitialized()) {
      m_long_term->CloseAdaptation();
      m_long_term->GetLastError();
    }
    return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), e.GetErrorCode());
  }
  // Tested only after the requests that are allowed during a job. Going on would open the manager
  // for another dictation while its thread still works on the current one.
  if (m_long_term->IsThreadRunning()) return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), QXAD_BUSY);
  HoldReplies();
  try {
    Run(message, id);
  } catch (CQxException& e) {
    // Held replies go first: a handler may have answered success before the exception, and the
    // client must get one answer, the error. Run was left early here, so its CloseAndRelease did
    // not take place and closing falls to CloseWhenIdle.
    DropHeldReplies();
    CloseWhenIdle();
    ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), e.GetErrorCode());
  }
  // Set on the way out of both success and failure, because a request may have started a thread
  // before it threw. Without a thread the address is reset, so no earlier client stays recorded as
  // owner.
  m_job_client = m_long_term->IsThreadRunning() ? sender : CQxTelvanAddress();
}

// True means that the id was dealt with, even when the answer was a failure; false sends the
// message on to the path that reads a dictation. Nothing may be read from the message for an
// unknown id, since the dictation is still to come.
bool CQxLongTermAdaptationImpl::RunWithoutDictation(CQxMessage& message, unsigned long id) {
  CQxLongTermAdaptationManager& manager = *m_long_term;
  switch (id) {
    case kQxLtOnReorganizationProgress: {
      CQxProgress progress;
      if (manager.ReorganizationProgress(progress)) {
        Reply(kQxLtReorganizationProgressProvided, [&](CQxMessage& m) { m << progress; });
      } else {
        // The 0 stands for the manager's last error, as in Answer; a nonzero second argument is a
        // code given by the caller.
        ReplyMessageWithDiagnostics(kQxLtDiagReorganizationProgress, 0);
      }
      return true;
    }
    case kQxLtOnAbortThread:
      if (manager.AbortThread()) {
        ReplyMessage(kQxLtThreadAborted);
      } else {
        ReplyMessageWithDiagnostics(kQxLtDiagAbortThread, 0);
      }
      return true;
    case kQxLtOnSwitchAutomaticSave:
      // Has no failure branch, because the manager's setter just stores the value and returns 1.
      manager.SwitchAutomaticSave(ReadRaw<uint32_t>(message));
      ReplyMessage(kQxLtAutomaticSaveSwitched);
      return true;
    case kQxAdOnCloseAdaptation:
      CloseRequest();
      return true;
    default:
      return false;
  }
}

// Reading the dictation leaves the message at the start of the request's own body, which the
// handlers rely on. An exception from here on is answered by OnReceived.
void CQxLongTermAdaptationImpl::Run(CQxMessage& message, unsigned long id) {
  CQxRecognitionDictation dictation;
  message >> dictation;
  if (!m_long_term->InitAdaptation(dictation)) {
    // Fetched before closing, because CloseAdaptation can fail with an error of its own, and the
    // client should learn why opening failed. For the same reason the code is passed on explicitly
    // instead of 0.
    const unsigned long code = m_long_term->GetLastError();
    m_long_term->CloseAdaptation();
    m_long_term->GetLastError();
    ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), code);
  } else if (!RunEdit(message, id)) {
    SharedRequest(message);
  }
  // Also reached after a failed opening, as the diagnostics reply of that branch is held too and
  // has to be released.
  CloseAndRelease(id);
}

// Ids map to handlers that run with the manager open and the dictation already read. A new request
// needs a row here and its handler; an id without a row goes to SharedRequest. The search takes
// the first match, so ids must be unique, while the order of rows is free.
const CQxLongTermAdaptationImpl::EditRequest CQxLongTermAdaptationImpl::kEditRequests[] = {
    {kQxLtOnWordInfo, &CQxLongTermAdaptationImpl::OnWordInfo},
    {kQxLtOnLexEntryInfo, &CQxLongTermAdaptationImpl::OnLexEntryInfo},
    {kQxLtOnTextInfo, &CQxLongTermAdaptationImpl::OnTextInfo},
    {kQxLtOnStartQuery, &CQxLongTermAdaptationImpl::OnStartQuery},
    {kQxLtOnStartQueryNew, &CQxLongTermAdaptationImpl::OnStartQueryNew},
    {kQxLtOnNextWord, &CQxLongTermAdaptationImpl::OnNextWord},
    {kQxLtOnLexInfo, &CQxLongTermAdaptationImpl::OnLexInfo},
    {kQxLtOnClassInfo, &CQxLongTermAdaptationImpl::OnClassInfo},
    {kQxLtOnWordClassInfo, &CQxLongTermAdaptationImpl::OnWordClassInfo},
    {kQxLtOnAddLexiconEntry, &CQxLongTermAdaptationImpl::OnAddLexiconEntry},
    {kQxLtOnChangeWord, &CQxLongTermAdaptationImpl::OnChangeWord},
    {kQxLtOnChangeGrapheme, &CQxLongTermAdaptationImpl::OnChangeGrapheme},
    {kQxLtOnChangePhonetic, &CQxLongTermAdaptationImpl::OnChangePhonetic},
    {kQxLtOnAddPhonetic, &CQxLongTermAdaptationImpl::OnAddPhonetic},
    {kQxLtOnDeleteVariant, &CQxLongTermAdaptationImpl::OnDeleteVariant},
    {kQxLtOnSetGrammarFlag, &CQxLongTermAdaptationImpl::OnSetGrammarFlag},
    {kQxLtOnGetVariantID, &CQxLongTermAdaptationImpl::OnGetVariantID},
    {kQxLtOnGetWordFlags, &CQxLongTermAdaptationImpl::OnGetWordFlags},
    {kQxLtOnSetWordFlags, &CQxLongTermAdaptationImpl::OnSetWordFlags},
    {kQxLtOnSaveContext, &CQxLongTermAdaptationImpl::OnSaveContext},
    {kQxLtOnAddWordClassEntry, &CQxLongTermAdaptationImpl::OnAddWordClassEntry},
    {kQxLtOnDeleteWordClassEntry, &CQxLongTermAdaptationImpl::OnDeleteWordClassEntry},
    {kQxLtOnGetWordClassInfo, &CQxLongTermAdaptationImpl::OnGetWordClassInfo},
    {kQxLtOnDeleteWord, &CQxLongTermAdaptationImpl::OnDeleteWord},
    {kQxLtOnReorganize, &CQxLongTermAdaptationImpl::OnReorganize},
    {kQxLtOnReorganizationUseful, &CQxLongTermAdaptationImpl::OnReorganizationUseful},
};

bool CQxLongTermAdaptationImpl::RunEdit(CQxMessage& message, unsigned long id) {
  for (const EditRequest& request : kEditRequests) {
    if (request.id != id) continue;
    (this->*request.handler)(message);
    // True says that the id was found, not that the edit worked: the handler has answered either
    // way, and false would make Run pass the message to SharedRequest for a second answer.
    return true;
  }
  return false;
}

// The manager call sits in the first argument, so it has finished before this body runs. The fill
// functions capture the handler's locals by reference and therefore see the results whatever order
// the arguments are evaluated in. They must not be kept beyond the handler's return. On failure
// fill is not used, so half-filled results do not reach the client.
void CQxLongTermAdaptationImpl::Answer(unsigned long ok, unsigned long reply, unsigned long failure,
                                       const std::function<void(CQxMessage&)>& fill) {
  if (ok) return Reply(reply, fill);
  ReplyMessageWithDiagnostics(failure, 0);
}

void CQxLongTermAdaptationImpl::OnWordInfo(CQxMessage& message) {
  CQxString word;
  message >> word;
  CQxPhonemeSequenceList transcriptions;
  uint16_t class_id = 0;
  uint32_t grammar = 0, date = 0;
  Answer(m_long_term->WordInfo(word, transcriptions, class_id, grammar, date), kQxLtWordInfoProvided, kQxLtDiagWordInfo,
         [&](CQxMessage& m) {
           m << transcriptions;
           // The raw fields follow without padding: 2 + 4 + 4 = 10 bytes after the transcriptions.
           WriteRaw(m, class_id);
           WriteRaw(m, grammar);
           WriteRaw(m, date);
         });
}

void CQxLongTermAdaptationImpl::OnLexEntryInfo(CQxMessage& message) {
  CQxString word;
  message >> word;
  CQxLexiconEntry entry;
  Answer(m_long_term->LexEntryInfo(word, entry), kQxLtLexEntryInfoProvided, kQxLtDiagLexEntryInfo,
         [&](CQxMessage& m) { m << entry; });
}

// The list can be shorter than the text, since unknown words yield no entry; five words with two
// unknown give at most three. Clients must match by spelling, not by position.
void CQxLongTermAdaptationImpl::OnTextInfo(CQxMessage& message) {
  CQxWordList words;
  message >> words;
  std::vector<CQxLexiconEntry> entries;
  Answer(m_long_term->TextInfo(words, entries), kQxLtTextInfoProvided, kQxLtDiagTextInfo,
         [&](CQxMessage& m) { m << entries; });
}

void CQxLongTermAdaptationImpl::OnStartQuery(CQxMessage& message) {
  CQxChunkValueList<CQxString> prefixes(0, 4);
  message >> prefixes;
  std::vector<CQxLongTermAdaptationManager::QueryWord> words;
  if (!m_long_term->StartQuery(prefixes, words)) return ReplyMessageWithDiagnostics(kQxLtDiagStartQuery, 0);
  std::vector<CQxLexiconEntryOld> entries(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    // The braces fill the old entry by position, so this order must stay in step with the members
    // of CQxLexiconEntryOld. The grammar flag has no place in this reply.
    entries[i] = {words[i].spelling, words[i].transcriptions, words[i].format_flags, words[i].date, words[i].class_id};
  }
  Reply(kQxLtQueryProvided, [&](CQxMessage& m) { m << entries; });
}

// Same query and same reply id as OnStartQuery, but with transcriptions as phonetic strings; the
// client has to know from its request id which list it gets.
void CQxLongTermAdaptationImpl::OnStartQueryNew(CQxMessage& message) {
  CQxChunkValueList<CQxString> prefixes(0, 4);
  message >> prefixes;
  std::vector<CQxLongTermAdaptationManager::QueryWord> words;
  if (!m_long_term->StartQuery(prefixes, words)) return ReplyMessageWithDiagnostics(kQxLtDiagStartQuery, 0);
  std::vector<CQxLexiconEntry> entries(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    entries[i].spelling = words[i].spelling;
    if (!m_long_term->ToStrings(words[i].transcriptions, &entries[i].phonetics)) {
      // One word that does not convert fails the whole request, and the entries built so far are
      // dropped. The code is given explicitly because ToStrings reports just true or false.
      return ReplyMessageWithDiagnostics(kQxLtDiagStartQuery, QXAD_TRANSCRIPTION_TO_STRING);
    }
    entries[i].format_flags = words[i].format_flags;
    entries[i].date = words[i].date;
    entries[i].class_id = words[i].class_id;
  }
  Reply(kQxLtQueryProvided, [&](CQxMessage& m) { m << entries; });
}

void CQxLongTermAdaptationImpl::OnNextWord(CQxMessage&) {
  unsigned long found = 0;
  CQxLongTermAdaptationManager::QueryWord next;
  Answer(m_long_term->NextWord(found, next), kQxLtNextWordInfoProvided, kQxLtDiagNextWord, [&](CQxMessage& m) {
    WriteRaw(m, static_cast<uint32_t>(found));
    // The end of the query is a success, not an error: the body is then four zero bytes and the
    // client must stop reading there.
    if (!found) return;
    m << next.spelling << next.transcriptions;
    WriteRaw(m, next.class_id);
    WriteRaw(m, next.grammar_flag);
  });
}

void CQxLongTermAdaptationImpl::OnLexInfo(CQxMessage&) {
  uint32_t words = 0, free_ids = 0, max_words = 0;
  Answer(m_long_term->LexInfo(words, free_ids, max_words), kQxLtLexInfoProvided, kQxLtDiagLexInfo, [&](CQxMessage& m) {
    WriteRaw(m, words);
    WriteRaw(m, free_ids);
    WriteRaw(m, max_words);
  });
}

void CQxLongTermAdaptationImpl::OnClassInfo(CQxMessage&) {
  CQxChunkScalarValueList<uint16_t> ids(0, 1);
  Answer(m_long_term->ClassInfo(ids), kQxLtClassInfoProvided, kQxLtDiagClassInfo, [&](CQxMessage& m) { m << ids; });
}

void CQxLongTermAdaptationImpl::OnWordClassInfo(CQxMessage&) {
  CQxChunkScalarValueList<uint16_t> ids(0, 1);
  std::vector<CQxWordClassInfo> infos;
  unsigned long ok = m_long_term->ClassInfo(ids);
  // The first class that cannot be read ends the loop and turns the whole answer into a failure.
  // With three ids and the second failing, infos holds one item, ok is 0 and the list is not sent.
  // A lexicon without classes skips the loop and answers with an empty list.
  for (unsigned long i = 0; ok && i < ids.Length(); ++i) {
    CQxWordClassInfo info;
    info.class_id = ids[static_cast<long>(i)];
    ok = m_long_term->GetWordClassInfo(info.class_id, info.name, info.editable);
    if (ok) infos.push_back(info);
  }
  Answer(ok, kQxLtWordClassInfoListProvided, kQxAdDiagGeneral, [&](CQxMessage& m) { m << infos; });
}

void CQxLongTermAdaptationImpl::OnAddLexiconEntry(CQxMessage& message) {
  CQxLexiconEntry entry;
  message >> entry;
  Answer(m_long_term->AddLexiconEntry(entry), kQxAdWordToLexAdded, kQxAdDiagAddWordToLex);
}

void CQxLongTermAdaptationImpl::OnChangeWord(CQxMessage& message) {
  CQxString word;
  CQxLexiconEntry entry;
  message >> word >> entry;
  Answer(m_long_term->ChangeWord(word, entry), kQxLtWordChanged, kQxLtDiagChangeWord);
}

void CQxLongTermAdaptationImpl::OnChangeGrapheme(CQxMessage& message) {
  CQxString word, new_spelling;
  message >> word >> new_spelling;
  Answer(m_long_term->ChangeGrapheme(word, new_spelling), kQxLtGraphemeChanged, kQxLtDiagChangeGrapheme);
}

void CQxLongTermAdaptationImpl::OnChangePhonetic(CQxMessage& message) {
  CQxString word;
  message >> word;
  // The variant lies between the word and the sequence, so the reading is split into three
  // statements to keep the order of the body.
  const uint16_t variant = ReadRaw<uint16_t>(message);
  CQxPhonemeSequence sequence;
  message >> sequence;
  Answer(m_long_term->ChangeVariant(word, variant, sequence), kQxLtPhoneticChanged, kQxLtDiagChangePhonetic);
}

void CQxLongTermAdaptationImpl::OnAddPhonetic(CQxMessage& message) {
  CQxString word;
  CQxPhonemeSequenceList transcriptions;
  message >> word >> transcriptions;
  Answer(m_long_term->AddPhonetic(word, transcriptions), kQxLtPhoneticAdded, kQxLtDiagAddPhonetic);
}

void CQxLongTermAdaptationImpl::OnDeleteVariant(CQxMessage& message) {
  CQxString word;
  message >> word;
  // The word is read in a statement of its own: the order in which arguments are evaluated is not
  // fixed, so both reads in one call could swap the fields.
  Answer(m_long_term->DeleteVariant(word, ReadRaw<uint16_t>(message)), kQxLtVariantDeleted, kQxLtDiagDeleteVariant);
}

void CQxLongTermAdaptationImpl::OnSetGrammarFlag(CQxMessage& message) {
  CQxString word;
  message >> word;
  Answer(m_long_term->SetGrammarFlag(word, ReadRaw<uint32_t>(message)), kQxLtGrammarFlagSet, kQxLtDiagSetGrammarFlag);
}

void CQxLongTermAdaptationImpl::OnGetVariantID(CQxMessage& message) {
  CQxString word;
  CQxPhonemeSequence sequence;
  message >> word >> sequence;
  uint16_t variant = 0;
  Answer(m_long_term->GetVariantID(word, sequence, variant), kQxLtVariantIDProvided, kQxLtDiagGetVariantID,
         [&](CQxMessage& m) { WriteRaw(m, variant); });
}

void CQxLongTermAdaptationImpl::OnGetWordFlags(CQxMessage& message) {
  CQxString word;
  message >> word;
  uint32_t flags = 0;
  Answer(m_long_term->GetFlags(word, flags), kQxLtWordFlagsProvided, kQxLtDiagGetWordFlags,
         [&](CQxMessage& m) { WriteRaw(m, flags); });
}

void CQxLongTermAdaptationImpl::OnSetWordFlags(CQxMessage& message) {
  CQxString word;
  message >> word;
  Answer(m_long_term->SetFlags(word, ReadRaw<uint32_t>(message)), kQxLtWordFlagsSet, kQxLtDiagSetWordFlags);
}

// Saves on request, whatever the automatic save setting. The reply still waits for the closing
// that follows, like those of the other handlers.
void CQxLongTermAdaptationImpl::OnSaveContext(CQxMessage&) {
  Answer(m_long_term->SaveContext(), kQxLtContextSaved, kQxAdDiagGeneral);
}

void CQxLongTermAdaptationImpl::OnAddWordClassEntry(CQxMessage& message) {
  CQxWordClassInfo info;
  message >> info;
  Answer(m_long_term->AddWordClassEntry(info.class_id, info.name, info.editable), kQxLtWordClassEntryAdded,
         kQxAdDiagGeneral);
}

void CQxLongTermAdaptationImpl::OnDeleteWordClassEntry(CQxMessage& message) {
  Answer(m_long_term->DeleteWordClassEntry(ReadRaw<uint16_t>(message)), kQxLtWordClassEntryDeleted, kQxAdDiagGeneral);
}

void CQxLongTermAdaptationImpl::OnGetWordClassInfo(CQxMessage& message) {
  CQxString name;
  uint32_t editable = 0;
  Answer(m_long_term->GetWordClassInfo(ReadRaw<uint16_t>(message), name, editable), kQxLtWordClassInfoProvided,
         kQxAdDiagGeneral, [&](CQxMessage& m) {
           m << name;
           WriteRaw(m, editable);
         });
}

void CQxLongTermAdaptationImpl::OnDeleteWord(CQxMessage& message) {
  CQxString word;
  message >> word;
  Answer(m_long_term->DeleteWord(word), kQxLtWordDeleted, kQxAdDiagGeneral);
}

void CQxLongTermAdaptationImpl::OnReorganize(CQxMessage&) {
  // A success leaves a thread running, so OnReceived then records the sender as its owner, and
  // other clients get the busy reply when they try to abort or close.
  Answer(m_long_term->Reorganize(), kQxLtReorganizationStarted, kQxLtDiagReorganize);
}

void CQxLongTermAdaptationImpl::OnReorganizationUseful(CQxMessage&) {
  unsigned long useful = 0;
  Answer(m_long_term->IsReorganizationUseful(useful), kQxLtReorganizationUsefulProvided, kQxAdDiagGeneral,
         [&](CQxMessage& m) { WriteRaw(m, static_cast<uint32_t>(useful)); });
}
