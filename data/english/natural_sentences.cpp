/*
 * Cuts prose into sentences, normalises them and draws a seeded sample from such a list.
 * QxNaturalSentences gathers characters across lines into one buffer and hands it to Normalise at
 * each sentence end; a result that is neither empty nor already seen is kept. QxChooseSentences
 * compares whole strings, so an excluded sentence matches only when spelt exactly like the list's
 * entry.
 */
#include "data/english/natural_sentences.h"

#include <random>
#include <sstream>

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The word before position `end` (letters, apostrophes and dots), lower case.
std::string WordBefore(const std::string& piece, size_t end) {
  size_t start = end;
  while (start > 0 && (IsLetter(piece[start - 1]) || piece[start - 1] == '\'' || piece[start - 1] == '.')) --start;
  std::string word;
  for (size_t i = start; i < end; ++i) word += Lower(piece[i]);
  return word;
}

// Takes the word without its final dot but with inner ones: "e.g." is tested as "e" at its first
// dot and as "e.g" at its second. An empty word, as after a digit or a bracket, also counts, so
// "in 1990." does not end a sentence.
bool IsAbbreviation(const std::string& word) {
  static const std::unordered_set<std::string> kAbbreviations = {"mr", "mrs", "ms", "dr", "st", "jr", "sr",
                                                                 "vs", "etc", "e.g", "i.e", "prof"};
  return word.size() <= 1 || kAbbreviations.count(word) != 0;
}

// The sentence in lower case with single blanks, or empty when it is not kept.
std::string Normalise(const std::string& sentence, const std::unordered_set<std::string>& vocabulary,
                      uint32_t min_words, uint32_t max_words) {
  const size_t first = sentence.find_first_not_of("\"('");
  if (first == std::string::npos || !(sentence[first] >= 'A' && sentence[first] <= 'Z')) return {};
  const std::string body = sentence.substr(0, sentence.size() - 1);  // without the end mark
  std::string cleaned;
  for (char c : body) {
    if (IsLetter(c) || c == '\'') {
      cleaned += Lower(c);
    } else if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == ':' || c == '(' || c == ')' || c == '"') {
      // Marks turn into blanks, so "well,then" gives two words.
      cleaned += ' ';
    } else {
      return {};
    }
  }
  std::istringstream in(cleaned);
  std::string result;
  uint32_t words = 0;
  for (std::string word; in >> word;) {
    while (!word.empty() && word.front() == '\'') word.erase(0, 1);
    while (!word.empty() && word.back() == '\'') word.pop_back();
    // One unknown word, or one made of apostrophes alone, rejects the whole sentence.
    if (word.empty() || vocabulary.count(word) == 0) return {};
    if (++words > max_words) return {};
    result += (result.empty() ? "" : " ") + word;
  }
  return words >= min_words ? result : std::string();
}

}  // namespace

std::vector<std::string> QxNaturalSentences(const std::string& text, const std::unordered_set<std::string>& vocabulary,
                                            uint32_t min_words, uint32_t max_words) {
  std::vector<std::string> sentences;
  std::unordered_set<std::string> seen;
  std::string piece;
  auto keep = [&](const std::string& sentence) {
    const std::string s = Normalise(sentence, vocabulary, min_words, max_words);
    if (!s.empty() && seen.insert(s).second) sentences.push_back(s);
  };
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line.substr(first) == "%") {
      piece.clear();  // a piece without an end mark is no sentence
      continue;
    }
    for (size_t i = first; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\t') {
        if (!piece.empty()) piece += ' ';
        continue;
      }
      if (piece.empty() && c == ' ') continue;
      piece += c;
      // In "What?!" only the "!" cuts; the "?" left inside then makes Normalise reject the piece.
      const bool at_end = i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t';
      if ((c == '!' || c == '?' || (c == '.' && !IsAbbreviation(WordBefore(piece, piece.size() - 1)))) && at_end) {
        keep(piece);
        piece.clear();
      }
    }
    // Stands for the line break, so that a sentence running over two lines does not fuse the words
    // on either side.
    if (!piece.empty()) piece += ' ';
  }
  return sentences;
}

std::vector<std::string> QxChooseSentences(const std::vector<std::string>& sentences,
                                           const std::unordered_set<std::string>& excluded, uint32_t count,
                                           uint32_t seed) {
  std::vector<std::string> pool;
  for (const std::string& s : sentences)
    if (excluded.count(s) == 0) pool.push_back(s);
  // Fisher-Yates with the generator's raw output: the same on every standard library.
  std::mt19937 random(seed);
  const size_t n = std::min<size_t>(count, pool.size());
  for (size_t i = 0; i < n; ++i) {
    // Swaps into place i an entry from i to the end, so none is drawn twice: with 5 entries and
    // count 2, j lies in 0..4, then in 1..4. As i stays below n, the divisor is at least 1, and an
    // empty pool never gets here.
    const size_t j = i + static_cast<size_t>(random() % (pool.size() - i));
    std::swap(pool[i], pool[j]);
  }
  pool.resize(n);
  return pool;
}
