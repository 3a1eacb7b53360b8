// Phrases and phrase lists written the short way in the tests of the phrase lists' road.
#ifndef CLIENTS_DICTALINK_TESTING_PHRASE_FIXTURE_H
#define CLIENTS_DICTALINK_TESTING_PHRASE_FIXTURE_H

#include <cstddef>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "clients/clientel/phrase_list.h"

// A phrase of blank-separated words with its annotations A, B, ... in order (an empty one not set).
inline CQxPhrase Phrase(const char* words, std::vector<const char*> annotations = {}) {
  CQxPhrase phrase;
  std::istringstream in(words);
  for (std::string word; in >> word;) phrase.GetStringList().Append(CQxString(word.c_str()));
  const char* const kLetters[] = {"A", "B", "C", "D"};
  for (std::size_t i = 0; i < annotations.size() && i < 4; ++i)
    if (*annotations[i]) phrase.SetAnnotation(kLetters[i], annotations[i]);
  return phrase;
}

inline CQxPhraseList Phrases(std::initializer_list<CQxPhrase> phrases) {
  CQxPhraseList list;
  for (const CQxPhrase& p : phrases) list.Append(p);
  return list;
}

#endif  // CLIENTS_DICTALINK_TESTING_PHRASE_FIXTURE_H
