/*
 * Carries out client requests for dictation, word-list and phoneme recognition on live audio or a
 * sound file. PrepareDictation loads one mode's resource set, the search tree and the formatter; a
 * start then initialises the core and switches recognition on, which fails without a preparation.
 * Vectors from the audio stream or from sound file steps go to the search, and the core's word
 * paths pass through the graphemizer and the formatter before they are sent as results. The tree,
 * the core and the current set are shared by these steps, so words added during an utterance wait
 * in m_pending_words until it ends.
 */
#include "recognition/recognizers/dictation_recognizer_manager.h"

#include <windows.h>

#include <sstream>

#include "recognition/core/result_graphemizer.h"
#include "recognition/core/search_settings.h"
#include "recognition/features/feature_vector.h"
#include "recognition/managers/resource_set_settings.h"

namespace {

// PrepareDictation keeps this text to tell whether a repeated word-list request names the same
// words.
std::string StreamForm(const CQxWordList& words) {
  std::ostringstream out;
  out << words;
  return out.str();
}

// The absolute, normalised form of path ("." and ".." resolved); empty when there is none.
std::string FullPath(const CQxString& path) {
  char buffer[MAX_PATH * 2];
  const DWORD length = GetFullPathNameA(path.GetText(), sizeof(buffer), buffer, nullptr);
  // When the buffer is too small, GetFullPathNameA returns the size it needs and no usable path,
  // so such a length counts as failure just as 0 does. The call does not check that the file
  // exists.
  if (length == 0 || length >= sizeof(buffer)) return std::string();
  return std::string(buffer, length);
}

}  // namespace

// Without a binding nothing was set up. A running recognition stops first, because its final
// result still needs the set that Release unloads. The tree is cleared separately when nothing is
// prepared, since an earlier Release(0) leaves it filled.
CQxDictationRecognizerManager::~CQxDictationRecognizerManager() {
  if (m_binding == nullptr) return;
  if (IsRunning()) StopRecognition();
  if (m_prepared)
    Release(1);
  else
    m_tree.Clear();
}

// Each set is filed under the number of its mode. The sets and the engine stay in the binding and
// the destructor still uses them, so the binding must outlive this object.
void CQxDictationRecognizerManager::Bind(CQxRecognizerBinding* binding, uint32_t statistics) {
  m_binding = binding;
  m_replies = binding->GetDictationReplies();
  m_rcg_engine = binding->GetEngine();
  CQxRecognizerManager::Bind(binding->GetDictationServer(), binding, binding->GetCore(), statistics);
  m_sets[kDictation] = &binding->GetDictationSet();
  m_sets[kWordList] = &binding->GetWordListSet();
  m_sets[kPhonemes] = &binding->GetPhonemeSet();
}

// ---- requests ----

void CQxDictationRecognizerManager::Reply(unsigned long notice_id) { m_replies.SendNotice(notice_id); }

void CQxDictationRecognizerManager::Reply(const CQxMessage& notice) { m_replies.SendNoticeMessage(notice); }

// Each case takes its fields from the body in the order the client wrote them, then answers with a
// notice or an error carrying the request's id. A CQxException on the way becomes an error reply
// as well. Unknown ids get no answer.
void CQxDictationRecognizerManager::OnMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  try {
    switch (id) {
      case QXRCG_PREPARE: {
        CQxRecognitionDictation dictation;
        unsigned long mode = 0;
        message >> dictation >> mode;
        // Refused before m_mode changes, because the mode also selects the entry of m_sets. A word
        // list is read from the body in word-list mode alone; the other modes pass an empty one.
        if (mode > kPhonemes) return m_replies.SendRecognizerError(id, QXRCG_ERR_COMMAND_FAILURE);
        CQxWordList words;
        if (mode == kWordList) message >> words;
        m_mode = mode;
        uint32_t code = 0;
        if (!PrepareDictation(dictation, &code, words)) return m_replies.SendRecognizerError(id, code);
        // The sender becomes the preparer only after a successful preparation; MayChange is asked
        // before a release or a new audio connection.
        SetPreparer(message.Sender());
        return Reply(QxReply(QXRCG_PREPARED, m_dictation));
      }
      case QXRCG_RELEASE: {
        if (!MayChange(message)) return m_replies.SendRecognizerError(id, QXRCG_ERR_NOT_ALLOWED);
        unsigned long full = 0;
        message >> full;
        Release(full);
        ClearPreparer();
        return Reply(QXRCG_RELEASED);
      }
      case QXRCG_START:
      case QXRCG_START_AFTER_WORD:
        return OnStartRequest(message);
      case QXRCG_STOP:
      case QXRCG_ABORT:
      case QXRCG_STOP_AT_ONCE:
        // This only answers. A recognition on live audio is stopped in OnFifoEntry, which takes
        // the stop from the queue in its turn with the audio.
        return m_replies.SendStoppedNotice(m_starter);
      case QXRCG_UNREGISTER:
        if (m_server->UnregisterServer()) return Reply(QXRCG_UNREGISTERED);
        return m_replies.SendRecognizerError(id, QXRCG_ERR_UNREGISTER);
      case QXRCG_FLUSH_QUEUE:
        m_rcg_engine->FlushFifo();
        Reply(QXRCG_QUEUE_FLUSHED);
        return m_rcg_engine->ClearStopRequested();
      case QXRCG_CONNECT_AUDIO: {
        if (!MayChange(message)) return m_replies.SendRecognizerError(id, QXRCG_ERR_NOT_ALLOWED);
        CQxString channel;
        unsigned long remote = 0;
        message >> channel >> remote;
        if (!m_rcg_engine->ConnectAudioSource(channel, remote))
          return m_replies.SendRecognizerError(id, QXRCG_ERR_AUDIO_CONNECTION);
        return Reply(QxReply(QXRCG_AUDIO_CONNECTED, channel));
      }
      case QXRCG_ADD_WORD: {
        CQxString spelling;
        message >> spelling;
        if (!AddWordToRecognition(spelling)) return m_replies.SendRecognizerError(id, QXRCG_ERR_ADD_WORD);
        return Reply(QxReply(QXRCG_WORD_ADDED, spelling));
      }
      case QXRCG_PREVIEWS: {
        unsigned long value = 0;
        message >> value;
        // Only 1 switches previews on; any other value switches them off, and the notice returns
        // the value as it was sent.
        if (value == 1) EnablePreviews(); else DisablePreviews();
        return m_replies.SendNotice(QXRCG_PREVIEWS_SET, value);
      }
      case QXRCG_UPDATE_INTERVAL: {
        unsigned long value = 0;
        message >> value;
        SetUpdateTime(value);
        return m_replies.SendNotice(QXRCG_UPDATE_INTERVAL_SET, value);
      }
      case QXRCG_FIFO_NOTICES: {
        unsigned long value = 0;
        message >> value;
        if (value == 1) m_rcg_engine->EnableFifoNotices(); else m_rcg_engine->DisableFifoNotices();
        return m_replies.SendNotice(QXRCG_FIFO_NOTICES_SET, value);
      }
      case QXRCG_THREAD_PRIORITY: {
        unsigned long value = 0;
        message >> value;
        SetThreadPriority(value);
        return Reply(QXRCG_THREAD_PRIORITY_SET);
      }
      default:
        return;
    }
  } catch (const CQxException& e) {
    // A body that does not hold what the request needs.
    m_replies.SendRecognizerError(id, e.GetErrorCode());
  }
}

// Accepts a file only if it exists and lies below the sound file folder of the user in
// m_dictation. Both paths are normalised before the comparison, so ".." parts are resolved first,
// and letter case is ignored.
uint32_t CQxDictationRecognizerManager::CheckSoundFile(const CQxString& path) const {
  if (!CQxFileSystemFile(CQxFileName(path)).IsOnDisk()) return QXRCG_ERR_NO_SOUND_FILE;
  const CQxString folder_text = m_binding->GetSoundFileFolder(m_dictation.GetUser().GetName());
  if (folder_text.Length() == 0) return QXRCG_ERR_NOT_ALLOWED;
  std::string folder = FullPath(folder_text), file = FullPath(path);
  if (folder.empty() || file.empty()) return QXRCG_ERR_NOT_ALLOWED;
  if (folder.back() != '\\') folder += '\\';
  if (file.size() <= folder.size() ||
      CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, file.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                     static_cast<int>(folder.size())) != CSTR_EQUAL)
    return QXRCG_ERR_NOT_ALLOWED;
  return QXRCG_OK;
}

// Reads an optional context word and an optional sound file, then starts. Both the refusal of a
// file and the normal end clear the engine's overflow mark.
void CQxDictationRecognizerManager::OnStartRequest(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  CQxWord word;
  unsigned long start_of_sentence = 0, time = 0;
  if (id == QXRCG_START_AFTER_WORD) message >> word >> start_of_sentence >> time;
  CQxFileName file;
  unsigned long file_time = 0;
  // Whatever remains after the word fields is the sound file, so this must be asked after they are
  // taken; otherwise a start after a word would always seem to name a file.
  const bool from_file = message.Remaining() > 0;
  if (from_file) {
    message >> file >> file_time;
    if (const uint32_t refused = CheckSoundFile(file.GetOSString())) {
      m_rcg_engine->ClearOverflowNotified();
      return m_replies.SendRecognizerError(id, refused);
    }
  }
  const uint32_t started = id == QXRCG_START
                               ? StartDictation(from_file, file.GetOSString(), file_time)
                               : StartDictationAfterWord(word, start_of_sentence, time, from_file,
                                                         file.GetOSString(), file_time);
  if (started) {
    m_rcg_engine->SignalDataAvailable();
    // Remembered because the stopped notice is later addressed to this client.
    m_starter = message.Sender();
    Reply(QXRCG_STARTED);
    if (from_file) Reply(QXRCG_BUSY);
  } else {
    m_replies.SendRecognizerError(id, QXRCG_ERR_START_FAILED);
  }
  m_rcg_engine->ClearOverflowNotified();
}

// ---- preparation ----

uint32_t CQxDictationRecognizerManager::PrepareDictation(const CQxRecognitionDictation& dictation, uint32_t* code,
                                                         const CQxWordList& words) {
  const std::string word_form = m_mode == kWordList ? StreamForm(words) : std::string();
  // The repeat is judged by the mode that would be used, so a request for dictation while phonemes
  // are recognised instead keeps the phoneme set it loaded.
  const uint32_t mode = ModeToUse(m_mode);
  if (m_prepared && m_dictation == dictation && m_prepared_mode == mode && m_prepared_words == word_form) {
    // OnMessage has put the requested mode into m_mode, so the mode really used is restored here.
    // The sentence start is set again because a start after a word may have changed it in the
    // formatter.
    m_mode = mode;
    m_formatter->AssumeStartOfSentence(m_mode != kWordList);
    m_binding->SendProgress(100);
    return 1;
  }
  // This also clears the tree and m_tree_loaded. A tree is therefore reused only when an earlier
  // Release(0) kept it and the dictation and mode are unchanged.
  if (m_prepared) Release(1);
  *code = QXRCG_OK;
  m_binding->SendProgress(0);
  const bool changed = m_dictation != dictation;
  if (changed) m_dictation = dictation;
  const CQxContextSelection selection = m_dictation.GetContextSelection();
  const CQxString language = selection.GetLanguageName();
  m_binding->SendProgress(5);
  m_mode = mode;
  // A tree built for another mode's set is not this one's.
  const uint32_t full_load = changed || !m_tree_loaded || m_tree_mode != m_mode;
  // Set() depends on m_mode, so it is asked only once the mode is final.
  CQxRecognitionResourceSet* set = Set();
  *code = set->Load(m_dictation.GetName(), m_dictation.GetUser(), selection, words, m_tree, full_load);
  if (*code != QXRCG_OK) {
    // The tree may be incomplete after a failed load, so the next preparation must load it in
    // full.
    m_tree_loaded = 0;
    return 0;
  }
  // Whatever fails from here on, a code or an exception, must not leave this user's data loaded
  // for the next preparation.
  struct UnloadUnlessKept {
    CQxDictationRecognizerManager* manager;
    CQxRecognitionResourceSet* set;
    bool keep = false;
    ~UnloadUnlessKept() {
      if (keep) return;
      set->Unload();
      manager->m_formatter.reset();
      manager->m_tree.Clear();
      manager->m_tree_loaded = 0;
    }
  } loaded{this, set};
  m_formatter = std::make_unique<CQxResultFormattor>(set->GetTextFormatData());
  m_formatter->AssumeStartOfSentence(m_mode != kWordList);
  InstallParameters(language, *set->GetParameters());
  m_tree_loaded = 1;
  m_tree_mode = m_mode;
  const CQxAcousticalReferences* references = set->GetReferences();
  if (references == nullptr) {
    *code = QXRCG_REFERENCES;
    return 0;
  }
  InitCore(references);
  loaded.keep = true;
  // The references were needed only to initialise the core; StartRecognition asks the set for them
  // again.
  set->ReleaseReferences();
  m_loaded_set = set;
  m_prepared_mode = m_mode;
  m_prepared_words = word_form;
  m_prepared = 1;
  // A new preparation puts the priority back to 0, so a client that wants another one must ask for
  // it after preparing. A repeated preparation that returns early leaves it alone.
  SetThreadPriority(0);
  ApplyThreadPriority();
  ReadLogSettings(m_dictation.GetName());
  m_binding->SendProgress(100);
  return 1;
}

// Only a dictation request can be redirected: a non-zero setting turns it into phoneme
// recognition. The setting is read at each preparation, so a change takes effect with the next
// one.
uint32_t CQxDictationRecognizerManager::ModeToUse(uint32_t requested) const {
  if (requested != kDictation) return requested;
  CQxRecognitionServerKey key;
  unsigned long use_phoneme = 0;
  key.Read(kQxUsePhonemeValue, 0xFFFFFFFFul, &use_phoneme);
  return use_phoneme != 0 ? kPhonemes : kDictation;
}

// Runs at preparation, at each start and after words have joined the tree. Since Init resets
// search settings, those that depend on the mode are applied after it each time.
void CQxDictationRecognizerManager::InitCore(const CQxAcousticalReferences* references) {
  CQxRecognitionResourceSet* set = Set();
  CQxUserLexicon* lexicon = Lexicon();
  // The core reads the references; it takes them by the library's non-const signature.
  m_core->Init(m_tree, const_cast<CQxAcousticalReferences&>(*references), *set->GetLanguageModelInterface(),
               *set->GetSymbolInventory(), 0xFFFF, lexicon->GetArtificialBegin(), lexicon->GetSilenceID(),
               lexicon->GetNoID());
  // Word-list mode is the last step that decides the search's settings (search_settings.h).
  if (m_mode == kWordList) {
    m_core->SetDynamicThresholdMode();
    const unsigned long pruning = m_binding->GetWordListSet().GetPruningFactor();
    if (QxWordListSetsBeam(pruning)) m_core->SetPruningThreshold(static_cast<long>(pruning));
  } else {
    m_core->ResetDynamicThresholdMode();
  }
  // Init leaves phoneme recognition off, also for a start in phoneme mode.
  if (m_mode == kPhonemes)
    m_core->SetPhonemRecognitionMode();
  else
    m_core->ResetPhonemRecognitionMode();
}

// With full 0 the tree and its loaded mark survive, which spares the next preparation of the same
// dictation and mode a full load. Words still waiting to join are dropped in either case, since
// their entry ids belong to the unloaded lexicon.
uint32_t CQxDictationRecognizerManager::Release(uint32_t full) {
  // The set that was loaded, whatever mode a later request asked for.
  if (m_prepared && m_loaded_set) m_loaded_set->Unload();
  m_loaded_set = nullptr;
  m_formatter.reset();
  m_pending_words.clear();
  if (full) {
    m_tree.Clear();
    m_tree_loaded = 0;
  }
  m_prepared = 0;
  return 1;
}

// ---- starting ----

uint32_t CQxDictationRecognizerManager::StartDictation(uint32_t from_file, const CQxString& file,
                                                       uint32_t start_time) {
  if (!m_server || !m_engine || !m_core || !m_prepared || !Set()) return 0;
  // An earlier start after a word may have left that word as the language model's artificial
  // begin, so it is reset before each plain start.
  Set()->GetLanguageModelInterface()->ResetArtificialBegin();
  m_core->SetArtificialBegin(Lexicon()->GetArtificialBegin());
  return StartRecognition(from_file, file, start_time);
}

uint32_t CQxDictationRecognizerManager::StartDictationAfterWord(const CQxWord& word, uint32_t start_of_sentence,
                                                                uint32_t time, uint32_t from_file,
                                                                const CQxString& file, uint32_t file_time) {
  if (!m_server || !m_engine || !m_core || !m_prepared || !Set()) return 0;
  if (m_formatter) m_formatter->AssumeStartOfSentence(start_of_sentence);
  // A word the lexicon does not know gives NO_ID, and recognition then begins as in
  // StartDictation, without the word as context.
  const uint16_t entry = Lexicon()->GetCtxEntryID(CQxGrapheme(word.GetSpelling()));
  if (entry != NO_ID) {
    Set()->GetLanguageModelInterface()->UseAsArtificialBegin(entry);
    m_core->SetArtificialBegin(entry);
  } else {
    Set()->GetLanguageModelInterface()->ResetArtificialBegin();
    m_core->SetArtificialBegin(Lexicon()->GetArtificialBegin());
  }
  // The two times add up to the audio time at the start: 4000 and 500 begin the count at 4500.
  return StartRecognition(from_file, file, time + file_time);
}

uint32_t CQxDictationRecognizerManager::StartRecognition(uint32_t from_file, const CQxString& file,
                                                         uint32_t audio_time) {
  // A successful start keeps the references taken until StopRecognition releases them; the failure
  // path for a sound file has to release them itself.
  const CQxAcousticalReferences* references = Set()->GetReferences();
  if (references == nullptr) return 0;
  m_processor.SetFormat(references->GetFrontEndDescriptor());
  InitCore(references);
  m_core->ResetStatistics();
  if (from_file) {
    try {
      m_sound_file = std::make_unique<CQxTheSoundFile>(file, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
      m_calculator = std::make_unique<CQxTheFeatureCalculator>(m_sound_file.get(), references->GetFrontEndDescriptor(),
                                                               kQxSoundFileBufferMs);
    } catch (const CQxException&) {
      // The calculator holds a plain pointer to the sound file, so it must go first.
      m_calculator.reset();
      m_sound_file.reset();
      Set()->ReleaseReferences();
      return 0;
    }
    m_sound_file_backlog = m_calculator->GetFeatureCount();
    m_sound_file_stop = 0;
    m_reading_sound_file = 1;
    // The backlog counts vectors of 10 ms, so a tenth of it is in tenths of a second: 1234
    // vectors, or 12.34 s, are reported as 123.
    m_rcg_engine->NotifyProgress(m_sound_file_backlog / 10);
    ApplyThreadPriority();
  }
  m_core->StartDict();
  m_audio_time = audio_time;
  m_elapsed = 0;
  // Recognition is switched on last, when the core, the source and the counters are ready.
  StartStopRcgThread(1);
  return 1;
}

// ---- running ----

uint32_t CQxDictationRecognizerManager::OnFifoEntry(uint32_t kind, CQxMessage& message) {
  // While a sound file is read, queue entries are consumed without effect; ProcessSoundFileStep
  // looks at m_sound_file_stop instead. Otherwise a non-zero kind is a request, of which only
  // stops and added words act here, and kind 0 is audio.
  if (IsReadingSoundFile()) return 1;
  const unsigned long id = message.GetFunctionID();
  if (kind != 0) {
    if (id == QXRCG_STOP || id == QXRCG_ABORT || id == QXRCG_STOP_AT_ONCE) {
      ResetThreadPriority();
      StopRecognition();
    } else if (id == QXRCG_ADD_WORD) {
      OnMessage(message);
    }
    return 1;
  }
  OnAudioStreamMessage(message);
  return 1;
}

// Restarts the search at once, so the next utterance needs no new start request.
void CQxDictationRecognizerManager::OnEndOfUtterance() { SendFinalResult(1, 0); }

// Each vector is 10 ms. With an interval of 500, calls with 30 and 25 vectors count 300 and then
// 550, which sends a result; the count restarts at 0 and the extra 50 are not carried over.
void CQxDictationRecognizerManager::OnAudioProcessed(unsigned long vectors) {
  m_elapsed += 10 * static_cast<uint32_t>(vectors);
  if (m_elapsed < GetUpdateTime()) return;
  SendIntermediateResult();
  if (m_previews) SendPreview();
  m_elapsed = 0;
}

// Shows the current best path without logging it or touching the statistics. An empty path sends
// nothing.
void CQxDictationRecognizerManager::SendPreview() {
  CQxResultWordPath& path = m_core->GetPreview();
  if (path.Length() == 0) return;
  CQxWordList raw, formatted;
  CQxResultGraphemizer(*Set()->GetLexiconInterface()).CreateWordList(raw, path);
  m_formatter->FormatWordList(&formatted, raw);
  Reply(QxReply(QXRCG_PREVIEW, formatted));
}

void CQxDictationRecognizerManager::SendResult(const CQxRecognitionResult& result, const CQxWordList& words) {
  CQxRecognizerStatistics statistics;
  m_core->GetStatistics(statistics);
  m_logs.WriteResultLog(words);
  Reply(QxReply(QXRCG_RESULT, result, words, statistics));
  // Each result thus carries the statistics gathered since the one before it.
  m_core->ResetStatistics();
}

// The graphemes are set on the path before the raw word list is made from it. The formatter may
// return an empty result, which is not sent.
void CQxDictationRecognizerManager::SendIntermediateResult() {
  CQxRecognitionResult* result = m_core->GetResult();
  if (result == nullptr || result->IsEmpty()) return;
  const CQxResultGraphemizer graphemizer(*Set()->GetLexiconInterface());
  graphemizer.SetGraphemes(result->GetBestWordPath());
  CQxWordList raw;
  graphemizer.CreateWordList(raw, result->GetBestWordPath());
  CQxRecognitionResult formatted;
  CQxWordList words;
  m_formatter->FormatResult(&formatted, &words, *result, raw);
  if (!formatted.IsEmpty()) SendResult(formatted, words);
}

void CQxDictationRecognizerManager::SendStreamNotice(unsigned long notice_id) { Reply(notice_id); }

// The order matters: the search stops, its remaining words are sent, and then the formatter gives
// up what it still holds. Pending words join the tree between StopDict_Fr and StartDict, while no
// search runs through it.
void CQxDictationRecognizerManager::SendFinalResult(uint32_t restart, uint32_t) {
  m_core->StopDict_Fr();
  SendIntermediateResult();
  CQxRecognitionResult formatted;
  CQxWordList words;
  m_formatter->EndOfUtterance(&formatted, &words);
  if (!formatted.IsEmpty()) SendResult(formatted, words);
  m_elapsed = 0;
  AddPendingWords();
  if (restart) m_core->StartDict();
}

// Gives the search at most kQxSoundFileStepVectors vectors and returns 1 while there may be more,
// 0 once it has stopped. A stop request is noticed between steps, not within one.
uint32_t CQxDictationRecognizerManager::ProcessSoundFileStep() {
  if (m_sound_file_stop) {
    ResetThreadPriority();
    StopRecognition();
    return 0;
  }
  CQxVectorTpl<float> feature(m_calculator->GetFeatureDescriptor().GetDimension());
  unsigned long taken = 0;
  while (taken < kQxSoundFileStepVectors && m_calculator->GetNextFeature(&feature)) {
    QxFeatureVector packed;
    QxPackFeature(feature, &packed);
    GiveVector(packed);
    ++taken;
  }
  const uint32_t backlog = m_sound_file_backlog;
  // The backlog is unsigned, so it is held at 0: 50 taken from a backlog of 30 would otherwise
  // wrap to a huge number.
  m_sound_file_backlog = taken > backlog ? 0 : backlog - static_cast<uint32_t>(taken);
  // The end shows only when a step takes nothing. A short last step is still counted as audio, and
  // the following one stops the recognition.
  if (taken == 0) {
    m_rcg_engine->NotifyProgress(0);
    ResetThreadPriority();
    StopRecognition();
    return 0;
  }
  m_rcg_engine->NotifyProgress(m_sound_file_backlog / 10);
  OnAudioProcessed(taken);
  return 1;
}

// Ends a recognition in a fixed order: remaining audio is searched, the running state goes, the
// final result is sent, the sound file is closed and the starter is told. A pending focus change
// is granted only after that. The references are released even when nothing is prepared.
uint32_t CQxDictationRecognizerManager::StopRecognition() {
  if (m_prepared) {
    if (IsRunning()) {
      if (IsReadingSoundFile())
        SearchToLastVector();
      else
        FlushFeatures();
    }
    // A stop asked for once the recognition no longer runs is the next recognition's: the flag is
    // cleared before the running state goes.
    m_rcg_engine->ClearStopRequested();
    StartStopRcgThread(0);
    SendFinalResult(0, 0);
    if (IsReadingSoundFile()) {
      m_calculator.reset();
      m_sound_file.reset();
      m_reading_sound_file = 0;
      Reply(QXRCG_SOURCE_STOPPED);
    }
    m_replies.SendStoppedNotice(m_starter);
    if (m_focus_pending) {
      m_replies.GrantFocusChange();
      m_focus_pending = 0;
    }
  }
  if (Set()) Set()->ReleaseReferences();
  return 0;
}

uint32_t CQxDictationRecognizerManager::AddWordToRecognition(const CQxString& spelling) {
  if (!m_prepared) return 0;
  uint16_t entry = 0;
  // A non-zero answer means the lexicon gave no entry, so a word must already be in it to be
  // added. A return of 1 during an utterance means only that the word is waiting.
  if (Set()->GetLexiconInterface()->GetContextEntryID(CQxGrapheme(spelling), entry) != 0) return 0;
  m_pending_words.push_back(entry);
  // The search runs through the tree in place: while an utterance runs, its words join at its end.
  if (IsRunning()) return 1;
  return AddPendingWords();
}

// Adds every phonetic variant of each waiting word to the tree under its variant number, all with
// the word's unigram penalty. Must not run while the search uses the tree; an empty list succeeds
// at once.
uint32_t CQxDictationRecognizerManager::AddPendingWords() {
  if (m_pending_words.empty()) return 1;
  CQxLexiconInterface* lexicon = Set()->GetLexiconInterface();
  CQxRecSymInventory* symbols = Set()->GetSymbolInventory();
  CQxLanguageModelInterface* model = Set()->GetLanguageModelInterface();
  for (const uint16_t entry : m_pending_words) {
    CQxPhonemeSequenceList variants;
    lexicon->GetAllPhoneticVariants(entry, variants);
    for (unsigned long v = 0; v < variants.Length(); ++v) {
      CQxSymbolList sequence;
      symbols->PhonSequ2SymSequ(*variants[static_cast<long>(v)], sequence);
      m_tree.AddWordAndSmear(entry, static_cast<unsigned short>(v), sequence, model->GetUnigramPenalty(entry));
    }
  }
  m_pending_words.clear();
  // The tree is renumbered once, after all words are in, and the core is then initialised again
  // because it has to work on the changed tree.
  m_tree.SetNumbers();
  const CQxAcousticalReferences* references = Set()->GetReferences();
  if (references == nullptr) return 0;
  InitCore(references);
  Set()->ReleaseReferences();
  return 1;
}
