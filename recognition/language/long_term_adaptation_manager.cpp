/*
 * Adapts a stored user language model to a text and lets callers query and edit the user lexicon.
 * InitAdaptation must succeed first; the query and edit methods check for that and return 1, or 0
 * after recording a code with SetLastError. Adaptation itself runs on a thread started by AdaptLM,
 * and its outcome arrives as a reply, not as a return value. Successful edits set m_modified, and
 * CloseAdaptation ends the thread before it saves anything.
 */
#include "recognition/language/long_term_adaptation_manager.h"

#include <cmath>

#include "recognition/language/phoneme_strings.h"
#include "recognition/lexica/grapheme_lex_iter.h"
#include "recognition/store/stored_language_data.h"

CQxLongTermAdaptationManager::~CQxLongTermAdaptationManager() {
  if (m_initialized) {
    // Switches off the save in CloseAdaptation, so destroying an open manager ends the thread and
    // closes without writing the context.
    m_automatic_save = 0;
    CloseAdaptation();
  }
}

unsigned long CQxLongTermAdaptationManager::InitAdaptation(const CQxRecognitionDictation& dictation) {
  if (!CQxContextAdaptationManager::InitAdaptation(dictation)) return 0;
  // This adaptor has no user model; AdaptUserModel takes only the gap and begin ids from it and
  // builds a second adaptor for the real work.
  m_adaptor = std::make_unique<CQxBatchAdaptor>(*m_lexicon_interface, static_cast<CQxUserLanguageModel*>(nullptr));
  m_initialized = 1;
  return 1;
}

unsigned long CQxLongTermAdaptationManager::CloseAdaptation() {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  // The thread must end first, since AdaptUserModel uses the members that are saved and closed
  // below. If the save fails, the base class is not closed.
  EndThread();
  if (m_automatic_save && !SaveContext()) return 0;
  return CQxContextAdaptationManager::CloseAdaptation();
}

unsigned long CQxLongTermAdaptationManager::AdaptLM(const CQxWordList& words, unsigned long prepend,
                                                    unsigned long lower_case) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  // The words are captured by value because the thread can outlive this call and the caller's
  // list.
  return StartThread([this, words, prepend, lower_case] { AdaptUserModel(words, prepend, lower_case); });
}

// Runs on the adaptation thread: splits the words, maps them to ids, adapts the user model and
// saves it. It ends with one reply for success or failure, or silently if a stop was requested.
void CQxLongTermAdaptationManager::AdaptUserModel(const CQxWordList& words, unsigned long prepend,
                                                  unsigned long lower_case) {
  // Answered unless the thread was asked to stop.
  auto fail = [this](unsigned long code) {
    if (CQxThread::IsStopRequested()) return;
    SetLastError(code);
    ReplyDiagnostics(kQxAdDiagAdaptLM, 0);
  };
  try {
    CQxWordIdList ids(0, static_cast<unsigned long>(std::trunc(words.Length() * 1.3)));
    CQxWordList split;
    if (!GetTextFormattor().Split(words, &split, *m_lexicon_interface)) return fail(QXAD_TEXT_SPLIT);
    for (unsigned long i = 0; i < split.Length(); ++i) {
      if (i % 1024 == 0 && CQxThread::IsStopRequested()) return;
      const CQxString& spelling = split[i].GetSpelling();
      // Lexicon words are looked up as spelled. Other words are looked up in lower case if
      // lower_case is set; otherwise each becomes the gap id, which keeps its place in the
      // sequence.
      if (split[i].GetFlags() & QXTF_LEXICON_WORD) {
        ids.Append(WordID(spelling));
      } else if (lower_case) {
        CQxString lower = spelling;
        ids.Append(WordID(lower.toLower()));
      } else {
        ids.Append(m_adaptor->GetGapID());
      }
    }
    if (prepend) {
      // The cast relies on InitAdaptation having put a CQxBatchAdaptor into m_adaptor.
      const unsigned short begin = static_cast<CQxBatchAdaptor&>(*m_adaptor).GetArtificialBegin();
      ids.Insert(&begin, 1, 0);
    }
    // Last chance to stop before the stored model is opened.
    if (CQxThread::IsStopRequested()) return;
    CQxUserLmPtr model(m_dictation.GetContextSelection(), m_store);
    CQxBatchAdaptor adaptor(*m_lexicon_interface, &model.Get());
    if (adaptor.AdaptLanguageModel(ids) != 0) return fail(QXAD_LM_ADAPTATION);
    // A stopped adaptation leaves the stored model as it was.
    if (CQxThread::IsStopRequested()) return;
    m_modified = 1;
    model.Save();
    Reply(kQxAdLMAdapted);
  } catch (CQxException& e) {
    // Exceptions from the lexicon, store or model take the same path as the other failures, so
    // they too stay unanswered after a stop request.
    fail(e.GetErrorCode());
  }
}

// Common entry check of the word-based methods. A result of 0 means failure with the error already
// recorded, so callers just return 0; any other result also tells them that m_user_lexicon is not
// null.
uint16_t CQxLongTermAdaptationManager::EntryID(const CQxString& word) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  uint16_t id = m_user_lexicon->GetCtxEntryID(CQxGrapheme(word));
  if (id == 0) SetLastError(QXAD_UNKNOWN_WORD);
  return id;
}

// The output arguments stay untouched when the word is unknown.
unsigned long CQxLongTermAdaptationManager::WordInfo(const CQxString& word, CQxPhonemeSequenceList& transcriptions,
                                                     uint16_t& class_id, uint32_t& grammar_flag, uint32_t& date) {
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  m_user_lexicon->GetAllPhoneticVariants(id, transcriptions);
  class_id = m_user_lexicon->GetClassID(id);
  grammar_flag = m_user_lexicon->GetGrammarFlag(id);
  date = m_user_lexicon->GetDate(id);
  return 1;
}

unsigned long CQxLongTermAdaptationManager::LexInfo(uint32_t& words, uint32_t& free_ids, uint32_t& max_words) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  words = m_user_lexicon->GetNumberWords();
  free_ids = m_user_lexicon->GetNumberFreeIDs();
  max_words = m_user_lexicon->GetMaxNumberWords();
  return 1;
}

unsigned long CQxLongTermAdaptationManager::ClassInfo(CQxChunkScalarValueList<uint16_t>& class_ids) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  m_user_lexicon->GetAllClassIDs(class_ids);
  return 1;
}

// The entry keeps its id and only its spelling changes. Result 1006 is reported as an existing
// spelling, every other nonzero result as a general failure.
unsigned long CQxLongTermAdaptationManager::ChangeGrapheme(const CQxString& old_spelling,
                                                           const CQxString& new_spelling) {
  uint16_t id = EntryID(old_spelling);
  if (id == 0) return 0;
  int32_t result = m_user_lexicon->ChangeGrapheme(id, CQxGrapheme(new_spelling));
  // The assignment doubles as the return value 1, so only a successful change marks the lexicon as
  // modified. The other edit methods use the same form.
  if (result == 0) return m_modified = 1;
  return SetLastError(result == 1006 ? QXAD_SPELLING_EXISTS : QXAD_SPELLING_NOT_CHANGED), 0;
}

unsigned long CQxLongTermAdaptationManager::DeleteWord(const CQxString& word) {
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  // The entry is only marked here, whereas ChangeWord removes its entry at once with DeleteEntry.
  if (m_user_lexicon->MarkForDeletion(id) != 0) return SetLastError(QXAD_NOT_MARKED), 0;
  return m_modified = 1;
}

unsigned long CQxLongTermAdaptationManager::ChangeVariant(const CQxString& word, uint16_t variant,
                                                          const CQxPhonemeSequence& transcription) {
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  if (m_user_lexicon->ChangePhoneticTranscription(id, variant, transcription) != 0) {
    return SetLastError(QXAD_TRANSCRIPTION_NOT_CHANGED), 0;
  }
  return m_modified = 1;
}

unsigned long CQxLongTermAdaptationManager::AddPhonetic(const CQxString& word,
                                                        const CQxPhonemeSequenceList& transcriptions) {
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  if (m_user_lexicon->AddPhoneticTranscription(id, transcriptions) != 0) {
    return SetLastError(QXAD_TRANSCRIPTION_NOT_CHANGED), 0;
  }
  return m_modified = 1;
}

unsigned long CQxLongTermAdaptationManager::DeleteVariant(const CQxString& word, uint16_t variant) {
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  if (m_user_lexicon->DeletePhoneticTranscription(id, variant) != 0) return SetLastError(QXAD_VARIANT_NOT_DELETED), 0;
  return m_modified = 1;
}

// Finds the variant number for a transcription, the number that ChangeVariant and DeleteVariant
// expect.
unsigned long CQxLongTermAdaptationManager::GetVariantID(const CQxString& word, const CQxPhonemeSequence& transcription,
                                                         uint16_t& variant) {
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  if (!m_user_lexicon->GetPhoneticVariantID(variant, id, transcription)) return SetLastError(QXAD_NOT_A_VARIANT), 0;
  return 1;
}

unsigned long CQxLongTermAdaptationManager::SetGrammarFlag(const CQxString& word, uint32_t value) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  // This call takes the spelling instead of an id, so EntryID is not used and any refusal,
  // whatever its cause, is reported as QXAD_GRAMMAR_FLAG.
  if (!m_user_lexicon->SetGrammarFlag(CQxGrapheme(word), value)) return SetLastError(QXAD_GRAMMAR_FLAG), 0;
  return m_modified = 1;
}

// Changes the flags while the context's text format data is locked, then saves and unlocks that
// data. The pointer from the lock is only tested for null.
unsigned long CQxLongTermAdaptationManager::SetFlags(const CQxString& word, uint32_t flags) {
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  const CQxString& context = m_dictation.GetContextSelection().GetContextName();
  CQxTextFormatData* data = m_store->LanguageData().LockTextFormatData(context);
  if (!data) return SetLastError(m_store->GetError(0)), 0;
  m_user_lexicon->SetFlags(id, flags);
  const unsigned long saved = m_store->LanguageData().SaveTextFormatData(context);
  // The save error is fetched before unlocking, because the unlock works on the same store and
  // could replace it. The unlock runs whether or not the save succeeded, and a save error takes
  // precedence over an unlock error.
  const unsigned long code = saved ? 0 : m_store->GetError(0);
  const unsigned long unlocked = m_store->LanguageData().UnLockTextFormatData(context);
  if (!saved) return SetLastError(code), 0;
  if (!unlocked) return SetLastError(m_store->GetError(0)), 0;
  return m_modified = 1;
}

unsigned long CQxLongTermAdaptationManager::GetFlags(const CQxString& word, uint32_t& flags) {
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  flags = m_user_lexicon->GetFlags(id);
  return 1;
}

unsigned long CQxLongTermAdaptationManager::AddWordClassEntry(uint16_t class_id, const CQxString& name,
                                                              uint32_t editable) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  if (m_user_lexicon->AddWordClassEntry(class_id, name, editable) != 0) return SetLastError(QXAD_WORD_CLASS), 0;
  return m_modified = 1;
}

unsigned long CQxLongTermAdaptationManager::DeleteWordClassEntry(uint16_t class_id) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  if (m_user_lexicon->DeleteWordClassEntry(class_id) != 0) return SetLastError(QXAD_WORD_CLASS), 0;
  return m_modified = 1;
}

unsigned long CQxLongTermAdaptationManager::GetWordClassInfo(uint16_t class_id, CQxString& name, uint32_t& editable) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  if (m_user_lexicon->GetWordClassInfo(class_id, name, editable) != 0) return SetLastError(QXAD_WORD_CLASS), 0;
  return 1;
}

// Appends to strings and stops at the first sequence that cannot be converted, leaving the earlier
// ones in the list; EntryOf therefore passes a local record.
bool CQxLongTermAdaptationManager::ToStrings(const CQxPhonemeSequenceList& transcriptions,
                                             CQxChunkValueList<CQxString>* strings) {
  const CQxPhonemeInventory& inventory = GetPhonemeInventory();
  for (unsigned long i = 0; i < transcriptions.Length(); ++i) {
    CQxString text;
    if (!QxPhonSequ2String(inventory, *transcriptions.Get(i), &text)) return false;
    strings->Append(text);
  }
  return true;
}

// Expects a valid id and a non-null user lexicon, both checked by the callers. The spelling is the
// caller's, not read back from the lexicon, and entry is assigned only once every field is filled.
unsigned long CQxLongTermAdaptationManager::EntryOf(uint16_t id, const CQxString& spelling, CQxLexiconEntry& entry) {
  CQxPhonemeSequenceList transcriptions;
  m_user_lexicon->GetAllPhoneticVariants(id, transcriptions);
  CQxLexiconEntry filled;
  filled.spelling = spelling;
  if (!ToStrings(transcriptions, &filled.phonetics)) return SetLastError(QXAD_TRANSCRIPTION_TO_STRING), 0;
  filled.format_flags = m_user_lexicon->GetFlags(id);
  filled.class_id = m_user_lexicon->GetClassID(id);
  filled.date = m_user_lexicon->GetDate(id);
  entry = filled;
  return 1;
}

unsigned long CQxLongTermAdaptationManager::LexEntryInfo(const CQxString& word, CQxLexiconEntry& entry) {
  m_last_error = 0;
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  return EntryOf(id, word, entry);
}

unsigned long CQxLongTermAdaptationManager::TextInfo(const CQxWordList& words, std::vector<CQxLexiconEntry>& entries) {
  // Cleared so that a code found after the call comes from this call, not an earlier one.
  m_last_error = 0;
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  CQxWordList split;
  if (!GetTextFormattor().Split(words, &split, *m_lexicon_interface)) return SetLastError(QXAD_TEXT_SPLIT), 0;
  for (unsigned long i = 0; i < split.Length(); ++i) {
    // Two filters apply: the splitter must have flagged the word as a lexicon word, and the user
    // lexicon must hold it. Skipped words are no error. Entries are appended in text order, so a
    // word that occurs twice yields two entries.
    if (!(split[i].GetFlags() & QXTF_LEXICON_WORD)) continue;
    const uint16_t id = m_user_lexicon->GetCtxEntryID(CQxGrapheme(split[i].GetSpelling()));
    if (id == 0) continue;
    CQxLexiconEntry entry;
    if (!EntryOf(id, split[i].GetSpelling(), entry)) return 0;
    entries.push_back(entry);
  }
  return 1;
}

// Collects every match into m_query and hands the caller a copy. The records are a snapshot, so
// later lexicon edits do not show in them.
unsigned long CQxLongTermAdaptationManager::StartQuery(const CQxChunkValueList<CQxString>& prefixes,
                                                       std::vector<QueryWord>& words) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  m_query.clear();
  // The loop runs while !it is true, so operator! here signals that an entry is available.
  for (CQxGraphemeLexIter it(*m_user_lexicon, prefixes); !it; ++it) {
    const uint16_t id = (*it).GetCtxEntryID();
    QueryWord word;
    word.spelling = CQxString(m_user_lexicon->GetGrapheme(id).Text());
    m_user_lexicon->GetAllPhoneticVariants(id, word.transcriptions);
    word.format_flags = m_user_lexicon->GetFlags(id);
    word.date = m_user_lexicon->GetDate(id);
    word.class_id = m_user_lexicon->GetClassID(id);
    word.grammar_flag = m_user_lexicon->GetGrammarFlag(id);
    m_query.push_back(word);
  }
  m_query_started = true;
  // The whole result has already gone out through words, so the position starts at the end and a
  // following NextWord returns 1 with found = 0.
  m_query_position = m_query.size();
  words = m_query;
  return 1;
}

// A return of 0 means an error; the end of the list is a success with found = 0 and word
// unchanged. Only the snapshot is read, so the user lexicon is not checked.
unsigned long CQxLongTermAdaptationManager::NextWord(unsigned long& found, QueryWord& word) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  if (!m_query_started) return SetLastError(QXAD_NO_QUERY), 0;
  found = 0;
  if (m_query_position >= m_query.size()) return 1;
  word = m_query[m_query_position++];
  found = 1;
  return 1;
}

unsigned long CQxLongTermAdaptationManager::AddLexiconEntry(const CQxLexiconEntry& entry) {
  if (!m_initialized || !m_user_lexicon) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  CQxPhonemeSequenceList transcriptions;
  // Converted before the lexicon is touched, so a bad phonetic string adds nothing.
  if (!QxStringList2PhonSequList(GetPhonemeInventory(), entry.phonetics, &transcriptions)) {
    return SetLastError(QXAD_BAD_PHONETIC_STRING), 0;
  }
  uint16_t id = 0;
  if (m_user_lexicon->AddEntry(id, CQxGrapheme(entry.spelling), transcriptions, entry.class_id) != 0) {
    return SetLastError(QXAD_ENTRY_REFUSED), 0;
  }
  // Set before the flags are written, because the entry is already in the lexicon even if SetFlags
  // then fails. Flags of 0 are not written at all.
  m_modified = 1;
  return entry.format_flags != 0 ? SetFlags(entry.spelling, entry.format_flags) : 1;
}

// Replaces an entry under the same id by deleting it and adding the new one. The new
// transcriptions are converted first, so a bad string returns while the old entry is still in
// place.
unsigned long CQxLongTermAdaptationManager::ChangeWord(const CQxString& word, const CQxLexiconEntry& entry) {
  uint16_t id = EntryID(word);
  if (id == 0) return 0;
  CQxPhonemeSequenceList transcriptions;
  if (!QxStringList2PhonSequList(GetPhonemeInventory(), entry.phonetics, &transcriptions)) {
    return SetLastError(QXAD_BAD_PHONETIC_STRING), 0;
  }
  // What the old word was, to put it back when the new entry is refused.
  CQxPhonemeSequenceList old_transcriptions;
  m_user_lexicon->GetAllPhoneticVariants(id, old_transcriptions);
  const uint16_t old_class = m_user_lexicon->GetClassID(id);
  const uint32_t old_flags = m_user_lexicon->GetFlags(id);
  const uint32_t old_grammar = m_user_lexicon->GetGrammarFlag(id);
  // Everything needed to restore the word must be read before this call; the id then has to be
  // free for AddEntryWithID.
  m_user_lexicon->DeleteEntry(id);
  if (m_user_lexicon->AddEntryWithID(id, CQxGrapheme(entry.spelling), transcriptions, entry.class_id) != 0) {
    // The old word goes back under its old id, and its flags are set only if that succeeded. The
    // call still returns 0, because the requested change was not made.
    if (m_user_lexicon->AddEntryWithID(id, CQxGrapheme(word), old_transcriptions, old_class) == 0) {
      m_user_lexicon->SetFlags(id, old_flags);
      m_user_lexicon->SetGrammarFlag(id, old_grammar);
    }
    return SetLastError(QXAD_ENTRY_REFUSED), 0;
  }
  m_modified = 1;
  // The flags are set through the new spelling, since the old one may no longer lead to an entry.
  return entry.format_flags != 0 ? SetFlags(entry.spelling, entry.format_flags) : 1;
}
