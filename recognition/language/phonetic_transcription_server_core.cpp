/*
 * Finds the pronunciations of a text by asking its sources in a fixed order.
 * GetPhoneticTranscription splits the text and gives each word to TranscribeWord, which tries the
 * background lexicon and then, as the mode permits, the statistical transcriber; GetPhonetic turns
 * the outcome into strings. Init belongs before the lookups, since it sets the buffer geometry
 * that AccessLemmora reads with. Words of capitals may be spelt out, which calls
 * GetPhoneticTranscription again with the lexicon switched off meanwhile.
 */
#include "recognition/language/phonetic_transcription_server_core.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "recognition/language/phoneme_strings.h"
#include "recognition/language/phonetic_transcriber.h"

namespace {

// TranscribeWord catches this and stores the code, so the word counts as failed and not merely as
// unknown.
void Raise(long code) {
  throw CQxWarningException(static_cast<unsigned long>(code), "TranscribeStatistically", kQxTranscriptionCoreClass,
                            "", "");
}

// Runs of blanks count as one separator and those at the ends vanish, so no word is empty. Tabs
// and line ends separate too.
std::vector<CQxString> SplitAtBlanks(const CQxString& text) {
  std::istringstream in(text.str());
  std::vector<CQxString> words;
  for (std::string word; in >> word;) words.emplace_back(word);
  return words;
}

// Switches the background lexicon off for its lifetime.
class LemmoraOff {
 public:
  // Remembers the previous value instead of assuming 1, so a lexicon that was already off stays
  // off afterwards.
  explicit LemmoraOff(CQxPhoneticTranscriptionServerCore* core) : m_core(core), m_saved(core->IsLemmoraEnabled()) {
    core->EnableLemmora(0);
  }
  // Runs on an early return or an exception too, so the switch cannot remain off by accident.
  ~LemmoraOff() { m_core->EnableLemmora(m_saved); }

 private:
  CQxPhoneticTranscriptionServerCore* m_core;
  unsigned long m_saved;
};

// Adds one to the limit: for the entry size, room for the closing zero; for the count, a slot that
// can stay empty. 99 becomes 100, and 300 becomes 301 and is cut to 256. The cut to 0xFFFF comes
// first so that a limit of 0xFFFFFFFF cannot wrap to 0 where unsigned long has 32 bits.
unsigned long Clamped(uint32_t limit, unsigned long max) {
  return std::min<unsigned long>(static_cast<unsigned long>(std::min<uint32_t>(limit, 0xFFFF)) + 1, max);
}

}  // namespace

unsigned long CQxPhoneticTranscriptionServerCore::Init(CQxPhoneticInputCollector& collector) {
  LEMMORAINFO info = {};
  // The current geometry goes in less one because Clamped adds one again: 100 goes in as 99 and,
  // if the collector leaves it alone, comes back as 100.
  info.longestString = static_cast<uint32_t>(m_entry_size - 1);
  info.largestCount = static_cast<uint32_t>(m_max_entries - 1);
  if (!collector.LemmoraGetInfo(info)) {
    m_last_error = collector.GetLastError();
    return 0;
  }
  m_entry_size = Clamped(info.longestString, kMaxEntrySize);
  m_max_entries = Clamped(info.largestCount, kMaxEntries);
  return 1;
}

bool CQxPhoneticTranscriptionServerCore::IsAllCapitals(const CQxString& word) {
  // Only A to Z count, so a digit or an accented capital makes this false. It is true for an empty
  // word, which is why the caller also tests the length.
  return std::all_of(word.str().begin(), word.str().end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool CQxPhoneticTranscriptionServerCore::HasInnerCapital(const CQxString& word) {
  const std::string& text = word.str();
  // The first letter is left out, so "Haus" has no inner capital and "eMail" has one.
  return text.size() > 1 && std::any_of(text.begin() + 1, text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

CQxString CQxPhoneticTranscriptionServerCore::SpellOut(const CQxString& word) {
  std::string spelled;
  for (char c : word.str()) {
    if (!spelled.empty()) spelled += ' ';
    spelled += c;
  }
  return spelled;
}

unsigned long CQxPhoneticTranscriptionServerCore::GetPhoneticTranscription(CQxPhonemeSequenceList& out,
                                                                          const CQxString& text,
                                                                          CQxPhoneticInputCollector& collector,
                                                                          unsigned long mode) {
  if (!collector.IsInitialized()) {
    m_last_error = QXPT_NOT_INITIALISED;
    return 0;
  }
  out.DeleteAllObjects();
  const std::vector<CQxString> words = SplitAtBlanks(text);
  // A text of blanks alone is a success with an empty list.
  if (words.empty()) return 1;
  if (words.size() == 1) return TranscribeWord(out, words[0], collector, mode);
  CQxPhonemeSequence joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    CQxPhonemeSequenceList word;
    // One word without a transcription voids the whole text: out was emptied above and stays so,
    // and the call still succeeds. A word that failed is treated the same way.
    if (!TranscribeWord(word, words[i], collector, mode) || word.Length() == 0) return 1;
    // Silence goes between words only, so three words get two.
    if (i != 0) {
      signed char silence = CQxPhonemeInventory::GetSilencePhonemeID();
      joined.Add(&silence, 1);
    }
    const CQxPhonemeSequence& first = *word[0];
    for (unsigned long k = 0; k < first.Length(); ++k) joined.Add(&first[static_cast<long>(k)], 1);
  }
  out.AppendCopy(joined);
  return 1;
}

unsigned long CQxPhoneticTranscriptionServerCore::TranscribeWord(CQxPhonemeSequenceList& out, const CQxString& word,
                                                                 CQxPhoneticInputCollector& collector,
                                                                 unsigned long mode) {
  try {
    if (m_lemmora_enabled) {
      // A 1 ends the lookup; the lower-cased form and the statistical way are reached only after
      // LemmoraRead has returned 0.
      if (AccessLemmora(out, word, collector)) return 1;
      CQxString lower = word;
      if (AccessLemmora(out, lower.toLower(), collector)) return 1;
    }
    if (m_stt_enabled) {
      if (mode == STT_MODE_PLAIN && !HasInnerCapital(word) && TranscribeStatistically(out, word, collector)) return 1;
      if (mode == STT_MODE_ALL && TranscribeStatistically(out, word, collector)) return 1;
      if (mode == STT_MODE_SPELL_CAPITALS) {
        // In this mode "USA" becomes "U S A" and comes back as one sequence of three letters
        // joined by silence. A single capital has nothing to spell and takes the other branch.
        if (IsAllCapitals(word) && word.Length() > 1) {
          LemmoraOff off(this);
          // STT_MODE_ALL keeps the inner call out of this branch, and with the lexicon off each
          // letter goes to the statistical transcriber.
          if (GetPhoneticTranscription(out, SpellOut(word), collector, STT_MODE_ALL)) return 1;
        } else if (TranscribeStatistically(out, word, collector)) {
          return 1;
        }
      }
    }
    // An unknown word is a success with an empty list. A code left by a lexicon miss may remain in
    // m_last_error, but the manager takes it over only after a 0.
    out.DeleteAllObjects();
    return 1;
  } catch (CQxException& e) {
    m_last_error = static_cast<long>(e.GetErrorCode());
  } catch (...) {
  }
  // Reached after an exception; entries gathered before it are dropped. One that is no
  // CQxException leaves m_last_error as it was.
  out.DeleteAllObjects();
  return 0;
}

unsigned long CQxPhoneticTranscriptionServerCore::AccessLemmora(CQxPhonemeSequenceList& out, const CQxString& word,
                                                                CQxPhoneticInputCollector& collector) {
  // One block of m_max_entries slots, each m_entry_size bytes: with 100 and 100, slot 2 starts at
  // byte 200. Filling it with zeros makes unwritten slots read as the end of the list.
  std::vector<char> buffer(m_entry_size * m_max_entries, 0);
  if (!collector.LemmoraRead(word, buffer.data(), m_entry_size, m_max_entries)) {
    m_last_error = collector.GetLastError();
    return 0;
  }
  for (unsigned long slot = 0; slot < m_max_entries && buffer[slot * m_entry_size] != 0; ++slot) {
    const char* codes = &buffer[slot * m_entry_size];
    // Bounded by the slot size, so an entry without a closing zero does not run on into the next
    // slot.
    std::size_t length = strnlen(codes, m_entry_size);
    out.AppendCopy(CQxPhonemeSequence(reinterpret_cast<const signed char*>(codes), static_cast<unsigned long>(length)));
  }
  return 1;
}

unsigned long CQxPhoneticTranscriptionServerCore::TranscribeStatistically(CQxPhonemeSequenceList& out,
                                                                         const CQxString& word,
                                                                         CQxPhoneticInputCollector& collector) {
  CQxPhonTransParameters parameters;
  CQxPhoneticLoader loader = collector.GetLoader();
  const CQxPhonemeInventory* inventory = nullptr;
  CQxPhonotacticModel* phonotactic = nullptr;
  CQxMatchingModel* matching = nullptr;
  if (!loader.Load(inventory, phonotactic, matching, parameters)) Raise(QXPT_NO_MODELS);
  // Declared after parameters because it holds addresses inside them and so has to be destroyed
  // first.
  CQxPhoneticTranscriber transcriber(inventory, phonotactic, matching, &parameters);
  CQxChunkValueList<CQxString> strings(0, 4);
  // No result is an ordinary 0 that lets TranscribeWord end with an empty list, whereas absent
  // models or strings that cannot be converted raise.
  if (!transcriber.Transcribe(word, strings)) return 0;
  if (!QxStringList2PhonSequList(*inventory, strings, &out)) Raise(QXPT_NOT_CONVERTIBLE);
  return 1;
}

unsigned long CQxPhoneticTranscriptionServerCore::GetPhonetic(CQxChunkValueList<CQxString>& out, const CQxString& text,
                                                             CQxPhoneticInputCollector& collector, unsigned long mode) {
  CQxPhonemeSequenceList sequences;
  if (!GetPhoneticTranscription(sequences, text, collector, mode)) return 0;
  // Emptied only now, so a failed transcription leaves the caller's list as it was.
  out.RemoveAll();
  CQxPhoneticLoader loader = collector.GetLoader();
  const CQxPhonemeInventory* inventory = loader.GetPhonemeInventory();
  if (!inventory) {
    m_last_error = loader.GetLastError();
    return 0;
  }
  for (unsigned long i = 0; i < sequences.Length(); ++i) {
    CQxString text_form;
    if (!QxPhonSequ2String(*inventory, *sequences[static_cast<long>(i)], &text_form)) {
      m_last_error = QXPT_NOT_CONVERTIBLE;
      return 0;
    }
    out.Append(text_form);
  }
  return 1;
}

unsigned long CQxPhoneticTranscriptionServerCore::IsGraphemeTranscribable(unsigned long& out, const CQxString& word,
                                                                         CQxPhoneticInputCollector& collector) {
  // With the statistical way off the question cannot be answered, so this is a failure and out is
  // not written.
  if (!m_stt_enabled) {
    m_last_error = QXPT_STT_DISABLED;
    return 0;
  }
  CQxPhonTransParameters parameters;
  CQxPhoneticLoader loader = collector.GetLoader();
  const CQxPhonemeInventory* inventory = nullptr;
  CQxPhonotacticModel* phonotactic = nullptr;
  CQxMatchingModel* matching = nullptr;
  if (!loader.Load(inventory, phonotactic, matching, parameters)) {
    m_last_error = loader.GetLastError();
    return 0;
  }
  CQxPhoneticTranscriber transcriber(inventory, phonotactic, matching, &parameters);
  // The answer is in out; the return value only tells whether the check could be made.
  out = transcriber.CheckWord(word);
  return 1;
}

unsigned long CQxPhoneticTranscriptionServerCore::IsPhoneticValid(unsigned long& out, const CQxString& phonetic,
                                                                 CQxPhoneticInputCollector& collector) {
  out = 0;
  CQxPhoneticLoader loader = collector.GetLoader();
  const CQxPhonemeInventory* inventory = loader.GetPhonemeInventory();
  if (!inventory) {
    m_last_error = loader.GetLastError();
    return 0;
  }
  CQxPhonemeSequence sequence;
  if (QxString2PhonSequ(*inventory, phonetic, &sequence)) {
    out = 1;
  } else {
    m_last_error = QXPT_PHONETIC_NOT_VALID;
  }
  return 1;
}
