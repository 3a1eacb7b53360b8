/*
 * Learns how probable each pairing of a letter chunk with a phone chunk is, then cuts single words
 * into their best chunks. Both parts walk a grid whose cell (i, j) means that i letters and j
 * phones are used up, moving by the shapes in kSteps. Train must run before Align, which reads the
 * m_probability table that Train leaves behind. Every shape uses at least one letter, so going
 * through the rows in order finishes each cell before it is read.
 */
#include "recognition/language/tools/g2p_alignment.h"

#include <cmath>

namespace {

struct Step {
  int letters, phones;
};
// The allowed chunk shapes.
constexpr Step kSteps[] = {{1, 0}, {1, 1}, {1, 2}, {2, 1}};

// Letters and phones are nonzero, so the packed key is unique.
uint32_t Key(const G2pWord& w, int i, int j, Step s) {
  // Letters fill the low two bytes and phones the high two, an absent one staying 0: "ab" with
  // phone 5 gives 0x00056261.
  uint32_t key = static_cast<uint8_t>(w.letters[i]);
  if (s.letters == 2) key |= static_cast<uint32_t>(static_cast<uint8_t>(w.letters[i + 1])) << 8;
  if (s.phones >= 1) key |= static_cast<uint32_t>(w.phones[j]) << 16;
  if (s.phones == 2) key |= static_cast<uint32_t>(w.phones[j + 1]) << 24;
  return key;
}

// Must hold before Key() is called, which indexes the letters and phones of the step without
// checking.
bool Fits(const G2pWord& w, int i, int j, Step s) {
  return i + s.letters <= static_cast<int>(w.letters.size()) && j + s.phones <= static_cast<int>(w.phones.size());
}

}  // namespace

void G2pAligner::Train(const std::vector<G2pWord>& words, int iterations) {
  m_probability.clear();
  for (int pass = 0; pass < iterations; ++pass) {
    std::unordered_map<uint32_t, double> expected;
    for (const G2pWord& w : words) {
      const int n = static_cast<int>(w.letters.size()), m = static_cast<int>(w.phones.size());
      auto p = [&](int i, int j, Step s) {
        // In the first pass all chunkings of a word weigh the same. "ab" with one phone has three
        // (phone on a, on b, or on ab), so total is 3 and each gets 1/3.
        if (pass == 0) return 1.0;
        auto it = m_probability.find(Key(w, i, j, s));
        // A pairing that gathered no count in the previous pass gets a tiny value instead of 0, so
        // it does not rule out a path.
        return it == m_probability.end() ? 1e-12 : it->second;
      };
      std::vector<double> alpha((n + 1) * (m + 1), 0.0), beta((n + 1) * (m + 1), 0.0);
      auto at = [&](int i, int j) { return i * (m + 1) + j; };
      alpha[at(0, 0)] = 1.0;
      for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= m; ++j) {
          if (alpha[at(i, j)] == 0.0) continue;
          for (Step s : kSteps) {
            if (Fits(w, i, j, s)) alpha[at(i + s.letters, j + s.phones)] += alpha[at(i, j)] * p(i, j, s);
          }
        }
      }
      const double total = alpha[at(n, m)];
      // No chunking reaches the end, as with one letter and three phones. The word adds nothing to
      // the counts, and the division by total is avoided.
      if (total <= 0.0) continue;
      beta[at(n, m)] = 1.0;
      for (int i = n; i >= 0; --i) {
        for (int j = m; j >= 0; --j) {
          for (Step s : kSteps) {
            if (Fits(w, i, j, s)) beta[at(i, j)] += p(i, j, s) * beta[at(i + s.letters, j + s.phones)];
          }
        }
      }
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= m; ++j) {
          if (alpha[at(i, j)] == 0.0) continue;
          for (Step s : kSteps) {
            if (!Fits(w, i, j, s)) continue;
            // The share of the word's total weight that runs through this step: everything before
            // it, the step, and everything after it.
            double posterior = alpha[at(i, j)] * p(i, j, s) * beta[at(i + s.letters, j + s.phones)] / total;
            if (posterior > 0.0) expected[Key(w, i, j, s)] += posterior;
          }
        }
      }
    }
    double sum = 0.0;
    for (const auto& e : expected) sum += e.second;
    // The table is replaced only after the last word, because p() reads the previous pass's values
    // throughout. The new values sum to 1 over all pairings together, not per letter chunk.
    m_probability.clear();
    for (const auto& e : expected) m_probability[e.first] = e.second / sum;
  }
}

bool G2pAligner::Align(const G2pWord& w, std::vector<G2pChunk>* chunks) const {
  const int n = static_cast<int>(w.letters.size()), m = static_cast<int>(w.phones.size());
  auto at = [&](int i, int j) { return i * (m + 1) + j; };
  std::vector<double> best((n + 1) * (m + 1), -INFINITY);
  std::vector<int> back((n + 1) * (m + 1), -1);
  best[at(0, 0)] = 0.0;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= m; ++j) {
      if (best[at(i, j)] == -INFINITY) continue;
      for (int k = 0; k < 4; ++k) {
        Step s = kSteps[k];
        if (!Fits(w, i, j, s)) continue;
        auto it = m_probability.find(Key(w, i, j, s));
        // Unlike in Train there is no floor value: a pairing not in the table cannot be used, so a
        // word that needs one fails.
        if (it == m_probability.end()) continue;
        double score = best[at(i, j)] + std::log(it->second);
        int to = at(i + s.letters, j + s.phones);
        if (score > best[to]) {
          best[to] = score;
          back[to] = k;
        }
      }
    }
  }
  // Also true for an empty word, since the start cell has no step leading to it. *chunks is left
  // untouched.
  if (back[at(n, m)] < 0) return false;
  std::vector<G2pChunk> reversed;
  // Follows the stored steps from the end cell back to (0, 0), which yields the chunks last to
  // first.
  for (int i = n, j = m; i > 0 || j > 0;) {
    Step s = kSteps[back[at(i, j)]];
    i -= s.letters;
    j -= s.phones;
    reversed.push_back({w.letters.substr(i, s.letters), std::vector<uint8_t>(w.phones.begin() + j,
                                                                               w.phones.begin() + j + s.phones)});
  }
  chunks->assign(reversed.rbegin(), reversed.rend());
  return true;
}
