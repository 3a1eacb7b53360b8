/*
 * Manages the adaptation of one dictation's user lexicon: it locks the lexicon in the store, adds
 * words, checks texts against it and saves it. InitAdaptation takes the lock and loads the
 * context's text format data, and CloseAdaptation gives the lock back. Words and texts pass
 * through the text formattor, which splits them, and then through LexiconCheck, which looks in the
 * adaptor and the lexicon interface. Whole-text checks run on a worker thread that uses the same
 * objects and answers by message, so the thread must end before those objects are released. Most
 * failures return 0 and leave a code in the last error.
 */
#include "recognition/language/context_adaptation_manager.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_lexica.h"

#include <windows.h>


namespace {

// One job of a worker thread; the procedure runs it once and frees it.
struct ThreadJob {
  std::function<void()> run;
};

// Owns the job from its first line, so the record is freed even if the job throws.
unsigned long RunJobOnce(void* argument) {
  std::unique_ptr<ThreadJob> job(static_cast<ThreadJob*>(argument));
  job->run();
  return 0;
}

// Together 50 steps of 100 ms give a running job about 5 seconds to finish by itself.
constexpr unsigned long kCloseWaitSteps = 50;
constexpr unsigned long kCloseWaitStepMs = 100;

}  // namespace

CQxContextAdaptationManager::CQxContextAdaptationManager(CQxPersistentDataManager* store,
                                                         CQxPhoneticTranscriptionServerManager* transcription)
    : m_store(store), m_transcription(transcription) {}

// The thread goes first because its job reads the members released below. The text format data is
// unloaded here and not in CloseAdaptation, which keeps it for the next dictation.
CQxContextAdaptationManager::~CQxContextAdaptationManager() {
  EndThread();
  {
    CQxBlockExcluder guard(m_section);
    m_subtree.reset();
  }
  if (m_user_lexicon) {
    m_user_lexicon->AttachTextFormattor(nullptr);
    m_store->Lexica().UnLockUserLexicon(m_dictation.GetContextSelection());
  }
  if (m_inventory) m_store->LanguageData().UnLoadPhonemeInventory(m_inventory_language);
  m_adaptor.reset();
  m_lexicon_interface.reset();
  if (m_text_format) m_store->LanguageData().UnLoadTextFormatData(m_dictation.GetContextSelection().GetContextName());
}

// Success leaves m_initialized at 0, so the lexicon is locked but the word methods still answer
// QXAD_NOT_INITIALIZED. A finished thread is cleared away here, while a running one makes the call
// fail with QXAD_BUSY before anything is locked.
unsigned long CQxContextAdaptationManager::InitAdaptation(const CQxRecognitionDictation& dictation) {
  m_last_error = 0;
  if (m_initialized) return SetLastError(QXAD_ALREADY_INITIALIZED), 0;
  if (m_thread) {
    if (m_thread->IsAlive()) return SetLastError(QXAD_BUSY), 0;
    m_thread.reset();
  }
  const CQxContextSelection& selection = dictation.GetContextSelection();
  CQxUserLexicon* lexicon = m_store->Lexica().LockUserLexicon(selection);
  if (!lexicon) return SetLastError(QXAD_USER_LEXICON_LOCK), 0;
  m_user_lexicon = lexicon;
  m_adaptor.reset();
  m_lexicon_interface = std::make_unique<CQxLexiconInterface>(m_user_lexicon);
  const CQxString& old_context = m_dictation.GetContextSelection().GetContextName();
  // A dictation in the same context reuses the loaded data and formattor. If a context has no text
  // format data the formattor stays null, so the next call tries to load again.
  if (!m_formattor || selection.GetContextName() != old_context) {
    if (m_text_format) {
      m_store->LanguageData().UnLoadTextFormatData(old_context);
      m_text_format = nullptr;
    }
    m_formattor.reset();
    m_text_format = m_store->LanguageData().LoadTextFormatData(selection.GetContextName());
    if (m_text_format) m_formattor = std::make_unique<CQxTextFormattor>(m_text_format, nullptr);
  }
  // Attached while the manager holds the lexicon only: the data may be unloaded once it is closed.
  if (m_text_format) m_user_lexicon->AttachTextFormattor(const_cast<CQxTextFormatData*>(m_text_format));
  // Overwritten only now, since the old context name was still needed to unload the former text
  // format data.
  m_dictation = dictation;
  return 1;
}

// The manager counts as closed even when unlocking fails and 0 is returned. Calling it again
// without a locked lexicon succeeds and does nothing to the store.
unsigned long CQxContextAdaptationManager::CloseAdaptation() {
  EndThread();
  {
    // Left by a reorganisation that was stopped before it could release it.
    CQxBlockExcluder guard(m_section);
    m_subtree.reset();
  }
  m_initialized = 0;
  if (m_inventory) {
    m_store->LanguageData().UnLoadPhonemeInventory(m_inventory_language);
    m_inventory = nullptr;
  }
  // The interface was built on the user lexicon, so both objects go before the lexicon is
  // unlocked.
  m_adaptor.reset();
  m_lexicon_interface.reset();
  if (!m_user_lexicon) return 1;
  m_user_lexicon->AttachTextFormattor(nullptr);
  // Cleared before the unlock, so that a failed unlock is not tried again by a second close or by
  // the destructor.
  m_user_lexicon = nullptr;
  try {
    if (!m_store->Lexica().UnLockUserLexicon(m_dictation.GetContextSelection())) {
      return SetLastError(m_store->GetError(0)), 0;
    }
  } catch (CQxException& e) {
    return SetLastError(e.GetErrorCode()), 0;
  }
  return 1;
}

// Ignores whether the close succeeded and claims the reload in either case. Without an adaptation
// it does nothing.
void CQxContextAdaptationManager::DiscardAdaptation() {
  if (!m_initialized) return;
  const CQxContextSelection selection = m_dictation.GetContextSelection();
  // Nothing modified: the close's save writes nothing.
  m_modified = 0;
  CloseAdaptation();
  GetLastError();
  m_store->Lexica().ClaimReloadUserLexicon(selection);
}

// AdaptWord reports success as 0. Only a successful word sets m_modified, which SaveContext needs
// before it writes anything.
unsigned long CQxContextAdaptationManager::AddWordToLex(const CQxString& word,
                                                        const CQxPhonemeSequenceList& transcriptions) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  uint16_t id = 0;
  if (m_adaptor->AdaptWord(CQxGrapheme(word), transcriptions, id) != 0) return SetLastError(QXAD_ENTRY_REFUSED), 0;
  m_modified = 1;
  return 1;
}

// An empty transcription list counts as a failure even if the server reported success. The
// server's own error is cleared and QXAD_NO_TRANSCRIPTION reported in its place.
unsigned long CQxContextAdaptationManager::AddWordToLex(const CQxString& word, unsigned long flags) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  CQxPhonemeSequenceList transcriptions;
  const CQxString& language = m_dictation.GetContextSelection().GetLanguageName();
  if (!m_transcription ||
      !m_transcription->GetPhoneticTranscription(transcriptions, word, language, flags, STT_MODE_ALL) ||
      transcriptions.Length() == 0) {
    if (m_transcription) m_transcription->SetLastError(0);
    return SetLastError(QXAD_NO_TRANSCRIPTION), 0;
  }
  return AddWordToLex(word, transcriptions);
}

// On return the list holds only the words that could not be added; known and newly added ones are
// gone. From one known, one addable and one refused word just the refused one remains, and the
// result is still 1, so callers must look at the list.
unsigned long CQxContextAdaptationManager::AddWordListToLex(CQxWordList& words, unsigned long flag) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  const unsigned long source_flags = flag ? 1 : 3;
  CQxWordList rest;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    const CQxString& spelling = words[i].GetSpelling();
    if (LexiconCheck(spelling) != 0) continue;
    if (AddWordToLex(spelling, source_flags)) continue;
    rest.Append(words[i]);
  }
  // Each refused word has left an error behind, but refusals are reported through the list and not
  // as a failure of the call.
  m_last_error = 0;
  words = rest;
  return 1;
}

// The rest holds pieces made by the split, not the caller's original words. It is cleared only
// after a successful split, so a failed call leaves it as it was.
unsigned long CQxContextAdaptationManager::AddTextToLex(const CQxWordList& text, CQxWordList& rest) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  CQxWordList split;
  if (!GetTextFormattor().Split(text, &split, *m_lexicon_interface)) return SetLastError(QXAD_TEXT_SPLIT), 0;
  rest.Clear();
  for (unsigned long i = 0; i < split.Length(); ++i) {
    const CQxString& spelling = split[i].GetSpelling();
    if (LexiconCheck(spelling) != 0) continue;
    if (AddWordToLex(spelling, 3)) continue;
    rest.Append(split[i]);
  }
  m_last_error = 0;
  return 1;
}

// The error is reset first so that a result of 0 can be told apart: with no error the word is
// unknown, otherwise the check could not be made.
unsigned long CQxContextAdaptationManager::IsGraphemeInLex(const CQxString& word) {
  m_last_error = 0;
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  return LexiconCheck(word) != 0 ? 1 : 0;
}

unsigned long CQxContextAdaptationManager::IsTextInLex(const CQxString& text) {
  m_last_error = 0;
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  // The whole text is tried first, because an entry may itself consist of several words that the
  // split would take apart.
  if (LexiconCheck(text) != 0) return 1;
  CQxWordList split;
  if (!GetTextFormattor().Split(QxWordListFromText(text), &split, *m_lexicon_interface)) {
    return SetLastError(QXAD_TEXT_SPLIT), 0;
  }
  // Without this test a text that splits into nothing would pass the loop and count as known.
  if (split.Length() == 0) return 0;
  for (unsigned long i = 0; i < split.Length(); ++i) {
    if (!(split[i].GetFlags() & QXTF_LEXICON_WORD)) return 0;
  }
  return 1;
}

unsigned long CQxContextAdaptationManager::IsWholeTextInLex(const CQxWordList& text) {
  return StartWholeTextCheck(text, false);
}

unsigned long CQxContextAdaptationManager::IsWholeTextInLexPreAdaptation(const CQxWordList& text) {
  return StartWholeTextCheck(text, true);
}

// A result of 1 means only that the thread has started; the answer comes through Send. The job
// captures its own copy of the text, so the caller's list may go, but it uses the manager through
// a bare pointer.
unsigned long CQxContextAdaptationManager::StartWholeTextCheck(const CQxWordList& text, bool pre_adaptation) {
  m_last_error = 0;
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  return StartThread([this, text, pre_adaptation] { WholeTextChecked(text, pre_adaptation); });
}

// Runs on the worker thread. The sources list runs parallel to the split and gives, for each
// piece, the index of the client word it came from.
void CQxContextAdaptationManager::WholeTextChecked(const CQxWordList& text, bool pre_adaptation) {
  CQxWordList split;
  std::vector<unsigned long> sources;
  unsigned long split_ok = 0;
  try {
    split_ok = GetTextFormattor().Split(text, &split, *m_lexicon_interface, &sources);
  } catch (CQxException&) {
  }
  if (!split_ok) {
    SetLastError(QXAD_TEXT_SPLIT);
    ReplyDiagnostics(kQxAdDiagGeneral, 0);
    return;
  }
  // Each client word that holds an unknown part, once, in order.
  CQxWordList unknown;
  for (unsigned long i = 0; i < split.Length();) {
    // A stopped check ends without any reply. The request is seen only between words, so a stop
    // that arrives during the split waits until the split is done.
    if (CQxThread::IsStopRequested()) return;
    bool known = (split[i].GetFlags() & QXTF_LEXICON_WORD) != 0;
    // Before adaptation a word also passes if its lower-case form is in the lexicon, as with
    // "House" when only "house" is an entry.
    if (!known && pre_adaptation) {
      CQxString lower = split[i].GetSpelling();
      lower.toLower();
      known = m_lexicon_interface->GetCtxEntryID(CQxGrapheme(lower)) != 0;
    }
    if (known) {
      ++i;
      continue;
    }
    // Skips the remaining pieces of the same client word, so it is reported once. With sources 0,
    // 0, 1, 1, 2 and an unknown piece at 2, word 1 is appended and the loop goes on at 4.
    const unsigned long source = sources[i];
    unknown.Append(text[source]);
    unsigned long next = i + 1;
    while (next < split.Length() && sources[next] == source) ++next;
    i = next;
  }
  Send(QxReply(kQxAdWholeTextInLexChecked, unknown));
}

// Works on the caller's thread and reports split pieces, where the threaded check reports client
// words. Unknown pieces are appended to what the list already holds, and a piece that occurs twice
// is listed twice.
unsigned long CQxContextAdaptationManager::IsWholeTextInLexTokenize(const CQxWordList& text, CQxWordList& unknown,
                                                                    CQxWordList& words) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  CQxWordList split;
  if (!GetTextFormattor().Split(text, &split, *m_lexicon_interface)) return SetLastError(QXAD_TEXT_SPLIT), 0;
  words = split;
  for (unsigned long i = 0; i < split.Length(); ++i) {
    if (!(split[i].GetFlags() & QXTF_LEXICON_WORD)) unknown.Append(split[i]);
  }
  return 1;
}

// A mode other than 0 tokenizes with the format strings and reports success in any case. Mode 0
// splits with the help of the lexicon, ignores the format strings and can fail.
unsigned long CQxContextAdaptationManager::TokenizeText(CQxWordList& words, const CQxWordList& text, unsigned long mode,
                                                        const CQxFormatStrings& format_strings) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  if (mode != 0) {
    GetTextFormattor().Tokenize(text, format_strings, &words);
    return 1;
  }
  if (!GetTextFormattor().Split(text, &words, *m_lexicon_interface)) return SetLastError(QXAD_TEXT_SPLIT), 0;
  return 1;
}

unsigned long CQxContextAdaptationManager::GetCharacterSets(CQxString& regular, CQxString& irregular) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  const CQxLexiconParameters& parameters = m_lexicon_interface->GetLexiconParameters();
  regular = parameters.GetRegularCharacters();
  irregular = parameters.GetIrregularCharacters();
  return 1;
}

// Succeeds without writing if nothing was modified. After a failed save m_modified stays set, so a
// later call tries again.
unsigned long CQxContextAdaptationManager::SaveContext() {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  if (m_user_lexicon && m_modified && !m_store->Lexica().SaveUserLexicon(m_dictation.GetContextSelection())) {
    return SetLastError(m_store->GetError(0)), 0;
  }
  m_modified = 0;
  return 1;
}

// Stopping the thread also closes the adaptation, so the word methods refuse to work afterwards.
unsigned long CQxContextAdaptationManager::AbortThread() {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  {
    // The reorganisation thread sees the subtree gone at its next step and ends without a word.
    CQxBlockExcluder guard(m_section);
    if (m_subtree) {
      std::unique_ptr<CQxContextSubtree> subtree = std::move(m_subtree);
      unsigned long code = 0;
      try {
        subtree->Release();
      } catch (CQxException& e) {
        code = e.GetErrorCode();
      }
      // Locked again before the release error is looked at, so m_user_lexicon is renewed even if
      // Release threw.
      m_user_lexicon = m_store->Lexica().LockUserLexicon(m_dictation.GetContextSelection());
      if (code != 0) return SetLastError(code), 0;
    }
  }
  // The section has been left by now: waiting for the thread while holding it could block for good
  // if the job needs the section to reach its end.
  if (!IsThreadRunning()) return SetLastError(QXAD_NO_THREAD), 0;
  StopThread();
  return CloseAdaptation();
}

// Loads the inventory on first use. A failed load is not remembered, so each further call tries
// again and throws if it fails once more.
const CQxPhonemeInventory& CQxContextAdaptationManager::GetPhonemeInventory() {
  if (!m_inventory) {
    const CQxString& language = m_dictation.GetContextSelection().GetLanguageName();
    try {
      m_inventory = m_store->LanguageData().LoadPhonemeInventory(language);
    } catch (CQxException&) {
      m_inventory = nullptr;
    }
    // Kept apart from the dictation so that the unload names the language that was loaded.
    if (m_inventory) m_inventory_language = language;
  }
  if (!m_inventory) {
    throw CQxSeriousException(QXAD_NO_PHONEME_INVENTORY, "GetPhonemeInventory", "CQxContextAdaptationManager", "", "");
  }
  return *m_inventory;
}

// The formattor is missing when the context had no text format data. The exception then reaches
// the caller of the synchronous methods, while the threaded check answers with a diagnostic.
const CQxTextFormattor& CQxContextAdaptationManager::GetTextFormattor() const {
  if (!m_formattor) {
    throw CQxSeriousException(QXAD_NO_TEXT_FORMAT, "GetTextFormattor", "CQxContextAdaptationManager", "", "");
  }
  return *m_formattor;
}

// Needs the lexicon interface that InitAdaptation creates. If the store has no short-term lexicon
// for this dictation, an empty one is put there and then fetched in the same way as an existing
// one.
unsigned long CQxContextAdaptationManager::AttachShortTermLexicon() {
  const CQxContextSelection& selection = m_dictation.GetContextSelection();
  const CQxString& name = m_dictation.GetName();
  CQxShortTermLexicon* lexicon = m_store->Lexica().BlockShortTermLexicon(selection, name);
  if (!lexicon) {
    auto fresh = std::make_unique<CQxShortTermLexicon>();
    if (m_store->Lexica().SetShortTermLexicon(fresh.get(), selection, name)) {
      // The store owns the new lexicon only once it has accepted it; if it refuses, the unique_ptr
      // frees it.
      fresh.release();
      lexicon = m_store->Lexica().BlockShortTermLexicon(selection, name);
    }
  }
  if (!lexicon) return SetLastError(QXAD_ST_LEXICON), 0;
  m_lexicon_interface->AttachSTLexicon(lexicon);
  return 1;
}

unsigned long CQxContextAdaptationManager::StartThread(std::function<void()> job) {
  auto record = std::make_unique<ThreadJob>();
  record->run = std::move(job);
  try {
    m_thread = std::make_unique<CQxThread>(RunJobOnce, record.get(), 1);
  } catch (CQxException& e) {
    return SetLastError(e.GetErrorCode()), 0;
  }
  // The running job frees the record itself, so it is given up only after the thread has been
  // created. If creation throws, the record is still owned here and is freed on return.
  record.release();
  return 1;
}

// Lets a job finish by itself for a limited time and only then asks it to stop.
void CQxContextAdaptationManager::EndThread() {
  if (!m_thread) return;
  for (unsigned long step = 0; step < kCloseWaitSteps && m_thread->IsAlive(); ++step) Sleep(kCloseWaitStepMs);
  StopThread();
}

// If Stop reports failure the wait has no time limit, so the caller blocks until the job reaches
// its next check for a stop request.
void CQxContextAdaptationManager::StopThread() {
  if (!m_thread) return;
  // The thread uses the manager's lexicon interface and formattor: they may go only after it has
  // ended, which it does at its next step once asked to stop.
  if (m_thread->IsAlive() && !m_thread->Stop()) m_thread->WaitForTermination(kQxInfinite);
  m_thread.reset();
}

// Returns 0 for a spelling that neither the adaptor nor the lexicon interface knows. The adaptor
// must exist, so callers test m_initialized first.
uint16_t CQxContextAdaptationManager::LexiconCheck(const CQxString& spelling) const {
  const CQxGrapheme grapheme(spelling);
  const uint16_t id = m_adaptor->LexiconCheck(grapheme);
  return id != 0 ? id : m_lexicon_interface->GetCtxEntryID(grapheme);
}

// An unknown spelling gets the adaptor's gap id in place of 0.
uint16_t CQxContextAdaptationManager::WordID(const CQxString& spelling) const {
  uint16_t id = LexiconCheck(spelling);
  return id != 0 ? id : m_adaptor->GetGapID();
}

// Without a receiver the message is dropped silently. Replies of the whole-text check are sent on
// the worker thread, so the receiver must cope with being called there.
void CQxContextAdaptationManager::Send(const CQxMessage& reply) {
  if (m_send) m_send(reply);
}

void CQxContextAdaptationManager::Reply(unsigned long id) { Send(QxReply(id)); }

// A code of 0 stands for the last error: WholeTextChecked sets QXAD_TEXT_SPLIT, passes 0, and that
// code goes into the reply.
void CQxContextAdaptationManager::ReplyDiagnostics(unsigned long id, unsigned long code) {
  if (code == 0) code = GetLastError();
  Send(QxErrorReply(id, code));
}
