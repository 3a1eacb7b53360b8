/*
 * Replaces probabilities by fixed penalties for known and unknown n-grams. The single look-ups
 * choose between two levels, while the look-up along a path walks back through the preceding words
 * and lowers the penalty for each known bigram. That walk depends on the step, which
 * SetNumberOfIterations derives from the two bigram penalties.
 */
#include "recognition/models/flip_flop_language_model_interface.h"

#include "recognition/lexica/lexicon_ids.h"
#include "recognition/lexica/lexicon_interface.h"

CQxFlipFlopLanguageModelInterface::CQxFlipFlopLanguageModelInterface()
    : m_flip_flop_artificial_begin(ARTIFICIALBEGIN_ID) {}

CQxFlipFlopLanguageModelInterface::CQxFlipFlopLanguageModelInterface(const CQxLogLanguageModel& initial,
                                                                     CQxUserLanguageModel& user,
                                                                     CQxShortTermLanguageModel& short_term,
                                                                     const CQxLexiconInterface& lexicon)
    : CQxLanguageModelInterface(initial, user, short_term, lexicon),
      m_flip_flop_artificial_begin(lexicon.GetArtificialBegin()) {}

CQxFlipFlopLanguageModelInterface::~CQxFlipFlopLanguageModelInterface() = default;

void CQxFlipFlopLanguageModelInterface::SetPenaltyValues(const uint16_t& valid_bigram, const uint16_t& invalid_bigram,
                                                         const uint16_t& valid_unigram,
                                                         const uint16_t& invalid_unigram, uint32_t iterations) {
  m_valid_bigram = valid_bigram;
  m_invalid_bigram = invalid_bigram;
  m_valid_unigram = valid_unigram;
  m_invalid_unigram = invalid_unigram;
  // Comes last because the step is computed from the bigram penalties just stored.
  SetNumberOfIterations(iterations);
}

void CQxFlipFlopLanguageModelInterface::SetNumberOfIterations(uint32_t iterations) {
  m_iterations = iterations;
  // With 0 iterations the old step stays, unused, since GetPenalty then returns the valid penalty
  // at once. The subtraction is unsigned, so the invalid penalty must not be below the valid one.
  // Example: (1000 - 20) / 3 gives 326.
  if (iterations >= 1) {
    m_step = static_cast<uint16_t>((static_cast<uint32_t>(m_invalid_bigram) - m_valid_bigram) / iterations);
  }
}

uint16_t CQxFlipFlopLanguageModelInterface::GetUnigramPenalty(uint16_t w) {
  return IsUnigramFound(w) ? m_valid_unigram : m_invalid_unigram;
}

uint16_t CQxFlipFlopLanguageModelInterface::GetBigramPenalty(uint16_t a, uint16_t w) {
  return IsBigramFound(a, w) ? m_valid_bigram : m_invalid_bigram;
}

// Walks from w towards the start of the path until a bigram is unknown, the start is reached or
// the iterations run out. With penalties 20 and 1000 and 3 iterations, two known bigrams followed
// by an unknown one cost 1000 - 2 x 326 = 348.
uint16_t CQxFlipFlopLanguageModelInterface::GetPenalty(CQxResultWord* previous, uint16_t w) {
  uint32_t left = m_iterations;
  if (left == 0) return m_valid_bigram;
  uint16_t penalty = m_invalid_bigram;
  uint16_t following = w;
  for (;;) {
    uint16_t history = previous != nullptr ? previous->GetWordID() : m_flip_flop_artificial_begin;
    if (!IsBigramFound(history, following)) return penalty;
    // The whole path back to the artificial begin is known, so the full reduction applies even
    // with iterations left.
    if (previous == nullptr) return m_valid_bigram;
    penalty = static_cast<uint16_t>(penalty - m_step);
    previous = previous->GetBackPtr();
    // Returns the valid penalty itself because the truncated step would leave a remainder: 1000 -
    // 3 x 326 is 22, not 20.
    if (--left == 0) return m_valid_bigram;
    following = history;
  }
}
