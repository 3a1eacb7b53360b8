// The English phoneme and recognition-symbol inventories. The phonemes are those of the English phoneme
// table (silence and the dictionary's 39 phones). The symbols are the 40 monophones, then the
// word-internal triphones of the training text (a phoneme with its neighbours inside the word, the word's
// ends as WordBreak, as CQxRecSymInventory::PhonSequ2SymSequ forms them) that occur at least
// `min_count` times, the most frequent first, up to `max_symbols` symbols in all.
#ifndef DATA_ENGLISH_ENGLISH_INVENTORY_H
#define DATA_ENGLISH_ENGLISH_INVENTORY_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/lautmark/phoneme_inventory.h"
#include "platform/lautmark/rec_sym_inventory.h"
#include "platform/lautmark/sym_sequence.h"
#include "recognition/lexica/user_lexicon.h"

inline constexpr uint32_t kQxEnglishMaxSymbols = 1000;
inline constexpr uint32_t kQxEnglishMinTriphoneCount = 40;

CQxPhonemeInventory QxEnglishPhonemeInventory();

// The first pronunciations of the words of a sentence (words separated by blanks). False with *error
// naming the first word the lexicon lacks.
bool QxSentencePronunciations(const CQxUserLexicon& lexicon, const std::string& sentence,
                              std::vector<CQxPhonemeSequence>* words, std::string* error);

// The symbol inventory from the pronunciations of the training sentences.
CQxRecSymInventory QxEnglishSymbolInventory(const std::vector<std::vector<CQxPhonemeSequence>>& sentences,
                                            uint32_t max_symbols, uint32_t min_count);

// What a block of the sentence says: silence, each word's symbols, silence, as one sequence. False when
// a word cannot be converted.
bool QxSentenceSymbols(const CQxRecSymInventory& inventory, const std::vector<CQxPhonemeSequence>& words,
                       CQxSymSequenceList* symbols);

#endif  // DATA_ENGLISH_ENGLISH_INVENTORY_H
