// Whether a recognised text holds a spoken English sentence: at least half of the sentence's words,
// in any order and letter case (the English references are trained on synthetic speech of other voices
// only, so a test asks for the sentence's gist, not for every word).
#ifndef TOOLS_DICTATE_TESTS_ENGLISH_SENTENCE_H
#define TOOLS_DICTATE_TESTS_ENGLISH_SENTENCE_H

#include <cctype>
#include <set>
#include <sstream>
#include <string>

inline bool QxHoldsSentence(const std::string& text, const std::string& sentence) {
  std::istringstream spoken(sentence), written(text);
  std::set<std::string> words;
  for (std::string word; written >> word;) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    words.insert(word);
  }
  int found = 0, total = 0;
  for (std::string word; spoken >> word; ++total) found += words.count(word) != 0;
  return total > 0 && found * 2 >= total;
}

#endif  // TOOLS_DICTATE_TESTS_ENGLISH_SENTENCE_H
