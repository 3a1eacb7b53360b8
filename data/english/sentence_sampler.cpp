/*
 * Draws random sentences by walking a bigram model from "<s>" until "</s>" comes up. The
 * constructor turns log10 probabilities into running sums, so that a draw is a binary search. Next
 * chains DrawAfter calls, each given the word before, and starts over when a sentence is refused.
 * The generator and the set of returned sentences last from call to call.
 */
#include "data/english/sentence_sampler.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kMaxDraws = 1000;
constexpr uint32_t kNone = 0xFFFFFFFF;

uint32_t FindWord(const QxTrieLanguageModel& model, const char* word) {
  const auto it = std::find(model.words.begin(), model.words.end(), word);
  return it == model.words.end() ? kNone : static_cast<uint32_t>(it - model.words.begin());
}

}  // namespace

CQxSentenceSampler::CQxSentenceSampler(const QxTrieLanguageModel& model, std::vector<bool> allowed, uint32_t seed)
    : m_model(model), m_allowed(std::move(allowed)), m_random(seed) {
  m_allowed.resize(model.words.size(), false);
  m_begin = FindWord(model, "<s>");
  m_end = FindWord(model, "</s>");
  double sum = 0;
  m_unigram_cumulative.reserve(model.unigrams.size());
  for (const QxTrieUnigram& u : model.unigrams) m_unigram_cumulative.push_back(sum += std::pow(10.0, u.log10_probability));

  const size_t n = model.words.size();
  m_first.assign(n + 1, 0);
  // Counts go one slot up so that the running sum turns them into starts: histories 0, 2, 2 among
  // 3 words give 0 1 0 2, then 0 1 1 3, and history 1 gets an empty range.
  for (const QxTrieBigram& b : model.bigrams) ++m_first[b.history + 1];
  for (size_t h = 0; h < n; ++h) m_first[h + 1] += m_first[h];
  std::vector<uint32_t> fill(m_first.begin(), m_first.end() - 1);
  m_next.resize(model.bigrams.size());
  std::vector<double> probability(model.bigrams.size());
  for (const QxTrieBigram& b : model.bigrams) {
    m_next[fill[b.history]] = b.word;
    probability[fill[b.history]++] = std::pow(10.0, b.log10_probability);
  }
  m_cumulative.resize(model.bigrams.size());
  for (size_t h = 0; h < n; ++h) {
    double running = 0;
    for (uint32_t i = m_first[h]; i < m_first[h + 1]; ++i) m_cumulative[i] = running += probability[i];
  }
}

uint32_t CQxSentenceSampler::DrawUnigram() {
  std::uniform_real_distribution<double> uniform(0.0, m_unigram_cumulative.back());
  const double u = uniform(m_random);
  const auto it = std::upper_bound(m_unigram_cumulative.begin(), m_unigram_cumulative.end(), u);
  // A draw rounded up to the last sum finds none above it; the minimum keeps it on the last word.
  return static_cast<uint32_t>(std::min<size_t>(it - m_unigram_cumulative.begin(), m_unigram_cumulative.size() - 1));
}

uint32_t CQxSentenceSampler::DrawAfter(uint32_t h) {
  const uint32_t first = m_first[h], last = m_first[h + 1];
  if (first < last) {
    // The range is 1, not the last sum, so that the shortfall goes to the unigrams: with sums 0.5
    // and 0.7, a draw of 0.6 takes the second word and 0.8 falls through.
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const double u = uniform(m_random);
    const auto begin = m_cumulative.begin() + first, end = m_cumulative.begin() + last;
    const auto it = std::upper_bound(begin, end, u);
    if (it != end) return m_next[first + (it - begin)];
  }
  return DrawUnigram();
}

std::string CQxSentenceSampler::Next(uint32_t min_words, uint32_t max_words) {
  if (m_begin == kNone || m_end == kNone) return {};
  for (uint32_t draw = 0; draw < kMaxDraws; ++draw) {
    std::string sentence;
    uint32_t words = 0, h = m_begin;
    bool usable = true;
    while (usable) {
      const uint32_t w = DrawAfter(h);
      if (w == m_end) break;
      if (w == m_begin || !m_allowed[w] || ++words > max_words) usable = false;
      else sentence += (sentence.empty() ? "" : " ") + m_model.words[w];
      h = w;
    }
    // A sentence that is too short is not entered in m_seen, so a later call with a lower minimum
    // can still return it.
    if (usable && words >= min_words && m_seen.insert(sentence).second) return sentence;
  }
  return {};
}
