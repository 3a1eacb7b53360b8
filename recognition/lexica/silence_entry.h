// CQxSilenceEntry: the entry of silence (id 256) with its one-phoneme transcription, code 1.
#ifndef RECOGNITION_LEXICA_SILENCE_ENTRY_H
#define RECOGNITION_LEXICA_SILENCE_ENTRY_H

#include "platform/lautmark.h"
#include "recognition/lexica/abstract_entry.h"
#include "recognition/lexica/lexicon_ids.h"

// Builds the fixed entry for silence: the constructor sets its id and stores the inventory's
// silence phoneme as the first code of the transcription, which callers can read through a const
// reference but not change.
class CQxSilenceEntry : public CQxAbstractEntry {
 public:
  CQxSilenceEntry() : m_transcription(1, 1) {
    SetCtxEntryID(SILENCE_ID);
    m_transcription[0] = CQxPhonemeInventory::GetSilencePhonemeID();
  }
  virtual ~CQxSilenceEntry() = default;
  const CQxPhonemeSequence& GetTranscription() const { return m_transcription; }

 private:
  CQxPhonemeSequence m_transcription;
};

#endif  // RECOGNITION_LEXICA_SILENCE_ENTRY_H
