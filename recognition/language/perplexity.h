// Perplexity of a text under a context's language models: the text's words are looked up in the
// lexicon, each known word is scored by the language-model interface after the word before it (its
// unigram penalty after an unknown word), and the penalties (1/120 of a natural logarithm each) are
// averaged: perplexity = e^(sum / (120 x scored words)). Unknown words are rejections and score
// nothing.
#ifndef RECOGNITION_LANGUAGE_PERPLEXITY_H
#define RECOGNITION_LANGUAGE_PERPLEXITY_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk.h"
#include "recognition/language/analysis_results.h"

class CQxLexiconInterface;
class CQxLanguageModelInterface;
class CQxTextFormattor;

// The running sums of one perplexity. Stream form: f64 perplexity, u32 observations.
class CQxPerplexity : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxPerplexity"; }

  void Init();
  void NextValue(unsigned short penalty);
  // An unknown word: a rejection, which is also an unseen bigram.
  void NextRejection();
  void NextUnseenBigrams();
  // With at least one observation: e^(sum / (120 x observations)); else the perplexity stays.
  void Calculate();

  double GetPerplexity() const { return m_perplexity; }
  uint32_t GetObservations() const { return m_observations; }
  uint32_t GetRejections() const { return m_rejections; }
  uint32_t GetUnseenBigrams() const { return m_unseen_bigrams; }
  uint32_t GetSmallestPenalty() const { return m_smallest; }
  uint32_t GetLargestPenalty() const { return m_largest; }
  void WriteAscii(std::ostream& out) const;

  friend std::ostream& operator<<(std::ostream& out, const CQxPerplexity& p);

 private:
  uint32_t m_sum = 0;
  double m_perplexity = 0.0;
  uint32_t m_smallest = 2500, m_largest = 0;
  uint32_t m_observations = 0, m_rejections = 0, m_unseen_bigrams = 0;
};

class CQxPerplexityCalculator : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxPerplexityCalculator"; }

  // Resets the perplexity and takes the three sources (not owned).
  void Init(const CQxLexiconInterface* lexicon, CQxLanguageModelInterface* language_model,
            const CQxTextFormattor* formattor);
  // Fills *result; returns 1. A missing source raises CQxSeriousException code 0. Returns 0 (result
  // untouched) when the calling kernel thread is asked to stop (polled once per word).
  unsigned long CalculatePerplexity(CQxPerplexityResult& result, const CQxString& text);
  unsigned long CalculatePerplexity(CQxPerplexityResult& result, const CQxLexiconInterface* lexicon,
                                    CQxLanguageModelInterface* language_model, const CQxTextFormattor* formattor,
                                    const CQxString& text);
  const CQxPerplexity& GetPerplexity() const { return m_perplexity; }
  void WriteAscii(std::ostream& out) const;

 private:
  CQxPerplexity m_perplexity;
  const CQxLexiconInterface* m_lexicon = nullptr;
  CQxLanguageModelInterface* m_language_model = nullptr;
  const CQxTextFormattor* m_formattor = nullptr;
};

#endif  // RECOGNITION_LANGUAGE_PERPLEXITY_H
