/*
 * Turns dictionary text into words with phoneme strings, one line at a time. The first token of a
 * line is reduced to its base word, the tokens after it become one-byte codes, and a map from
 * spelling to position lets variants join their word wherever they stand in the input. The
 * caller's vector is assigned only after the last line has passed.
 */
#include "background-lexicon/tools/pronouncing_dictionary.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "platform/lautmark/english_phonemes.h"

namespace {

// "word(2)" names the second pronunciation of "word".
std::string BaseWord(const std::string& token) {
  const std::size_t open = token.rfind('(');
  // "a()" stays whole, since open + 2 = 3 is already the token's size; "(2)" stays whole because
  // open is 0.
  if (open == std::string::npos || open == 0 || token.back() != ')' || open + 2 >= token.size()) return token;
  const bool digits = std::all_of(token.begin() + open + 1, token.end() - 1,
                                  [](char c) { return c >= '0' && c <= '9'; });
  return digits ? token.substr(0, open) : token;
}

}  // namespace

bool ReadPronouncingDictionary(std::istream& in, std::vector<CQxBldWord>* words, std::string* error) {
  std::vector<CQxBldWord> result;
  std::unordered_map<std::string, std::size_t> position_of;
  std::string line;
  for (int line_number = 1; std::getline(in, line); ++line_number) {
    std::istringstream fields(line);
    std::string token;
    if (!(fields >> token)) continue;
    const std::string word = BaseWord(token);
    std::string phonemes;
    for (std::string phone; fields >> phone;) {
      const signed char code = QxEnglishPhonemeCode(phone);
      if (code <= kQxEnglishSilenceCode) {  // silence is no dictionary phone
        *error = "line " + std::to_string(line_number) + ": unknown phone '" + phone + "'";
        return false;
      }
      phonemes.push_back(static_cast<char>(code));
    }
    if (phonemes.empty()) {
      *error = "line " + std::to_string(line_number) + ": word '" + word + "' has no phones";
      return false;
    }
    // For a known word try_emplace changes nothing and it->second is its first position; for a new
    // one the stored index holds because the push_back follows at once.
    const auto [it, is_new] = position_of.try_emplace(word, result.size());
    if (is_new) result.push_back(CQxBldWord{word, {}});
    std::vector<std::string>& strings = result[it->second].strings;
    if (std::find(strings.begin(), strings.end(), phonemes) == strings.end()) strings.push_back(phonemes);
  }
  *words = std::move(result);
  return true;
}
