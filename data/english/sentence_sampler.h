// Sentences drawn from a back-off bigram model (the trie model's unigrams and bigrams): each starts
// after "<s>" and ends at "</s>"; a word follows its predecessor with the stored bigram probability,
// else, with the remaining mass, by its unigram probability. Sentences with a word outside the allowed
// vocabulary, of a length outside [min_words, max_words] or seen before are drawn again. The same seed
// gives the same sentences.
#ifndef DATA_ENGLISH_SENTENCE_SAMPLER_H
#define DATA_ENGLISH_SENTENCE_SAMPLER_H

#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/english/trie_language_model.h"

class CQxSentenceSampler {
 public:
  // allowed[id] for every model word; the model must outlive the sampler.
  CQxSentenceSampler(const QxTrieLanguageModel& model, std::vector<bool> allowed, uint32_t seed);

  // The next unique sentence, words joined by single blanks; empty when none was found in
  // 1000 draws (a vocabulary or model that hardly allows any).
  std::string Next(uint32_t min_words, uint32_t max_words);

 private:
  uint32_t DrawUnigram();
  // A word after history h, or the end of the sentence.
  uint32_t DrawAfter(uint32_t h);

  const QxTrieLanguageModel& m_model;
  std::vector<bool> m_allowed;
  std::mt19937 m_random;
  std::vector<double> m_unigram_cumulative;
  // Bigrams by history: m_first[h] .. m_first[h + 1] index m_next and m_cumulative.
  std::vector<uint32_t> m_first, m_next;
  std::vector<double> m_cumulative;
  uint32_t m_begin = 0, m_end = 0;
  std::unordered_set<std::string> m_seen;
};

#endif  // DATA_ENGLISH_SENTENCE_SAMPLER_H
