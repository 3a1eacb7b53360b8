// The English context: the user lexicon and the initial (back-off bigram) language model that a new
// English user starts from, made from a pronouncing dictionary and a trie language model (Debian's
// pocketsphinx-en-us). The words are the most probable unigrams of the model that the dictionary has,
// given ids from 272 in order of falling probability, with the dictionary's pronunciations (English
// phoneme codes). The model's sentence begin "<s>" becomes the artificial sentence begin (257), a
// history only; its sentence end "</s>" becomes the silence (256), whose penalty after the last word the
// search charges where an utterance ends; its unknown word is dropped.
//
// Penalties are -120 ln p, clamped to 1-65535 (back-off penalties to 0-65535: a back-off weight above 1
// is stored as none). Unigrams keep the probabilities of the full model (the selected words are not
// renormalised). A history keeps at most 65,535 bigrams, the most probable.
//
// After the dictionary's words come the punctuation and layout words (english_punctuation.h), pronounced
// as their spoken forms, with their format flags. The model learns them from text with the punctuation
// spoken out: a mark's unigram is its share of the text's tokens; a word seen often enough before a mark
// gets the bigram (word, mark) with its discounted share; a mark that ends a sentence predicts what the
// sentence begin predicts, and the end of the utterance; any other mark predicts the words seen after
// it. Command phrases said during dictation ("stop dictation") keep each of their bigrams at least as
// probable as kQxCommandPhraseProbability.
#ifndef DATA_ENGLISH_ENGLISH_CONTEXT_H
#define DATA_ENGLISH_ENGLISH_CONTEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "background-lexicon/tools/bld_writer.h"
#include "data/english/trie_language_model.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/models/log_language_model.h"

inline constexpr uint32_t kQxEnglishContextWords = 60000;

// The words chosen: model word ids in order of falling unigram probability (ties by id), each with the
// dictionary entry it takes its pronunciations from; at most `count`.
struct QxChosenWord {
  uint32_t model_id;
  const CQxBldWord* entry;
};
std::vector<QxChosenWord> QxChooseEnglishWords(const std::vector<CQxBldWord>& dictionary,
                                               const QxTrieLanguageModel& model, uint32_t count);

inline constexpr double kQxCommandPhraseProbability = 0.1;

// What the model learns besides the trie model: runs of tokens with the punctuation spoken out
// (QxSpokenPunctuationRuns) and the command phrases, each a list of words.
struct QxEnglishSpokenText {
  std::vector<std::vector<std::string>> runs;
  std::vector<std::vector<std::string>> phrases;
};

// Fills the (empty) lexicon with `count` dictionary words and the punctuation words, and replaces the
// model. False with *error when a word is refused or a spoken form has a word the dictionary lacks.
bool QxBuildEnglishContext(const std::vector<CQxBldWord>& dictionary, const QxTrieLanguageModel& source,
                           uint32_t count, const QxEnglishSpokenText& spoken, CQxUserLexicon* lexicon,
                           CQxLogLanguageModel* model, std::string* error);

// -120 ln p for a base-10 logarithm, clamped to [lowest, 65535].
uint16_t QxEnglishPenalty(double log10_probability, uint16_t lowest);

#endif  // DATA_ENGLISH_ENGLISH_CONTEXT_H
