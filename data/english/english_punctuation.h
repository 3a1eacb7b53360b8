// The punctuation and layout words of the English context: what a dictating person says for a mark, a
// line break or a paragraph, the written form (the lexicon's spelling) and the formatter's flags, and
// the spoken forms of natural text that teach the language model where people say them.
#ifndef DATA_ENGLISH_ENGLISH_PUNCTUATION_H
#define DATA_ENGLISH_ENGLISH_PUNCTUATION_H

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct QxEnglishPunctuation {
  const char* written;               // the lexicon's spelling (code page 1252)
  uint32_t flags;                    // format flags, bits 18-31
  std::vector<const char*> spoken;   // what is said: words of the pronouncing dictionary, blank-separated
  bool ends_sentence;                // the language model starts a sentence after it
};

// In a fixed order: , . ? ! : ; open and close quote (0x93, 0x94), ( ), new line, new paragraph.
const std::vector<QxEnglishPunctuation>& QxEnglishPunctuationWords();

// The sentences of a prose text (a fortune collection) as a dictating person speaks them: lower-case
// words of the vocabulary and the written forms of the punctuation words, one sequence per run of
// known tokens. A piece of text ends at "%" lines; a blank line inside a piece is a new paragraph, a
// line break after an end mark a new line. "." after a single letter or a known abbreviation, and any
// word outside the vocabulary, digit or other mark, ends the run (the tokens around it do not meet).
// A '"' at a word's start opens a quote, at its end closes it; "[" and "]" are brackets as "(" and ")".
std::vector<std::vector<std::string>> QxSpokenPunctuationRuns(const std::string& text,
                                                              const std::unordered_set<std::string>& vocabulary);

#endif  // DATA_ENGLISH_ENGLISH_PUNCTUATION_H
