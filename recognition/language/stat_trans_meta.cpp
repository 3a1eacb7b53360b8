/*
 * Covers a segment from left to right with meta-graphemes, keeping the cheapest partial hypotheses
 * of each round. SearchNBest extends the hypotheses of one bank, ranks the extensions in
 * m_candidates, builds the survivors in the other bank and swaps the two; hypotheses that have
 * reached the end of the segment go to m_results instead. The loop stops when a round leaves no
 * survivor. ExtractNBest reads m_results, so it has to follow the search whose results are wanted.
 */
#include "recognition/language/stat_trans_meta.h"

#include <cmath>

namespace {

// Room for the end markers: a hypothesis is extended only while it can still be finished.
constexpr unsigned kMaxOpenLength = stt_Sequence::kMaxIds - 1;

// An empty symbol never matches; it would extend a hypothesis without moving it forward.
bool MatchesAt(const CQxMetaSymbol& meta, const stt_Sequence& segment, int32_t position) {
  if (meta.length <= 0 || position + meta.length > segment.length) return false;
  for (int16_t k = 0; k < meta.length; ++k) {
    if (meta.ids[k] != segment.ids[position + k]) return false;
  }
  return true;
}

CQxHypothesis Extended(const CQxHypothesis& parent, unsigned char meta_grapheme, unsigned char meta_phoneme) {
  CQxHypothesis h = parent;
  h.graphemes.Append(meta_grapheme);
  h.phonemes.Append(meta_phoneme);
  return h;
}

}  // namespace

CQxStatTransMeta::CQxStatTransMeta(CQxStatisticalModel* phonotactic, CQxStatisticalModel* matching,
                                   const CQxHypothesisTable* hypotheses, const CQxMetaSymbolTable* meta_graphemes,
                                   const CQxMetaSymbolTable* meta_phonemes, double relative_threshold)
    : m_phonotactic(phonotactic),
      m_matching(matching),
      m_hypotheses(hypotheses),
      m_meta_graphemes(meta_graphemes),
      m_meta_phonemes(meta_phonemes),
      m_relative_threshold(relative_threshold) {}

// The logarithm turns a product of step probabilities into a sum: 0.5 and 0.25 give -ln(0.125),
// about 2.08, to add to the parent's cost. A zero probability gives infinity, which kCostLimit
// keeps out of the next bank.
double CQxStatTransMeta::EvaluateCost(unsigned long mode, const CQxHypothesis& hypothesis) {
  return -std::log(m_phonotactic->Evaluate(mode, hypothesis) * m_matching->Evaluate(mode, hypothesis));
}

void CQxStatTransMeta::SearchNBest(const stt_Sequence& segment) {
  m_results.Clear();
  CQxHypothesis start;
  start.graphemes.Append(kQxSttStartMarker);
  start.phonemes.Append(kQxSttStartMarker);
  unsigned current = 0;
  m_banks[current][0] = start;
  m_bank_sizes[current] = 1;
  while (m_bank_sizes[current] != 0) {
    m_candidates.Clear();
    const auto& bank = m_banks[current];
    for (unsigned b = 0; b < m_bank_sizes[current]; ++b) {
      const CQxHypothesis& h = bank[b];
      if (h.position >= segment.length) {
        Result finished{h, 0.0};
        finished.hypothesis.graphemes.Append(kQxSttEndMarker);
        finished.hypothesis.phonemes.Append(kQxSttEndMarker);
        // The end markers are scored as a step too, but the matching model returns 1 for them, so
        // only the phonotactic model adds cost here.
        finished.hypothesis.cost += EvaluateCost(CQxStatisticalModel::COMPLETING_STEP, finished.hypothesis);
        finished.cost = finished.hypothesis.cost;
        m_results.Insert(finished);
        continue;
      }
      bool matched = false;
      for (int16_t g = 0; g < m_meta_graphemes->Length(); ++g) {
        const CQxMetaSymbol& meta = (*m_meta_graphemes)[static_cast<unsigned long>(g)];
        if (!MatchesAt(meta, segment, h.position)) continue;
        // Set before the length test: a hypothesis with no room left is dropped quietly, while one
        // that nothing matches raises the exception.
        matched = true;
        if (h.graphemes.length >= kMaxOpenLength) continue;
        // The length includes the start marker, so the first three pairs are scored as FIRST_STEPS
        // and later ones as LATER_STEP; a pair that reaches the segment's end is COMPLETING_STEP
        // whatever its number.
        unsigned long mode = h.position + meta.length >= segment.length ? CQxStatisticalModel::COMPLETING_STEP
                             : h.graphemes.length >= 4                  ? CQxStatisticalModel::LATER_STEP
                                                                        : CQxStatisticalModel::FIRST_STEPS;
        for (unsigned char w : m_hypotheses->Get(static_cast<unsigned long>(g))) {
          CQxHypothesis extended = Extended(h, static_cast<unsigned char>(g), w);
          m_candidates.Insert({static_cast<unsigned char>(g), w, b, h.cost + EvaluateCost(mode, extended)});
        }
      }
      if (!matched)
        throw CQxWarningException(0, "SearchNBest", "CQxStatTransMeta", "could not find appropriate MS", "");
    }
    unsigned next = 1 - current;
    m_bank_sizes[next] = 0;
    if (m_candidates.Length() != 0) {
      double beam = m_candidates[0].cost + kBeamWidth;
      for (unsigned c = 0; c < m_candidates.Length(); ++c) {
        const Candidate& candidate = m_candidates[c];
        // The list is sorted, so the first candidate outside the beam ends the round: with a best
        // cost of 3.2, a cost of 13.2 is already out. The list holds at most kBankSize entries, so
        // the bank cannot overflow.
        if (!(candidate.cost < beam && candidate.cost < kCostLimit)) break;
        const CQxHypothesis& parent = bank[candidate.parent];
        CQxHypothesis& child = m_banks[next][m_bank_sizes[next]++];
        child = Extended(parent, candidate.meta_grapheme, candidate.meta_phoneme);
        child.position = parent.position + (*m_meta_graphemes)[candidate.meta_grapheme].length;
        child.cost = candidate.cost;
      }
    }
    current = next;
  }
}

unsigned CQxStatTransMeta::ExtractNBest(unsigned n, stt_Sequence out[]) const {
  unsigned taken = 0;
  if (m_results.Length() == 0) return 0;
  const double limit = m_results[0].cost + m_relative_threshold;
  for (unsigned r = 0; r < m_results.Length() && taken < n && m_results[r].cost <= limit; ++r) {
    const stt_Sequence& phonemes = m_results[r].hypothesis.phonemes;
    stt_Sequence expanded;
    bool fits = true;
    for (unsigned i = 1; i + 1 < phonemes.length && fits; ++i) {
      unsigned char id = phonemes.ids[i];
      // An id below the number of meta-phonemes is expanded; a higher one is copied as it stands.
      if (id < static_cast<unsigned>(m_meta_phonemes->Length())) {
        const CQxMetaSymbol& meta = (*m_meta_phonemes)[id];
        for (int16_t k = 0; k < meta.length && fits; ++k) fits = expanded.Append(meta.ids[k]);
      } else {
        fits = expanded.Append(id);
      }
    }
    if (fits) out[taken++] = expanded;
  }
  return taken;
}
