/*
 * Runs command recognition: it answers client requests, keeps the grammars' words in step with the
 * phonetic search tree, and turns each finished utterance into a command or a "no command" notice.
 * PrepareCommandRecognition has to succeed first, since it loads the command set and builds the
 * tree that grammar requests and StartCommandRecognition work on. While recognition runs, requests
 * and audio come in through OnFifoEntry, and results gather in m_utterance until SendFinalResult
 * sends them. Words new to the command lexicon are marked as unsaved and written by
 * SaveCommandWords at the next start or release.
 */
#include "recognition/recognizers/command_recognizer_manager.h"

#include <cstdio>

#include "recognition/core/phonetic_tree_builder.h"
#include "recognition/core/result_graphemizer.h"

namespace {


// Only the first variant is looked at: a word without variants, with an empty first one, or with
// one that begins with the placeholder has no usable pronunciation.
bool IsPlaceholder(const CQxPhonemeSequenceList& variants) {
  return variants.Length() == 0 || variants[0L]->Length() == 0 || (*variants[0L])[0L] == kQxPlaceholderPhoneme;
}

}  // namespace

CQxCommandRecognizerManager::CQxCommandRecognizerManager() : m_utterance(std::make_unique<CQxRecognitionResult>()) {
  // The limit is given in samples: milliseconds times 16 samples each.
  m_no_signal = CQxNoSignalLimit(kNoSignalSearchedMs * 16, kQuietEndDivisor);  // 16 kHz
}

// Without a binding there is nothing to stop or unload. Stopping comes before Release, because
// StopRecognition does nothing once m_prepared is cleared.
CQxCommandRecognizerManager::~CQxCommandRecognizerManager() {
  if (m_binding == nullptr) return;
  if (IsRunning()) StopRecognition();
  if (m_prepared)
    Release(1);
  else
    m_tree.Clear();
}

// m_set points at the command set that the binding holds, so the binding must outlive this
// manager's use of it.
void CQxCommandRecognizerManager::Bind(CQxRecognizerBinding* binding, uint32_t statistics) {
  m_binding = binding;
  m_replies = binding->GetCommandReplies();
  m_rcg_engine = binding->GetEngine();
  m_set = &binding->GetCommandSet();
  CQxRecognizerManager::Bind(binding->GetCommandServer(), binding, binding->GetCore(), statistics);
}

void CQxCommandRecognizerManager::SendProgress(uint32_t percent) {
  m_replies.SendNotice(QXRCG_PROGRESS, percent);
}

// ---- requests ----

void CQxCommandRecognizerManager::OnMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  // Relies on the grammar request ids forming one unbroken range from ADD_GRAMMAR to
  // IS_GRAMMAR_ACTIVE; a new id inside that range ends up in OnGrammarRequest too.
  if (id >= QXRCG_ADD_GRAMMAR && id <= QXRCG_IS_GRAMMAR_ACTIVE) return OnGrammarRequest(message);
  switch (id) {
    case QXRCG_PREPARE: {
      CQxRecognitionDictation dictation;
      message >> dictation;
      uint32_t code = 0;
      if (!PrepareCommandRecognition(dictation, &code)) return m_replies.SendCommandError(id, code);
      // The sender is noted only after a successful preparation.
      SetPreparer(message.Sender());
      return SendNotice(QxReply(QXRCG_PREPARED, m_dictation));
    }
    case QXRCG_RELEASE: {
      if (!MayChange(message)) return m_replies.SendCommandError(id, QXRCG_ERR_NOT_ALLOWED);
      unsigned long full = 0;
      message >> full;
      Release(full);
      ClearPreparer();
      return m_replies.SendNotice(QXRCG_RELEASED);
    }
    case QXRCG_START:
      if (StartCommandRecognition()) {
        // Remembered so that StopRecognition can address the stopped notice to the client that
        // started.
        m_starter = message.Sender();
        m_replies.SendNotice(QXRCG_STARTED);
      } else {
        m_replies.SendCommandError(id, QXRCG_ERR_START_FAILED);
      }
      return m_rcg_engine->ClearOverflowNotified();
    // A stop for a running recognition is taken from the queue by OnFifoEntry; one that arrives
    // here is answered with an error.
    case QXRCG_STOP:
    case QXRCG_ABORT:
    case QXRCG_STOP_AT_ONCE:
      return m_replies.SendCommandError(id, QXRCG_ERR_NOTHING_TO_STOP);
    case QXRCG_UNREGISTER:
      if (m_server->UnregisterServer()) return m_replies.SendNotice(QXRCG_UNREGISTERED);
      return m_replies.SendCommandError(id, QXRCG_ERR_UNREGISTER);
    case QXRCG_FLUSH_QUEUE:
      m_rcg_engine->FlushFifo();
      m_replies.SendNotice(QXRCG_QUEUE_FLUSHED);
      return m_rcg_engine->ClearStopRequested();
    case QXRCG_CONNECT_AUDIO: {
      if (!MayChange(message)) return m_replies.SendCommandError(id, QXRCG_ERR_NOT_ALLOWED);
      CQxString channel;
      unsigned long remote = 0;
      message >> channel >> remote;
      if (!m_rcg_engine->ConnectAudioSource(channel, remote))
        return m_replies.SendCommandError(id, QXRCG_ERR_AUDIO_CONNECTION);
      return SendNotice(QxReply(QXRCG_AUDIO_CONNECTED, channel));
    }
    case QXRCG_THREAD_PRIORITY: {
      unsigned long value = 0;
      message >> value;
      SetThreadPriority(value);
      return m_replies.SendNotice(QXRCG_THREAD_PRIORITY_SET);
    }
    default:
      return;
  }
}

void CQxCommandRecognizerManager::OnGrammarRequest(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  // Before the preparation there is no loaded set to work on. A refused ADD_GRAMMAR is answered
  // with a code and a message list, the same shape as its other failures below; the other requests
  // get a code alone.
  if (!m_prepared) {
    if (id != QXRCG_ADD_GRAMMAR) return m_replies.SendCommandError(id, QXRCG_ERR_START_FAILED);
    CQxMessage notice = QxReply(QxCommandErrorReplyID(id));
    CQxGrammarStringList messages;
    messages.Append("NOT INITIALIZED");
    notice << static_cast<unsigned long>(QXRCG_ERR_START_FAILED) << messages;
    return SendNotice(notice);
  }
  CQxGrammarHandler* handler = m_set->GetGrammarHandler();
  CQxString name;
  // The name comes first in the body of each of these requests except the query for all names,
  // which carries none.
  if (id != QXRCG_GRAMMAR_NAMES) message >> name;
  switch (id) {
    case QXRCG_ADD_GRAMMAR: {
      CQxTokenList tokens;
      message >> tokens;
      uint32_t code = 0;
      CQxGrammarStringList messages;
      CQxGrammarLanguageModel* grammar = handler->AddGrammar(&code, &messages, name, tokens);
      if (grammar != nullptr) {
        // AddGrammar only registers the grammar with the handler; IntegrateGrammar then gives its
        // words ids and puts them into the tree. If that fails, the grammar is taken out of the
        // handler again, so the two do not disagree about which grammars exist.
        if (IntegrateGrammar(grammar, &code)) return m_replies.SendNotice(QXRCG_GRAMMAR_ADDED);
        messages.Append("Grammar word could not be added");
        CQxGrammarIDList ignored;
        handler->RemoveGrammar(name, &ignored);
      } else if (messages.Length() == 0) {
        messages.Append("Grammar name already exists");
      }
      return SendNotice(QxReply(QxCommandErrorReplyID(id), static_cast<unsigned long>(code), messages));
    }
    case QXRCG_REMOVE_GRAMMAR: {
      CQxGrammarIDList ids;
      // The handler names the ids that have to go, and the lexicon and the tree are cleared of
      // exactly these.
      if (!handler->RemoveGrammar(name, &ids)) return m_replies.SendCommandError(id, QXRCG_ERR_NO_GRAMMAR);
      if (!RemoveGrammarWords(ids)) return m_replies.SendCommandError(id, QXRCG_ERR_TREE_REMOVE);
      return m_replies.SendNotice(QXRCG_GRAMMAR_REMOVED);
    }
    case QXRCG_ACTIVATE_GRAMMAR: {
      unsigned long flag = 0;
      message >> flag;
      uint32_t active = 0;
      // The code below uses the result of FindGrammar unchecked and depends on this query having
      // succeeded.
      if (!handler->IsGrammarActive(name, &active))
        return m_replies.SendCommandError(id, QXRCG_ERR_ACTIVATION);
      // Asking for the state the grammar already has counts as success and leaves the tree
      // untouched.
      if (active == flag) return m_replies.SendNotice(QXRCG_GRAMMAR_ACTIVATION_SET);
      handler->ActivateGrammar(name, flag);
      uint32_t code = QXRCG_ERR_ACTIVATION;
      bool done = false;
      if (flag) {
        done = IntegrateGrammar(handler->FindGrammar(name), &code) != 0;
      } else {
        CQxGrammarIDList ids;
        handler->GetIDsToRemove(*handler->FindGrammar(name), &ids);
        done = RemoveGrammarWords(ids) != 0;
        // RemoveGrammarWords reports no code of its own, so the one for a failed removal is set
        // here; IntegrateGrammar fills in its own.
        code = QXRCG_ERR_TREE_REMOVE;
      }
      if (done) return m_replies.SendNotice(QXRCG_GRAMMAR_ACTIVATION_SET);
      return m_replies.SendCommandError(id, code);
    }
    case QXRCG_GRAMMAR_NAMES: {
      CQxGrammarStringList names;
      handler->GetGrammarNames(&names);
      return SendNotice(QxReply(QXRCG_GRAMMAR_NAMES_LIST, names));
    }
    case QXRCG_GRAMMAR_COMMANDS: {
      CQxGrammarStringList commands;
      if (!handler->GetGrammarCommands(name, &commands))
        return m_replies.SendCommandError(id, QXRCG_ERR_COMMANDS_QUERY);
      return SendNotice(QxReply(QXRCG_GRAMMAR_COMMANDS_LIST, commands));
    }
    case QXRCG_IS_GRAMMAR_ACTIVE: {
      uint32_t active = 0;
      if (!handler->IsGrammarActive(name, &active))
        return m_replies.SendCommandError(id, QXRCG_ERR_ACTIVE_QUERY);
      return m_replies.SendNotice(QXRCG_GRAMMAR_ACTIVE_VALUE, active);
    }
    default:
      return;
  }
}

// ---- preparation ----

uint32_t CQxCommandRecognizerManager::PrepareCommandRecognition(const CQxRecognitionDictation& dictation,
                                                                uint32_t* code) {
  // A second preparation first gives back the old data, which also saves command words that are
  // still unsaved.
  if (m_prepared) Release(1);
  *code = QXRCG_OK;
  if (m_dictation != dictation) m_dictation = dictation;
  const CQxContextSelection selection = m_dictation.GetContextSelection();
  const CQxString language = selection.GetLanguageName();
  SendProgress(0);
  if (m_transcription) {
    m_transcription->SetLanguageName(language);
    // New grammar words need the statistical models: read them while the rest is prepared.
    m_transcription->LoadModelsAhead(language);
  }
  *code = m_set->Load(m_dictation.GetName(), m_dictation.GetUser().GetName(), selection);
  // Nothing was loaded in this case, so the return comes before the guard below is set up.
  if (*code != QXRCG_OK) return 0;
  // Whatever fails from here on, a code or an exception, must not leave this user's data loaded
  // for the next preparation.
  struct UnloadUnlessKept {
    CQxCommandRecognizerManager* manager;
    bool keep = false;
    // Runs on every way out of the function, exceptions included; only the full success sets keep.
    ~UnloadUnlessKept() {
      if (keep) return;
      manager->m_set->Unload();
      manager->m_tree.Clear();
    }
  } loaded{this};
  SendProgress(20);
  InstallParameters(language, *m_set->GetParameters());
  SendProgress(30);
  SendProgress(45);
  // The tree is rebuilt from the symbol inventory, the grammar lexicon and the grammar handler, so
  // nodes of an earlier preparation must be gone first.
  m_tree.Clear();
  CQxPhoneticTreeBuilder builder(*m_set->GetSymbolInventory(), *m_set->GetGrammarLexiconInterface(),
                                 *m_set->GetGrammarHandler());
  if (!builder.Build(m_tree)) {
    *code = QXRCG_TREE;
    return 0;
  }
  SendProgress(80);
  const CQxAcousticalReferences* references = m_set->GetReferences();
  if (references == nullptr) {
    *code = QXRCG_REFERENCES;
    return 0;
  }
  InitCore(references);
  // Set only after InitCore, so that an exception thrown there still unloads the set and clears
  // the tree.
  loaded.keep = true;
  // The references are needed here only for setting up the core; StartCommandRecognition fetches
  // them again and repeats InitCore with them.
  m_set->ReleaseReferences();
  m_tree_loaded = 1;
  m_prepared = 1;
  SetThreadPriority(0);
  ApplyThreadPriority();
  ReadLogSettings(m_dictation.GetName());
  // Sent last, when m_prepared is set and the log settings are read, because clients may take 100
  // percent as the sign that they can go on.
  SendProgress(100);
  return 1;
}

void CQxCommandRecognizerManager::InitCore(const CQxAcousticalReferences* references) {
  const CQxUserLexicon* words = m_set->GetGrammarWordLexicon();
  // Init takes the references as non-const, hence the cast. Begin and silence ids come from the
  // grammar word lexicon, the same one whose ids the tree holds.
  m_core->Init(m_tree, const_cast<CQxAcousticalReferences&>(*references), *m_set->GetGrammarHandler(),
               *m_set->GetSymbolInventory(), 0xFFFF, words->GetArtificialBegin(), words->GetSilenceID(),
               words->GetNoID());
}

uint32_t CQxCommandRecognizerManager::Release(uint32_t full) {
  if (m_prepared) {
    // Saving must come before Unload, which gives up the set that holds the command lexicon.
    SaveCommandWords();
    m_set->Unload();
    m_command_words_unsaved = false;
  }
  // Without full the tree stays in memory, but m_prepared is cleared either way, so a new
  // preparation is needed before the next start.
  if (full) {
    m_tree.Clear();
    m_tree_loaded = 0;
  }
  m_prepared = 0;
  return 1;
}

// ---- grammars ----

void CQxCommandRecognizerManager::SaveCommandWords() {
  // If the lexicon cannot be acquired or the saving release fails, the mark stays set and the next
  // call tries again.
  if (!m_command_words_unsaved || m_set->AcquireCommandLexicon() == nullptr) return;
  m_command_words_unsaved = !m_set->ReleaseCommandLexicon(1);
}

uint32_t CQxCommandRecognizerManager::GetTranscriptions(const CQxUserLexicon& lexicon, const CQxString& spelling,
                                                        CQxPhonemeSequenceList* variants, uint32_t* code) {
  // A word the lexicon knows is never transcribed anew: if its entry is only a placeholder, the
  // request fails with a code of its own. For unknown words the transcription component is asked,
  // and a placeholder from there counts as no transcription. The code is written only on failure.
  const uint16_t known = lexicon.GetCtxEntryID(CQxGrapheme(spelling));
  if (known != NO_ID) {
    lexicon.GetAllPhoneticVariants(known, *variants);
    if (!IsPlaceholder(*variants)) return 1;
    *code = QXRCG_ERR_KNOWN_WORD_UNUSABLE;
    return 0;
  }
  const CQxString language = m_dictation.GetContextSelection().GetLanguageName();
  if (m_transcription == nullptr ||
      !m_transcription->GetPhoneticTranscription(*variants, spelling, language, kQxGrammarTranscriptionSources,
                                                 kQxGrammarTranscriptionMode) ||
      IsPlaceholder(*variants)) {
    *code = QXRCG_ERR_NO_TRANSCRIPTION;
    return 0;
  }
  return 1;
}

// Works in two passes. The first makes sure that the command lexicon has a pronunciation for each
// word of the grammar; the second copies the words into the grammar word lexicon, hands their ids
// to the grammar and adds new ones to the tree. No tree word is added before the first pass has
// succeeded for the whole grammar.
uint32_t CQxCommandRecognizerManager::IntegrateGrammar(CQxGrammarLanguageModel* grammar, uint32_t* code) {
  CQxUserLexicon* words = m_set->GetGrammarWordLexicon();
  if (words == nullptr) {
    grammar->CreateHash();
    return 1;
  }
  CQxUserLexicon* lexicon = m_set->AcquireCommandLexicon();
  if (lexicon == nullptr) {
    *code = QXRCG_ERR_COMMAND_LEXICON;
    return 0;
  }
  bool failed = false, changed = false;
  for (CQxGrammarWordIter it(grammar); it.IsValid(); ++it) {
    CQxPhonemeSequenceList variants;
    // A word that occurs twice in the grammar is already known at its second occurrence, because
    // the first one added it to this lexicon.
    const bool known = lexicon->GetCtxEntryID(CQxGrapheme(it.GetSpelling())) != NO_ID;
    if (!GetTranscriptions(*lexicon, it.GetSpelling(), &variants, code)) {
      failed = true;
      // The loop goes on after a failure, so the other new words still reach the lexicon and need
      // no transcription at the next attempt.
      continue;
    }
    if (!known) {
      uint16_t id = 0;
      if (lexicon->AddEntry(id, CQxGrapheme(it.GetSpelling()), variants, 0) == 0 && id != NO_ID) changed = true;
    }
  }
  // Releasing with 0 does not settle the saving; the mark leaves that to SaveCommandWords. An
  // earlier mark must survive when this grammar changed nothing.
  m_command_words_unsaved = m_command_words_unsaved || changed;
  if (!m_set->ReleaseCommandLexicon(0) || m_set->GetCommandLexicon() == nullptr) {
    *code = QXRCG_ERR_COMMAND_LEXICON;
    return 0;
  }
  if (failed) return 0;
  const CQxUserLexicon* commands = m_set->GetCommandLexicon();
  grammar->SetArtificialBegin(words->GetArtificialBegin());
  bool added = false;
  for (CQxGrammarWordIter it(grammar); it.IsValid(); ++it) {
    const CQxGrapheme spelling(it.GetSpelling());
    const uint16_t present = words->GetCtxEntryID(spelling);
    // Words shared with another grammar, or repeated in this one, take the existing id and are not
    // put into the tree a second time.
    if (present != NO_ID) {
      it.SetID(present);
      continue;
    }
    const uint16_t command_id = commands->GetCtxEntryID(spelling);
    if (command_id == NO_ID) {
      *code = QXRCG_ERR_GRAMMAR_WORD_MISSING;
      return 0;
    }
    CQxPhonemeSequenceList variants;
    commands->GetAllPhoneticVariants(command_id, variants);
    uint16_t id = 0;
    if (words->AddEntry(id, spelling, variants, 0) != 0 || id == NO_ID) {
      *code = QXRCG_ERR_GRAMMAR_WORD_NOT_ADDED;
      return 0;
    }
    it.SetID(id);
    // Each pronunciation variant becomes a tree word of its own under the same id, told apart by
    // its variant number.
    for (unsigned long v = 0; v < variants.Length(); ++v) {
      CQxSymbolList symbols;
      m_set->GetSymbolInventory()->PhonSequ2SymSequ(*variants[static_cast<long>(v)], symbols);
      m_tree.AddWord(id, static_cast<unsigned short>(v), symbols, m_set->GetGrammarHandler()->GetUnigramPenalty(id));
      added = true;
    }
  }
  if (added) {
    // Numbering and smearing cover the whole tree, so they run once after the last word, and not
    // at all when nothing was added.
    m_tree.SetNumbers();
    m_tree.Smear();
  }
  // Comes after the loop because the words receive their ids there.
  grammar->CreateHash();
  return 1;
}

uint32_t CQxCommandRecognizerManager::RemoveGrammarWords(const CQxGrammarIDList& ids) {
  CQxUserLexicon* words = m_set->GetGrammarWordLexicon();
  bool removed = false;
  for (unsigned long i = 0; i < ids.Length(); ++i) {
    const uint16_t id = static_cast<uint16_t>(ids[static_cast<long>(i)]);
    CQxPhonemeSequenceList variants;
    // The variants must be read before the entry is deleted: the tree finds a word by its symbol
    // sequence, which is derived from them just as it was when the word was added.
    words->GetAllPhoneticVariants(id, variants);
    words->DeleteEntry(id);
    for (unsigned long v = 0; v < variants.Length(); ++v) {
      CQxSymbolList symbols;
      m_set->GetSymbolInventory()->PhonSequ2SymSequ(*variants[static_cast<long>(v)], symbols);
      const unsigned long word_id = id;
      if (!m_tree.RemoveWord(word_id, symbols)) return 0;
      removed = true;
    }
  }
  if (removed) {
    m_tree.SetNumbers();
    m_tree.Smear();
  }
  return 1;
}

// ---- running ----

void CQxCommandRecognizerManager::LogLine(const char* what) const {
  if (!m_logs.IsLoggingResult()) return;
  char line[64];
  // The time is padded to at least five digits, so 420 appears as "after flush 00420"; a longer
  // text is cut to the buffer.
  std::snprintf(line, sizeof(line), "%s %.5lu", what, static_cast<unsigned long>(m_audio_time));
  m_logs.WriteResultLogLine(line);
}

uint32_t CQxCommandRecognizerManager::StartCommandRecognition() {
  if (!m_server || !m_engine || !m_core || !m_set || !m_prepared) return 0;
  // Words added by grammars since the last save are written now, before audio is being processed.
  SaveCommandWords();
  const CQxAcousticalReferences* references = m_set->GetReferences();
  if (references == nullptr) return 0;
  m_processor.SetFormat(references->GetFrontEndDescriptor());
  // Needed at each start, since the references used in the preparation were released and are
  // fetched anew.
  InitCore(references);
  m_core->ResetStatistics();
  m_core->StartDict();
  m_no_signal.Reset();
  m_audio_time = 0;
  m_elapsed = 0;
  LogLine("after StartRcg");
  // Comes last, so that the thread finds the core started and the counters at zero.
  StartStopRcgThread(1);
  return 1;
}

// Entries with a kind other than 0 are requests, the rest are audio messages. Of the requests only
// stops and two grammar queries are handled while recognition runs; the queries just read, so they
// cannot change the tree under the search. Others are dropped without a reply.
uint32_t CQxCommandRecognizerManager::OnFifoEntry(uint32_t kind, CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  if (kind != 0) {
    if (id == QXRCG_STOP || id == QXRCG_ABORT || id == QXRCG_STOP_AT_ONCE) {
      ResetThreadPriority();
      StopRecognition();
    } else if (id == QXRCG_GRAMMAR_COMMANDS || id == QXRCG_IS_GRAMMAR_ACTIVE) {
      OnGrammarRequest(message);
    }
    return 1;
  }
  OnAudioStreamMessage(message);
  return 1;
}

void CQxCommandRecognizerManager::SendStreamNotice(unsigned long notice_id) {
  m_replies.SendNotice(notice_id);
}

void CQxCommandRecognizerManager::OnAudioProcessed(unsigned long vectors) {
  m_elapsed += 10 * static_cast<uint32_t>(vectors);
}

void CQxCommandRecognizerManager::OnEndOfUtterance() {
  SendFinalResult(1, 1);
  LogLine("after flush");
}

void CQxCommandRecognizerManager::OnAudioTimeSet() { LogLine("after timestamp"); }

// Sends nothing to the client: it moves what the core has found so far to the end of the utterance
// being collected.
void CQxCommandRecognizerManager::SendIntermediateResult() { m_utterance->ConcatenateDestroy(m_core->GetResult()); }

uint32_t CQxCommandRecognizerManager::FindCommand(CQxString* name, CQxAnnotationList* annotations) {
  const CQxResultWordPath& path = m_utterance->GetBestWordPath();
  CQxGrammarIDList ids;
  for (unsigned long i = 0; i < path.Length(); ++i) {
    const uint16_t id = path[i].GetWordID();
    // Silence and the other special ids are no grammar words.
    if (id >= kQxFirstWordID) ids.Append(id);
  }
  // An utterance of nothing but silence leaves no ids and is no command. GetGrammarIndex takes no
  // ids, so it has to follow directly on the successful Check.
  if (ids.Length() == 0 || !m_set->GetGrammarHandler()->Check(ids, annotations)) return 0;
  m_set->GetGrammarHandler()->GetGrammarIndex(name);
  return 1;
}

// Closes the current utterance. The search must be stopped before its last result is collected,
// and only then can the words be matched against the grammars. The notice starts as "no command"
// and is replaced when FindCommand succeeds; the utterance and the heard words follow in both
// cases, and both are empty if nothing was recognised.
void CQxCommandRecognizerManager::SendFinalResult(uint32_t restart, uint32_t reset_begin) {
  m_core->StopDict_Fr();
  SendIntermediateResult();
  // The utterance goes last, once the graphemizer has written its graphemes.
  CQxMessage notice = QxReply(QXRCG_NO_COMMAND);
  // The result streams word ids only: the words heard follow it spelled, for the client's texts.
  CQxWordList heard;
  if (!m_utterance->IsEmpty()) {
    const CQxResultWordPath& path = m_utterance->GetBestWordPath();
    CQxResultGraphemizer graphemizer(*m_set->GetGrammarLexiconInterface());
    graphemizer.SetGraphemes(m_utterance->GetBestWordPath());
    CQxWordList words;
    graphemizer.CreateWordList(words, path);
    if (m_logs.IsLoggingResult()) m_logs.WriteResultLog(words);
    // The word list runs parallel to the path, so one index serves both; silence and other special
    // ids are left out.
    for (unsigned long i = 0; i < path.Length(); ++i)
      if (path[i].GetWordID() >= kQxFirstWordID) heard.Append(words[i]);
    CQxString name;
    CQxAnnotationList annotations;
    if (FindCommand(&name, &annotations)) notice = QxReply(QXRCG_COMMAND_RECOGNISED, name, annotations);
  }
  notice << *m_utterance << heard;
  SendNotice(notice);
  // The next utterance must start empty, as SendIntermediateResult only ever appends.
  m_utterance = std::make_unique<CQxRecognitionResult>();
  if (reset_begin) m_core->SetArtificialBegin(m_set->GetGrammarWordLexicon()->GetArtificialBegin());
  m_elapsed = 0;
  if (restart) m_core->StartDict();
}

uint32_t CQxCommandRecognizerManager::StopRecognition() {
  // Set even when nothing is running and the call returns 0.
  m_restore_priority = 1;
  if (!m_prepared || !IsRunning()) return 0;
  // Features still held back go to the core before its search is stopped.
  FlushFeatures();
  m_core->StopDict_Fr();
  // As for dictation: the stop flag goes before the running state.
  m_rcg_engine->ClearStopRequested();
  StartStopRcgThread(0);
  m_replies.SendStoppedNotice(m_starter);
  // A focus change that was waiting for the end of recognition is granted only after the stopped
  // notice has gone out.
  if (m_focus_pending) {
    m_replies.GrantFocusChange();
    m_focus_pending = 0;
  }
  m_set->ReleaseReferences();
  // The utterance in progress is dropped.
  m_utterance = std::make_unique<CQxRecognitionResult>();
  return 1;
}
