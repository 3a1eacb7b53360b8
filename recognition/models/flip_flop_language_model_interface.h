// CQxFlipFlopLanguageModelInterface: a grammar-like language-model interface. Probabilities give way
// to two penalty levels, known and unknown; a word's bigram penalty falls by one step for each known
// bigram that leads up to it along the path, for up to the number of iterations. No weight, no cache.
#ifndef RECOGNITION_MODELS_FLIP_FLOP_LANGUAGE_MODEL_INTERFACE_H
#define RECOGNITION_MODELS_FLIP_FLOP_LANGUAGE_MODEL_INTERFACE_H

#include "recognition/models/language_model_interface.h"

class CQxFlipFlopLanguageModelInterface : public CQxLanguageModelInterface {
 public:
  // Penalties 20 / 1000 (bigram) and 20 / 1000 (unigram), one iteration.
  CQxFlipFlopLanguageModelInterface();
  CQxFlipFlopLanguageModelInterface(const CQxLogLanguageModel& initial, CQxUserLanguageModel& user,
                                    CQxShortTermLanguageModel& short_term, const CQxLexiconInterface& lexicon);
  ~CQxFlipFlopLanguageModelInterface() override;
  CQxString GetObjectType() const override { return "CQxFlipFlopLanguageModelInterface"; }

  uint16_t GetUnigramPenalty(uint16_t w) override;
  uint16_t GetBigramPenalty(uint16_t a, uint16_t w) override;
  uint16_t GetPenalty(CQxResultWord* previous, uint16_t w) override;

  void SetPenaltyValues(const uint16_t& valid_bigram, const uint16_t& invalid_bigram, const uint16_t& valid_unigram,
                        const uint16_t& invalid_unigram, uint32_t iterations);
  void SetValidBigramPenalty(const uint16_t& penalty) { m_valid_bigram = penalty; }
  void SetInValidBigramPenalty(const uint16_t& penalty) { m_invalid_bigram = penalty; }
  void SetValidUnigramPenalty(const uint16_t& penalty) { m_valid_unigram = penalty; }
  void SetInValidUnigramPenalty(const uint16_t& penalty) { m_invalid_unigram = penalty; }
  // n >= 1 also sets the step to (invalid - valid bigram penalty) / n.
  void SetNumberOfIterations(uint32_t iterations);
  uint16_t GetStep() const { return m_step; }

 private:
  uint16_t m_valid_bigram = 20;
  uint16_t m_invalid_bigram = 1000;
  uint16_t m_valid_unigram = 20;
  uint16_t m_invalid_unigram = 1000;
  uint32_t m_iterations = 1;
  uint16_t m_step = 980;  // (1000 - 20) / 1, as SetNumberOfIterations gives for the defaults
  uint16_t m_flip_flop_artificial_begin;
};

#endif  // RECOGNITION_MODELS_FLIP_FLOP_LANGUAGE_MODEL_INTERFACE_H
