// Reads an English pronouncing dictionary into background-lexicon words. The form is that of the
// dictionary shipped with Debian's pocketsphinx-en-us: one pronunciation a line, the word, then its
// phones separated by blanks; further pronunciations of a word repeat it with "(2)", "(3)", ... appended.
// Phones become the English phoneme codes (platform/lautmark/english_phonemes.h), one byte each.
#ifndef BACKGROUND_LEXICON_TOOLS_PRONOUNCING_DICTIONARY_H
#define BACKGROUND_LEXICON_TOOLS_PRONOUNCING_DICTIONARY_H

#include <istream>
#include <string>
#include <vector>

#include "background-lexicon/tools/bld_writer.h"

// Words in order of first appearance, each with its pronunciations in the order given; a pronunciation
// that repeats an earlier one of the same word is kept once. Empty lines are skipped. False with *error
// naming the line for a word without phones or an unknown phone (*words unchanged then).
bool ReadPronouncingDictionary(std::istream& in, std::vector<CQxBldWord>* words, std::string* error);

#endif  // BACKGROUND_LEXICON_TOOLS_PRONOUNCING_DICTIONARY_H
