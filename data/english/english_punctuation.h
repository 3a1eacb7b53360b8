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

// The runs without the sentences that hold an excluded sentence (lower-case words joined by single
// blanks, as tools/english-natural.sh writes them): a run's sentence is its tokens up to and including an
// end mark or a line break, and its words are the tokens that are not punctuation words. Such a sentence
// is dropped with its end mark and the marks that follow it, and the run is cut there (the tokens around
// it do not meet); runs shorter than two tokens are dropped.
std::vector<std::vector<std::string>> QxRunsWithout(std::vector<std::vector<std::string>> runs,
                                                    const std::unordered_set<std::string>& excluded);

#endif  // DATA_ENGLISH_ENGLISH_PUNCTUATION_H
