/*
 * Serves penalties from the initial container, backing off from an unstored bigram to the second
 * word's unigram, and rebuilds the model when words are deleted. A count of 0 means not stored, so
 * deletion keeps the penalties it lowers at 1 or more. InitializeSummary has to follow a change of
 * the container's unigrams, because it sets the id range and the maximal penalty that the look-ups
 * use.
 */
#include "recognition/models/log_language_model.h"

#include <algorithm>
#include <vector>

CQxLogLanguageModel::CQxLogLanguageModel() : m_container(new CQxInitialNgramContainer) {}

CQxLogLanguageModel::~CQxLogLanguageModel() = default;

uint16_t CQxLogLanguageModel::GetPenalty(uint16_t w) const {
  return CheckIndex(w) ? GetUniPenalty(m_container->GetNgram(w)) : GetMaximalPenalty();
}

uint16_t CQxLogLanguageModel::GetPenalty(uint16_t a, uint16_t b) const {
  if (!CheckIndex(b)) return GetMaximalPenalty();
  CQxUnigramValue value_b = m_container->GetNgram(b);
  if (!CheckIndex(a)) return GetUniPenalty(value_b);
  uint32_t stored = m_container->GetNgram(a, b).Count();
  if (stored != 0) return static_cast<uint16_t>(stored);
  // The 0 says that no bigram is stored, which leads to the back-off sum: b at 900 and a back-off
  // penalty of 200 for a give 1100.
  return GetBiPenalty(m_container->GetNgram(a), value_b, 0);
}

long CQxLogLanguageModel::InitializeSummary() {
  long result = CQxLanguageModel::InitializeSummary();
  if (result != 0) return result;
  CQxLMSummary& s = Summary();
  s.SetSmallest(0);
  s.SetLargest(s.GetLmSize());
  uint32_t largest_penalty = 0;
  // The counter is 32 bits wide because at an LM size of 65,535 a 16-bit one would wrap and loop
  // forever.
  for (uint32_t w = 0; w <= s.GetLmSize(); ++w) {
    largest_penalty = std::max(largest_penalty, m_container->GetNgram(static_cast<uint16_t>(w)).Count());
  }
  // An empty model keeps the default: a maximal penalty of 0 would make unknown words free.
  SetMaximalPenalty(largest_penalty != 0 ? static_cast<uint16_t>(largest_penalty) : kQxDefaultMaximalPenalty);
  return 0;
}

CQxLogLanguageModel& CQxLogLanguageModel::operator=(const CQxInitialConcentrator& built) {
  Summary() = built.Summary();
  *m_container = built.Container();
  m_container->InitBigramIndexes(0);
  InitializeSummary();
  return *this;
}

CQxLogLanguageModel& CQxLogLanguageModel::operator=(const CQxLogLanguageModel& other) {
  if (&other == this) return *this;
  Summary() = other.Summary();
  SetMaximalPenalty(other.GetMaximalPenalty());
  *m_container = *other.m_container;
  return *this;
}

namespace {

// A penalty lowered by `by` (the log of the mass that remains), at least 1.
uint16_t Renormalised(uint32_t penalty, uint32_t by) {
  // Signed 64-bit arithmetic lets the result go below 0 instead of wrapping. With 0.2 of the mass
  // removed, `by` is 120 x -ln 0.8 = 26.8, cut to 26, and a penalty of 500 becomes 474.
  int64_t lowered = static_cast<int64_t>(penalty) - by;
  return lowered < 2 ? 1 : static_cast<uint16_t>(lowered);
}

}  // namespace

// Builds the reduced model beside the old one and swaps at the end, since the back-off step still
// needs the old probabilities.
long CQxLogLanguageModel::DeleteNgram(CQxChunkScalarValueList<unsigned short>& ids) {
  if (ids.Length() == 0) return 0;
  const uint32_t largest = Summary().GetLargest();
  std::vector<bool> flagged;
  if (long result = FlagIds(ids, largest, &flagged); result != 0) return result;
  auto is_flagged = [&](uint16_t id) { return id <= largest && flagged[id]; };
  double removed = 0.0;
  for (uint32_t w = 0; w <= largest; ++w) {
    if (flagged[w]) removed += GetProbability(static_cast<uint16_t>(w));
  }
  if (removed == 0.0) return 0;

  CQxLogLanguageModel rebuilt;
  rebuilt.Summary() = Summary();
  CQxInitialNgramContainer& target = *rebuilt.m_container;
  const uint32_t unigram_offset = ConvertProbToLog(1.0 - removed);
  uint32_t unigrams = 0;
  for (uint32_t w = 0; w <= largest; ++w) {
    uint32_t penalty = GetNgram(static_cast<uint16_t>(w)).Count();
    if (flagged[w] || penalty == 0) continue;
    CQxUnigram unigram(static_cast<uint16_t>(w), Renormalised(penalty, unigram_offset));
    long result = target.AddNgram(unigram);
    if (result != 0) return result;
    ++unigrams;
  }
  rebuilt.Summary().SetNumberUnigrams(unigrams);

  uint32_t bigrams = 0;
  for (uint32_t a = 0; a <= largest; ++a) {
    // A history whose own unigram is gone loses its bigrams too.
    if (target.GetNgram(static_cast<uint16_t>(a)).Count() == 0) continue;
    // The history is walked twice: the removed mass must be known in full before the first
    // remaining penalty can be lowered.
    double removed_here = 0.0;
    m_container->ResetIterator(static_cast<uint16_t>(a));
    for (CQxBigram b = m_container->NextBigram(); b.EntryID1() == a && b.Count() != 0; b = m_container->NextBigram()) {
      if (is_flagged(b.EntryID2())) removed_here += ConvertLogToProb(static_cast<uint16_t>(b.Count()));
    }
    const uint32_t bigram_offset = removed_here > 0.0 ? ConvertProbToLog(1.0 - removed_here) : 0;
    m_container->ResetIterator(static_cast<uint16_t>(a));
    for (CQxBigram b = m_container->NextBigram(); b.EntryID1() == a && b.Count() != 0; b = m_container->NextBigram()) {
      if (is_flagged(b.EntryID2())) continue;
      if (removed_here > 0.0) b.SetCount(Renormalised(b.Count(), bigram_offset));
      long result = target.AddNgram(b, 1);
      if (result != 0) return result;
      ++bigrams;
    }
  }
  rebuilt.Summary().SetNumberBigrams(bigrams);
  long result = target.InitBigramIndexes(0);
  if (result != 0) return result;

  // Back-off penalties from the old model's probabilities over all of a history's old bigrams.
  auto close_group = [&](uint16_t h, double bigram_mass, double unigram_mass) -> long {
    CQxUnigramValue value = target.GetNgram(h);
    if (value.Count() == 0) return 0;
    // A history whose successors take all unigram mass leaves nothing to back off to.
    double back_off = unigram_mass < 1.0 ? (1.0 - bigram_mass) / (1.0 - unigram_mass) : 0.0;
    // Stored bigrams of mass 0.6 whose second words hold unigram mass 0.2 give 0.4 / 0.8 = 0.5, a
    // back-off penalty of 83. A back-off of 0 turns into the maximal penalty.
    CQxUnigram unigram(h, CQxUnigramValue(value.Count(), value.BiSize(), ConvertProbToLog(back_off)));
    return target.AddNgram(unigram);
  };
  ResetIterator();
  CQxBigram b = NextBigram();
  while (b.Count() != 0) {
    uint16_t h = b.EntryID1();
    double bigram_mass = 0.0, unigram_mass = 0.0;
    // Leaves b on the first bigram of the next history, which is why the outer loop has no step of
    // its own.
    for (; b.Count() != 0 && b.EntryID1() == h; b = NextBigram()) {
      bigram_mass += ConvertLogToProb(static_cast<uint16_t>(b.Count()));
      unigram_mass += GetProbability(b.EntryID2());
    }
    result = close_group(h, bigram_mass, unigram_mass);
    if (result != 0) return result;
  }
  result = target.InitBigramIndexes(0);
  if (result != 0) return result;
  rebuilt.InitializeSummary();
  // The old container now belongs to `rebuilt` and is freed on return, so a pointer taken earlier
  // from GetNgramContainer must not be used afterwards.
  std::swap(m_container, rebuilt.m_container);
  std::swap(Summary(), rebuilt.Summary());
  // The stored penalties fell: the maximal penalty follows them, as it would after a reload.
  uint16_t maximal = GetMaximalPenalty();
  SetMaximalPenalty(rebuilt.GetMaximalPenalty());
  rebuilt.SetMaximalPenalty(maximal);
  return 0;
}
