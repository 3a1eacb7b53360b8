// CQxRecogniserData: one (word, pronunciation variant) pair as the recogniser iterator hands it to
// the tree builder: the word id, the variant's number and phonemes, and the word's unigram penalty.
#ifndef RECOGNITION_CORE_RECOGNISER_DATA_H
#define RECOGNITION_CORE_RECOGNISER_DATA_H

#include <cstdint>

#include "platform/lautmark.h"

class CQxRecogniserData {
 public:
  CQxRecogniserData() = default;
  CQxRecogniserData(uint16_t ctx_entry_id, uint16_t unigram_penalty, uint16_t variant_id,
                    const CQxPhonemeSequence& phonemes)
      : m_ctx_entry_id(ctx_entry_id), m_unigram_penalty(unigram_penalty), m_variant_id(variant_id),
        m_phonemes(phonemes) {}

  uint16_t GetCtxEntryID() const { return m_ctx_entry_id; }
  uint16_t GetUnigramPenalty() const { return m_unigram_penalty; }
  uint16_t GetVariantID() const { return m_variant_id; }
  const CQxPhonemeSequence& GetPhonemeSequence() const { return m_phonemes; }

 private:
  uint16_t m_ctx_entry_id = 0;
  uint16_t m_unigram_penalty = 0;
  uint16_t m_variant_id = 0;
  CQxPhonemeSequence m_phonemes;
};

#endif  // RECOGNITION_CORE_RECOGNISER_DATA_H
