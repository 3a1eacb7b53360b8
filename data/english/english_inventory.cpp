/*
 * Prepares training sentences for recognition by turning words into phonemes and phonemes into
 * context-dependent symbols. Each sentence first goes through QxSentencePronunciations. The
 * pronunciations of the whole training text then decide which triphones the symbol inventory
 * holds, and only with that finished inventory can QxSentenceSymbols write a sentence as symbols.
 */
#include "data/english/english_inventory.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/lautmark/english_phonemes.h"

CQxPhonemeInventory QxEnglishPhonemeInventory() {
  const char* names[std::size(kQxEnglishPhonemes)];
  for (size_t i = 0; i < std::size(kQxEnglishPhonemes); ++i) names[i] = kQxEnglishPhonemes[i].name;
  return CQxPhonemeInventory(names, static_cast<unsigned long>(std::size(names)));
}

// On failure `words` holds the pronunciations found before the missing word, so it should be used
// only after true.
bool QxSentencePronunciations(const CQxUserLexicon& lexicon, const std::string& sentence,
                              std::vector<CQxPhonemeSequence>* words, std::string* error) {
  words->clear();
  std::istringstream in(sentence);
  for (std::string word; in >> word;) {
    const uint16_t id = lexicon.GetCtxEntryID(word.c_str());
    if (id == 0) {
      *error = "the lexicon lacks \"" + word + "\"";
      return false;
    }
    CQxPhonemeSequence pronunciation;
    lexicon.GetPhoneticTranscription(pronunciation, id, 0);
    words->push_back(pronunciation);
  }
  return true;
}

// Counts each phoneme together with its neighbours in the word. A word of phonemes A B adds (A,
// break, B) and (B, A, break); a word of one phoneme has a break on both sides.
CQxRecSymInventory QxEnglishSymbolInventory(const std::vector<std::vector<CQxPhonemeSequence>>& sentences,
                                            uint32_t max_symbols, uint32_t min_count) {
  const CQxPhonemeInventory phonemes = QxEnglishPhonemeInventory();
  CQxRecSymInventory inventory(&phonemes);
  const signed char word_break = CQxPhonemeInventory::WordBreak();
  std::map<std::tuple<signed char, signed char, signed char>, uint32_t> counts;
  for (const auto& sentence : sentences) {
    for (const CQxPhonemeSequence& word : sentence) {
      const unsigned long n = word.Length();
      for (unsigned long i = 0; i < n; ++i) {
        const signed char left = i == 0 ? word_break : word[i - 1];
        const signed char right = i + 1 == n ? word_break : word[i + 1];
        ++counts[{word[i], left, right}];
      }
    }
  }
  std::vector<std::pair<uint32_t, std::tuple<signed char, signed char, signed char>>> ranked;
  for (const auto& [key, count] : counts) {
    // Silence gets no triphone of its own, however often it occurs.
    if (count >= min_count && std::get<0>(key) != kQxEnglishSilenceCode) ranked.emplace_back(count, key);
  }
  // Most frequent first; equal counts in phoneme order, so that the inventory does not depend on the map.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [count, key] : ranked) {
    // The inventory already holds its monophones, and they count towards the limit: with 40 of
    // them and a limit of 1000, at most 960 triphones are added.
    if (inventory.GetNumOfRecSyms() >= max_symbols) break;
    inventory.AppendSymbol(std::get<0>(key), std::get<1>(key), std::get<2>(key));
  }
  return inventory;
}

// The sequence is built aside, so *symbols keeps its old content when a word cannot be converted.
bool QxSentenceSymbols(const CQxRecSymInventory& inventory, const std::vector<CQxPhonemeSequence>& words,
                       CQxSymSequenceList* symbols) {
  CQxSymSequence sequence;
  sequence.Insert(inventory.GetSilenceSymbol(), -1);
  for (const CQxPhonemeSequence& word : words) {
    CQxSymSequence word_symbols;
    if (inventory.PhonSequ2SymSequ(word, word_symbols) == 0) return false;
    for (unsigned long i = 0; i < word_symbols.Length(); ++i) sequence.Insert(word_symbols.Get(i), -1);
  }
  sequence.Insert(inventory.GetSilenceSymbol(), -1);
  *symbols = CQxSymSequenceList();
  symbols->Insert(sequence, -1);
  return true;
}
