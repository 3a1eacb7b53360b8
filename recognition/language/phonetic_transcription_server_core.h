// CQxPhoneticTranscriptionServerCore: decides, word by word, where a transcription comes from: the
// background lexicon first (as written, then lower-cased), statistical transcription second (by
// mode), an empty list when neither knows the word. It holds the two source switches and the
// background lexicon's entry geometry. The collector is passed to every operation; the core takes no
// lock (the manager serialises calls). Operations return nonzero for success and keep a last error.
#ifndef RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_SERVER_CORE_H
#define RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_SERVER_CORE_H

#include "recognition/language/phonetic_input_collector.h"

// Which words statistical transcription may take (the background lexicon is asked in every mode):
// 0 words without a capital after the first letter; 1 words, with words of capitals only spelt out
// letter by letter; 2 every word.
enum t_STTMode : unsigned long { STT_MODE_PLAIN = 0, STT_MODE_SPELL_CAPITALS = 1, STT_MODE_ALL = 2 };

class CQxPhoneticTranscriptionServerCore : public CQxObject {
 public:
  // Entry geometry limits: a lexicon's information asking for more is clamped to them.
  static constexpr unsigned long kMaxEntrySize = 256;
  static constexpr unsigned long kMaxEntries = 256;
  CQxString GetObjectType() const override { return "CQxPhoneticTranscriptionServerCore"; }

  // Takes the entry geometry from the library's information (unchanged without a library). The
  // collector's warnings 8004 and 8005 are raised through.
  unsigned long Init(CQxPhoneticInputCollector& collector);
  // The text's words (split at blanks): one word gives its transcriptions; several give one sequence
  // of each word's first transcription joined by silence, or none when a word has none. 8009 when the
  // collector has no language.
  unsigned long GetPhoneticTranscription(CQxPhonemeSequenceList& out, const CQxString& text,
                                         CQxPhoneticInputCollector& collector, unsigned long mode);
  // The transcriptions as phonetic strings.
  unsigned long GetPhonetic(CQxChunkValueList<CQxString>& out, const CQxString& text,
                            CQxPhoneticInputCollector& collector, unsigned long mode);
  unsigned long IsGraphemeTranscribable(unsigned long& out, const CQxString& word, CQxPhoneticInputCollector& collector);
  // out 1 for a valid phonetic string; an invalid one sets 5034 but is no failure.
  unsigned long IsPhoneticValid(unsigned long& out, const CQxString& phonetic, CQxPhoneticInputCollector& collector);

  unsigned long IsSTTEnabled() const { return m_stt_enabled; }
  void EnableSTT(unsigned long value) { m_stt_enabled = value; }
  unsigned long IsLemmoraEnabled() const { return m_lemmora_enabled; }
  void EnableLemmora(unsigned long value) { m_lemmora_enabled = value; }
  unsigned long GetEntrySize() const { return m_entry_size; }
  unsigned long GetMaxEntries() const { return m_max_entries; }
  long GetLastError() const { return m_last_error; }
  void SetLastError(long code) { m_last_error = code; }

  static bool IsAllCapitals(const CQxString& word);
  static bool HasInnerCapital(const CQxString& word);
  // The characters separated by single blanks.
  static CQxString SpellOut(const CQxString& word);

 private:
  unsigned long TranscribeWord(CQxPhonemeSequenceList& out, const CQxString& word, CQxPhoneticInputCollector& collector,
                               unsigned long mode);
  unsigned long AccessLemmora(CQxPhonemeSequenceList& out, const CQxString& word,
                              CQxPhoneticInputCollector& collector);
  unsigned long TranscribeStatistically(CQxPhonemeSequenceList& out, const CQxString& word,
                                        CQxPhoneticInputCollector& collector);

  unsigned long m_stt_enabled = 1;
  unsigned long m_lemmora_enabled = 1;
  unsigned long m_entry_size = 100;
  unsigned long m_max_entries = 100;
  long m_last_error = 0;
};

#endif  // RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_SERVER_CORE_H
