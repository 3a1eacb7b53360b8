// CQxPhonemeLanguageModel: lets the recognizer decode phonemes instead of words. From the phoneme and
// recognition-symbol inventories it builds a lexicon with one word per recognition symbol (a phoneme
// in its left and right context; spelling: the three phoneme names joined) and a bigram model over
// these words that allows exactly the successions whose contexts fit together. The inventories are
// not owned and must outlive the model.
#ifndef RECOGNITION_MODELS_PHONEME_LANGUAGE_MODEL_H
#define RECOGNITION_MODELS_PHONEME_LANGUAGE_MODEL_H

#include <cstdint>

#include "platform/basalk/qx_string.h"
#include "platform/lautmark/phoneme_inventory.h"
#include "platform/lautmark/rec_sym_inventory.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/models/user_language_model.h"

class CQxPhonemeLanguageModel : public CQxUserLanguageModel {
 public:
  // A word and the three phoneme symbols of its transcription (P0 its own phoneme, P1 and P2 its
  // contexts).
  struct CIdAndPhonemeSeq {
    uint16_t id;
    signed char p0, p1, p2;

    bool IsUniform() const { return p0 == p1 && p1 == p2; }
    // Silence in a context position becomes WordBreak (uniform records stay).
    void MapSilence(signed char silence, signed char word_break);
    // Whether this word's contexts allow `next` to follow it.
    bool MayBeFollowedBy(const CIdAndPhonemeSeq& next, signed char word_break) const;
  };

  CQxPhonemeLanguageModel(const CQxPhonemeInventory& phonemes, const CQxRecSymInventory& symbols);
  ~CQxPhonemeLanguageModel() override;
  CQxString GetObjectType() const override { return "CQxPhonemeLanguageModel"; }

  // Builds lexicon and model: 1, or 0 when the lexicon cannot be built (also when two symbols'
  // spellings coincide while their transcriptions differ). Symbols with the same transcription
  // (after WordBreak becomes silence) share one word.
  unsigned long GenerateLM();
  const CQxUserLexicon& GetUserLexicon() const { return m_lexicon; }
  uint16_t GetSilenceWord() const { return m_silence_word; }

 private:
  bool BuildPhonemeLexicon();

  const CQxRecSymInventory& m_symbols;
  const CQxPhonemeInventory& m_phonemes;
  CQxUserLexicon m_lexicon;
  uint16_t m_silence_word = 0;
};

#endif  // RECOGNITION_MODELS_PHONEME_LANGUAGE_MODEL_H
