// CQxStatTransMeta: the beam search of the statistical transcriber. For one word segment (a string of
// grapheme symbols) it finds the cheapest sequences of (meta-grapheme, meta-phoneme) pairs covering
// it, each step scored -ln(phonotactic x matching probability), and hands out the best few as
// phoneme-symbol strings. Two fixed banks of hypotheses and fixed sorted lists: nothing is allocated
// per step. The models and tables are lent and must outlive the search.
#ifndef RECOGNITION_LANGUAGE_STAT_TRANS_META_H
#define RECOGNITION_LANGUAGE_STAT_TRANS_META_H

#include <array>

#include "recognition/language/statistical_models.h"

// Entries sorted by ascending cost with a fixed capacity. A new entry goes before the first entry
// whose cost is not lower (so the newest of equal costs comes first). A full list drops its last
// entry for a better newcomer and refuses a newcomer that is not better than its last entry.
template <class Entry, unsigned Capacity>
class CQxBoundedSortedList {
 public:
  void Clear() { m_count = 0; }
  unsigned Length() const { return m_count; }
  const Entry& operator[](unsigned i) const { return m_entries[i]; }
  // False when the entry was refused.
  bool Insert(const Entry& entry) {
    unsigned at = 0;
    while (at < m_count && m_entries[at].cost < entry.cost) ++at;
    if (at == Capacity) return false;
    if (m_count == Capacity) --m_count;
    for (unsigned i = m_count; i > at; --i) m_entries[i] = m_entries[i - 1];
    m_entries[at] = entry;
    ++m_count;
    return true;
  }

 private:
  std::array<Entry, Capacity> m_entries{};
  unsigned m_count = 0;
};

class CQxStatTransMeta : public CQxObject {
 public:
  static constexpr unsigned kBankSize = 60;
  static constexpr unsigned kMaxResults = 10;
  static constexpr double kBeamWidth = 10.0;
  static constexpr double kCostLimit = 100008.0;

  CQxStatTransMeta(CQxStatisticalModel* phonotactic, CQxStatisticalModel* matching, const CQxHypothesisTable* hypotheses,
                   const CQxMetaSymbolTable* meta_graphemes, const CQxMetaSymbolTable* meta_phonemes,
                   double relative_threshold);
  CQxString GetObjectType() const override { return "CQxStatTransMeta"; }

  // Fills the result list for the segment. A position that no meta-grapheme matches raises
  // CQxWarningException (code 0, "could not find appropriate MS"). A path that would need more than
  // 50 symbols is not followed.
  void SearchNBest(const stt_Sequence& segment);
  // Writes up to n of the best results (those within the relative threshold of the best) as
  // phoneme-symbol strings, markers dropped and meta-phonemes expanded; returns how many. A result
  // whose expansion exceeds 50 ids is left out.
  unsigned ExtractNBest(unsigned n, stt_Sequence out[]) const;
  // -ln(phonotactic x matching probability) of the hypothesis's newest step.
  double EvaluateCost(unsigned long mode, const CQxHypothesis& hypothesis);

  unsigned GetNumberOfResults() const { return m_results.Length(); }
  double GetResultCost(unsigned i) const { return m_results[i].cost; }

 private:
  struct Candidate {
    unsigned char meta_grapheme = 0, meta_phoneme = 0;
    unsigned parent = 0;
    double cost = 0.0;
  };
  struct Result {
    CQxHypothesis hypothesis;
    double cost = 0.0;
  };

  CQxStatisticalModel* m_phonotactic;
  CQxStatisticalModel* m_matching;
  const CQxHypothesisTable* m_hypotheses;
  const CQxMetaSymbolTable* m_meta_graphemes;
  const CQxMetaSymbolTable* m_meta_phonemes;
  double m_relative_threshold;
  std::array<CQxHypothesis, kBankSize> m_banks[2];
  unsigned m_bank_sizes[2] = {};
  CQxBoundedSortedList<Candidate, kBankSize> m_candidates;
  CQxBoundedSortedList<Result, kMaxResults> m_results;
};

#endif  // RECOGNITION_LANGUAGE_STAT_TRANS_META_H
