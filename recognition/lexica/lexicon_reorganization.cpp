// Choosing the words a grown user lexicon gives up: every marked word, then the oldest and least
// used plain words until the lexicon would be back at its lower threshold.
#include <cstdint>
#include <cstring>
#include <limits>

#include "containers/bigram_search.h"
#include "recognition/lexica/user_lexicon.h"

namespace {

// One candidate of the reorganisation (8 bytes: id, date, summed unigram count).
struct ReorgElem {
  uint16_t id;
  uint16_t date;
  int32_t usage;
};
static_assert(sizeof(ReorgElem) == 8, "ReorgElem is a packed 8-byte record");

// a before b: older first, and among equally old the less used first.
bool Before(const ReorgElem& a, const ReorgElem& b) {
  return a.date < b.date || (a.date == b.date && a.usage < b.usage);
}

int32_t SaturatedUsage(int64_t usage) {
  if (usage > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (usage < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(usage);
}

}  // namespace

int32_t CQxUserLexicon::ReorganizeByUsage(CQxChunkScalarValueList<uint16_t>& ids, unsigned long model_count,
                                          const std::function<int64_t(uint16_t)>& usage) const {
  if (ids.Length() != 0) return LEX_REORGANIZATION_MISUSED;
  for (const uint16_t* p = m_deletion_index->Begin(); p != m_deletion_index->End(); ++p) ids.Append(*p);
  if (model_count == 0) return LEX_REORGANIZATION_MISUSED;
  const uint32_t unmarked = m_index->Length();
  if (m_parameters.GetUpperLexiconTreshold() >= unmarked) return LEX_OK;
  const int64_t surplus = int64_t{unmarked} - m_parameters.GetLowerLexiconTreshold();
  if (surplus < 1) return LEX_NO_FREE_ID;

  CQxChunkScalarValueList<ReorgElem> candidates(0, 1000);
  for (const uint16_t* p = m_index->Begin(); p != m_index->End(); ++p) {
    const CQxLexiconWord& word = *m_words->GetItem(*p);
    if (word.GetClassID() != 0 || word.GetFlags() != 0) continue;
    candidates.Append(ReorgElem{*p, word.GetDate(), SaturatedUsage(usage(*p))});
  }
  // Insertion sort with the halving search of the language-model lists: element k finds its place
  // among the first k; the order of equal elements depends on that search's exact steps.
  ReorgElem* e = candidates;
  for (unsigned long k = 1; k < candidates.Length(); ++k) {
    const unsigned long place = QxFindSortedPosition(e, e[k], 0, k, &Before);
    if (place < k) {
      const ReorgElem moving = e[k];
      std::memmove(e + place + 1, e + place, (k - place) * sizeof(ReorgElem));
      e[place] = moving;
    }
  }
  const unsigned long chosen =
      static_cast<unsigned long>(surplus < int64_t{candidates.Length()} ? surplus : candidates.Length());
  for (unsigned long i = 0; i < chosen; ++i) ids.Append(e[i].id);
  return LEX_OK;
}
