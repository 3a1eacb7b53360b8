// Aligns spellings with pronunciations for training the statistical transcriber: each word is cut
// into chunks of 1 or 2 letters, each paired with 0, 1 or 2 phones (two letters always with one
// phone). The pair probabilities are learnt by expectation maximisation over all words (forward-
// backward over each word's chunk lattice); the final alignment of a word is its most probable one.
#ifndef RECOGNITION_LANGUAGE_TOOLS_G2P_ALIGNMENT_H
#define RECOGNITION_LANGUAGE_TOOLS_G2P_ALIGNMENT_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct G2pWord {
  std::string letters;          // lower-case a to z
  std::vector<uint8_t> phones;  // nonzero phone ids
};

// A chunk pair: letters (1 or 2) and phones (0 to 2).
struct G2pChunk {
  std::string letters;
  std::vector<uint8_t> phones;
};

class G2pAligner {
 public:
  // Runs the given number of EM passes over the words.
  void Train(const std::vector<G2pWord>& words, int iterations);
  // The most probable chunking of the word; false when no chunking of the allowed pairs covers it.
  bool Align(const G2pWord& word, std::vector<G2pChunk>* chunks) const;

 private:
  std::unordered_map<uint32_t, double> m_probability;  // by chunk key
};

#endif  // RECOGNITION_LANGUAGE_TOOLS_G2P_ALIGNMENT_H
