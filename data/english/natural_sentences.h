// Test sentences as people write them, taken from prose (a fortune collection, documentation).
#ifndef DATA_ENGLISH_NATURAL_SENTENCES_H
#define DATA_ENGLISH_NATURAL_SENTENCES_H

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// The sentences of a text: it is cut at ".", "!" or "?" before a blank or a line end (not after a
// single letter or a known abbreviation), and at blank lines and "%" lines (a fortune collection's
// separators), where a piece without an end mark is dropped. A sentence is kept when it starts with a
// capital letter (after opening quotes), holds only letters, blanks, apostrophes, the marks , ; : ( ) "
// and its end mark, and has min_words to max_words words, each in the vocabulary (lower case;
// apostrophes at a word's edges are quotes, not part of it). Kept sentences are lower case, words
// joined by single blanks, each once, in the order found.
std::vector<std::string> QxNaturalSentences(const std::string& text, const std::unordered_set<std::string>& vocabulary,
                                            uint32_t min_words, uint32_t max_words);

// count of the sentences that are not in excluded, chosen by the seed (the same seed and input give
// the same choice, in the order chosen); fewer when there are not enough.
std::vector<std::string> QxChooseSentences(const std::vector<std::string>& sentences,
                                           const std::unordered_set<std::string>& excluded, uint32_t count,
                                           uint32_t seed);

#endif  // DATA_ENGLISH_NATURAL_SENTENCES_H
