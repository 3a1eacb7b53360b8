// CQxLongTermAdaptationManager: the long-term adaptation of a context: the user language model
// learns from texts on a worker thread, the user lexicon is edited entry by entry (the lexicon
// editor's back end), and the lexicon with all its models is reorganised on a worker thread
// (long_term_reorganization.cpp). Edits set the modified flag; closing saves the lexicon while
// automatic save is on. Word lookups fail with 5014 for unknown spellings.
#ifndef RECOGNITION_LANGUAGE_LONG_TERM_ADAPTATION_MANAGER_H
#define RECOGNITION_LANGUAGE_LONG_TERM_ADAPTATION_MANAGER_H

#include "recognition/language/context_adaptation_manager.h"
#include "recognition/language/lexicon_entries.h"

class CQxLongTermAdaptationManager : public CQxContextAdaptationManager {
 public:
  using CQxContextAdaptationManager::CQxContextAdaptationManager;
  explicit CQxLongTermAdaptationManager(CQxPersistentDataManager* store)
      : CQxContextAdaptationManager(store, nullptr) {}
  ~CQxLongTermAdaptationManager() override;
  CQxString GetObjectType() const override { return "CQxLongTermAdaptationManager"; }

  unsigned long InitAdaptation(const CQxRecognitionDictation& dictation) override;
  // Waits for a thread (5 s, then stops it); saves first while automatic save is on (a failed save
  // leaves the manager open).
  unsigned long CloseAdaptation() override;
  // Starts the thread that counts the text into the context's user model, saves it and answers 6,
  // or (51, code): 5024, 5009, 5013, the store's code. prepend puts the artificial sentence begin
  // first; lower_case looks unknown words up lower-cased too.
  unsigned long AdaptLM(const CQxWordList& words, unsigned long prepend, unsigned long lower_case) override;

  // One word of a query, copied out of the lexicon: the query outlives the lock on the lexicon.
  struct QueryWord {
    CQxString spelling;
    CQxPhonemeSequenceList transcriptions;
    uint32_t format_flags = 0, date = 0;
    uint16_t class_id = 0;
    uint32_t grammar_flag = 0;
  };

  // Lexicon editing. Transcriptions become phonetic strings through the language's phoneme
  // inventory (5035 when one does not convert) and back (5034).
  unsigned long LexEntryInfo(const CQxString& word, CQxLexiconEntry& entry);
  // The entries of the text's known words.
  unsigned long TextInfo(const CQxWordList& words, std::vector<CQxLexiconEntry>& entries);
  // The words whose spellings begin with one of the prefixes, in the lexicon's order. The query is
  // kept for NextWord, standing after its last word.
  unsigned long StartQuery(const CQxChunkValueList<CQxString>& prefixes, std::vector<QueryWord>& words);
  // found 0 at the end of the query; 5016 without a query.
  unsigned long NextWord(unsigned long& found, QueryWord& word);
  unsigned long AddLexiconEntry(const CQxLexiconEntry& entry);
  // Replaces the word by the entry under the same id; a refused entry leaves the old word in place.
  unsigned long ChangeWord(const CQxString& word, const CQxLexiconEntry& entry);
  // Phonetic strings of the transcriptions; false when one does not convert.
  bool ToStrings(const CQxPhonemeSequenceList& transcriptions, CQxChunkValueList<CQxString>* strings);
  unsigned long WordInfo(const CQxString& word, CQxPhonemeSequenceList& transcriptions, uint16_t& class_id,
                         uint32_t& grammar_flag, uint32_t& date);
  unsigned long LexInfo(uint32_t& words, uint32_t& free_ids, uint32_t& max_words);
  unsigned long ClassInfo(CQxChunkScalarValueList<uint16_t>& class_ids);
  unsigned long ChangeGrapheme(const CQxString& old_spelling, const CQxString& new_spelling);
  unsigned long DeleteWord(const CQxString& word);
  unsigned long ChangeVariant(const CQxString& word, uint16_t variant, const CQxPhonemeSequence& transcription);
  unsigned long AddPhonetic(const CQxString& word, const CQxPhonemeSequenceList& transcriptions);
  unsigned long DeleteVariant(const CQxString& word, uint16_t variant);
  unsigned long GetVariantID(const CQxString& word, const CQxPhonemeSequence& transcription, uint16_t& variant);
  unsigned long SetGrammarFlag(const CQxString& word, uint32_t value);
  // Keeps the context's text-format data in step (locked, saved, unlocked in the store).
  unsigned long SetFlags(const CQxString& word, uint32_t flags);
  unsigned long GetFlags(const CQxString& word, uint32_t& flags);
  unsigned long AddWordClassEntry(uint16_t class_id, const CQxString& name, uint32_t editable);
  unsigned long DeleteWordClassEntry(uint16_t class_id);
  unsigned long GetWordClassInfo(uint16_t class_id, CQxString& name, uint32_t& editable);
  unsigned long SwitchAutomaticSave(unsigned long value) {
    m_automatic_save = value;
    return 1;
  }

  // Reorganisation (long_term_reorganization.cpp): gives up the user lexicon, locks the context's
  // lexicon and models and starts the thread, which answers 40 or (70, code) and reports progress.
  unsigned long Reorganize();
  unsigned long ReorganizationProgress(CQxProgress& progress);
  void OnRegistrationProgress(unsigned long percent);
  unsigned long IsReorganizationUseful(unsigned long& useful);

 private:
  // The id of the spelling in the user lexicon; 0 with 5014 (or 5002 when closed).
  uint16_t EntryID(const CQxString& word);
  // The entry of a known id.
  unsigned long EntryOf(uint16_t id, const CQxString& spelling, CQxLexiconEntry& entry);

  std::vector<QueryWord> m_query;
  size_t m_query_position = 0;
  bool m_query_started = false;
  void AdaptUserModel(const CQxWordList& words, unsigned long prepend, unsigned long lower_case);
  void Reorganization();
  // Deletes the subtree (under the critical section) unless an abort did already.
  void DropSubtree();
};

#endif  // RECOGNITION_LANGUAGE_LONG_TERM_ADAPTATION_MANAGER_H
