// Reads the binary trie form of a back-off n-gram model as Debian's pocketsphinx-en-us ships it
// (en-us.lm.bin) and keeps its unigrams and bigrams; higher orders are skipped.
//
// Layout (little-endian): the text "Trie Language Model", u8 order, u32 count per order; for order 2 and
// more a u32 (unused) and the quantisation tables (f32: for each middle order a probability and a back-off
// table of 65,536 values, then the longest order's probability table of 65,536); the unigram records
// (count + 1 of f32 probability, f32 back-off, u32 index of its first entry in the next order); the
// bit-packed entries of the middle orders and of the longest order; u32 byte count and the words, each
// ended by a zero byte, in id order. The entries are stored predicted word first: the entries under
// unigram w are the histories h of the bigrams (h, w). A middle entry holds the word (as many bits as the
// unigram count needs), a 32-bit quantised pair (low 16 bits back-off, high 16 probability) and the
// index of its first entry in the next order; a longest entry the word and a 16-bit quantised
// probability. Values are logarithms in base 1.0001.
#ifndef DATA_ENGLISH_TRIE_LANGUAGE_MODEL_H
#define DATA_ENGLISH_TRIE_LANGUAGE_MODEL_H

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct QxTrieUnigram {
  double log10_probability = 0;
  double log10_backoff = 0;
};

struct QxTrieBigram {
  uint32_t history = 0;
  uint32_t word = 0;
  double log10_probability = 0;
};

struct QxTrieLanguageModel {
  std::vector<std::string> words;       // by id
  std::vector<QxTrieUnigram> unigrams;  // by id
  std::vector<QxTrieBigram> bigrams;    // grouped by predicted word
};

// Reads the whole stream. False with *error saying what is wrong (bad magic, counts that do not match
// the size, an entry pointing outside its table, words that do not match the unigram count); *model is
// then unspecified.
bool QxReadTrieLanguageModel(std::istream& in, QxTrieLanguageModel* model, std::string* error);

#endif  // DATA_ENGLISH_TRIE_LANGUAGE_MODEL_H
