/*
 * Builds a lexicon of three-phoneme words from the recognition symbols, then a bigram model in
 * which a count marks a permitted succession. GenerateLM runs BuildPhonemeLexicon first and reads
 * the transcriptions back from that lexicon, splitting the words into uniform ones, whose three
 * phonemes are equal, and context ones. The words are counted as unigrams first and then linked by
 * bigrams, uniform pairs unconditionally and the others as MayBeFollowedBy decides.
 */
#include "recognition/models/phoneme_language_model.h"

#include <vector>

#include "platform/basalk/exceptions.h"
#include "recognition/lexica/grapheme.h"
#include "recognition/lexica/user_lex_iter.h"

CQxPhonemeLanguageModel::CQxPhonemeLanguageModel(const CQxPhonemeInventory& phonemes,
                                                 const CQxRecSymInventory& symbols)
    : m_symbols(symbols), m_phonemes(phonemes) {}

CQxPhonemeLanguageModel::~CQxPhonemeLanguageModel() = default;

// Undoes, for context words, the change from WordBreak to silence made for the lexicon, since
// MayBeFollowedBy looks for WordBreak. The all-silence word is uniform, returns early and stays
// silence.
void CQxPhonemeLanguageModel::CIdAndPhonemeSeq::MapSilence(signed char silence, signed char word_break) {
  if (IsUniform()) return;
  for (signed char* p : {&p0, &p1, &p2}) {
    if (*p == silence) *p = word_break;
  }
}

bool CQxPhonemeLanguageModel::CIdAndPhonemeSeq::MayBeFollowedBy(const CIdAndPhonemeSeq& v,
                                                                signed char word_break) const {
  const bool u_uniform = IsUniform(), v_uniform = v.IsUniform();
  // P1 is matched against the phoneme before and P2 against the one after. With records written as
  // (P0, P1, P2), (a, x, b) may precede (b, a, y), because the first expects b next and the second
  // expects a before it. A uniform word makes no demand of its own, so a match on the other word's
  // side is enough.
  return (u_uniform && v_uniform) || (u_uniform && v.p1 == p0) || (v_uniform && v.p0 == p2) ||
         (p0 == v.p1 && p2 == v.p0) || (p2 == word_break && (v_uniform || v.p1 == word_break)) ||
         (u_uniform && v.p1 == word_break);
}

bool CQxPhonemeLanguageModel::BuildPhonemeLexicon() {
  const signed char not_an_id = CQxPhonemeInventory::NotAnID(), word_break = CQxPhonemeInventory::WordBreak();
  const signed char silence = CQxPhonemeInventory::GetSilencePhonemeID();
  try {
    m_lexicon.Clear();
    m_silence_word = 0;
    for (unsigned long i = 0; i < m_symbols.GetNumOfRecSyms(); ++i) {
      signed char p[3];
      m_symbols.GetUser(i, 1, p[0], p[1], p[2]);
      // A symbol without contexts becomes uniform: (a, NotAnID, NotAnID) turns into (a, a, a).
      if (p[1] == not_an_id && p[2] == not_an_id) p[1] = p[2] = p[0];
      CQxString spelling;
      for (signed char& phoneme : p) {
        if (phoneme == word_break) phoneme = silence;
        CQxString name;
        m_phonemes.GetPhonemeString(phoneme, name);
        spelling += name;
      }
      CQxPhonemeSequenceList transcription;
      transcription.AppendCopy(CQxPhonemeSequence(p, 3));
      uint16_t id = 0;
      if (m_lexicon.AddEntry(id, CQxGrapheme(spelling), transcription, 0) != 0) {
        // Symbols that differ only in WordBreak against silence give the same word, which they
        // share; a spelling another transcription already has would merge two symbols.
        id = m_lexicon.GetCtxEntryID(CQxGrapheme(spelling));
        CQxPhonemeSequence existing;
        if (id != 0) m_lexicon.GetPhoneticTranscription(existing, id, 0);
        if (id == 0 || existing.Length() != 3 || existing.Get(0) != p[0] || existing.Get(1) != p[1] ||
            existing.Get(2) != p[2])
          return false;
      }
      if (p[0] == silence && p[1] == silence && p[2] == silence) m_silence_word = id;
    }
  } catch (const CQxException&) {
    return false;
  }
  return true;
}

unsigned long CQxPhonemeLanguageModel::GenerateLM() {
  if (!BuildPhonemeLexicon()) return 0;
  std::vector<CIdAndPhonemeSeq> uniform, context;
  const signed char silence = CQxPhonemeInventory::GetSilencePhonemeID(), word_break = CQxPhonemeInventory::WordBreak();
  StartSession();
  // Walks the lexicon rather than the symbols, so a word shared by several symbols is counted
  // once.
  for (CQxUserLexIter it(&m_lexicon); it.IsValid(); ++it) {
    CQxPhonemeSequence transcription;
    m_lexicon.GetPhoneticTranscription(transcription, *it, 0);
    CIdAndPhonemeSeq record{*it, transcription.Get(0), transcription.Get(1), transcription.Get(2)};
    if (record.IsUniform()) {
      uniform.push_back(record);
    } else {
      record.MapSilence(silence, word_break);
      context.push_back(record);
    }
  }
  for (const auto* list : {&uniform, &context}) {
    for (const CIdAndPhonemeSeq& r : *list) IncreaseUnigramCount(r.id, 1);
  }
  const uint16_t begin = m_lexicon.GetArtificialBegin();
  IncreaseUnigramCount(begin, 1);
  IncreaseBigramCount(begin, m_silence_word, 1);
  // Uniform words may follow themselves and each other: three of them give 3 + 2 * 3 = 9 bigrams.
  for (size_t i = 0; i < uniform.size(); ++i) {
    IncreaseBigramCount(uniform[i].id, uniform[i].id, 1);
    for (size_t j = i + 1; j < uniform.size(); ++j) {
      IncreaseBigramCount(uniform[i].id, uniform[j].id, 1);
      IncreaseBigramCount(uniform[j].id, uniform[i].id, 1);
    }
  }
  for (size_t i = 0; i < context.size(); ++i) {
    const CIdAndPhonemeSeq& u = context[i];
    auto link = [&](const CIdAndPhonemeSeq& v) {
      if (u.MayBeFollowedBy(v, word_break)) IncreaseBigramCount(u.id, v.id, 1);
      if (v.MayBeFollowedBy(u, word_break)) IncreaseBigramCount(v.id, u.id, 1);
    };
    for (const CIdAndPhonemeSeq& v : uniform) link(v);
    // Starting at i + 1 visits each pair once, as link already tests both directions.
    for (size_t j = i + 1; j < context.size(); ++j) link(context[j]);
  }
  FinishSession();
  return 1;
}
