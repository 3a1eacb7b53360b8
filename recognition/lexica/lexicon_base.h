// CQxLexiconBase: the interface through which the recognizer and the language services see a
// lexicon: word ids to spellings and transcriptions and back, and the fixed special ids.
#ifndef RECOGNITION_LEXICA_LEXICON_BASE_H
#define RECOGNITION_LEXICA_LEXICON_BASE_H

#include <cstdint>

#include "platform/basalk.h"
#include "platform/lautmark.h"
#include "recognition/lexica/grapheme.h"
#include "recognition/lexica/lexicon_ids.h"

class CQxLexiconBase : public CQxObject {
 public:
  // The id of the word with that spelling, 0 when unknown.
  virtual uint16_t GetCtxEntryID(const CQxGrapheme& grapheme) const = 0;
  virtual const CQxGrapheme& GetGrapheme(uint16_t id) const = 0;
  // Appends all transcriptions of the word to the list, which owns them.
  virtual void GetAllPhoneticVariants(uint16_t id, CQxPhonemeSequenceList& list) const = 0;
  virtual void GetPhoneticTranscription(CQxPhonemeSequence& seq, uint16_t id, uint16_t variant) const = 0;
  virtual void GetPhoneticTranscription(CQxPhonemeSequence& seq, const CQxGrapheme& grapheme,
                                        uint16_t variant) const = 0;
  // 1 and the variant number when the word has that transcription, else 0.
  virtual uint32_t GetPhoneticVariantID(uint16_t& variant, uint16_t id, const CQxPhonemeSequence& seq) const = 0;

  uint16_t GetSilenceID() const { return SILENCE_ID; }
  uint16_t GetArtificialBegin() const { return ARTIFICIALBEGIN_ID; }
  uint16_t GetGapID() const { return GAP_ID; }
  uint16_t GetNoID() const { return NO_ID; }
  static uint16_t GetCommandClassID() { return COMMAND_CLASS_ID; }
};

#endif  // RECOGNITION_LEXICA_LEXICON_BASE_H
