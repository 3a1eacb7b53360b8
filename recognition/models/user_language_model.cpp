/*
 * Keeps a user's unigram and bigram counts in a container and the totals derived from them in the
 * summary, which the probability formulas read. Each change goes to the container first, and the
 * summary follows only if the container accepted it, so the two stay in step. New bigrams are
 * gathered in a session, and finishing it merges them and recomputes beta. Deletion fills a second
 * model with the kept counts and swaps it in at the end.
 */
#include "recognition/models/user_language_model.h"

#include <algorithm>
#include <vector>

#include "recognition/models/language_model_interface.h"

CQxUserLanguageModel::CQxUserLanguageModel() : m_container(new CQxUserNgramContainer) {}

CQxUserLanguageModel::~CQxUserLanguageModel() = default;

long CQxUserLanguageModel::IncreaseUnigramCount(uint16_t w, uint32_t count) {
  // Read before the addition, because afterwards a new word can no longer be told from a known
  // one.
  uint32_t old_count = m_container->GetNgram(w).Count();
  CQxUnigram unigram(w, count);
  long result = m_container->AddNgram(unigram);
  if (result != 0) return result;
  CQxLMSummary& s = Summary();
  s.SetLargest(std::max(s.GetLargest(), w));
  s.SetLmSize(std::max(s.GetLmSize(), w));
  s.SetUnigramCountSum(s.GetUnigramCountSum() + count);
  if (old_count == 0) s.SetNumberUnigrams(s.GetNumberUnigrams() + 1);
  return 0;
}

long CQxUserLanguageModel::IncreaseBigramCount(uint16_t a, uint16_t b, uint32_t count) {
  CQxBigram bigram(a, b, count);
  long result = m_container->AddNgram(bigram, 0);
  // The count sum grows at once, for new bigrams too; the number of bigrams grows only in
  // FinishSession, by the number merged.
  if (result == 0) Summary().SetBigramCountSum(Summary().GetBigramCountSum() + count);
  return result;
}

long CQxUserLanguageModel::StartSession() { return m_container->StartSession(); }

long CQxUserLanguageModel::FinishSession() {
  uint32_t merged = 0;
  long result = m_container->FinishSession(merged);
  if (result != 0) return result;
  Summary().SetNumberBigrams(Summary().GetNumberBigrams() + merged);
  CalculateBeta();
  // Penalties cached by the interface were computed from the counts and beta before the merge.
  if (m_interface != nullptr) m_interface->ResetCache();
  return 0;
}

long CQxUserLanguageModel::InitializeSummary() {
  // The base runs first because the two values below replace what it set for smallest and largest.
  long result = CQxCountLanguageModel::InitializeSummary();
  if (result != 0) return result;
  Summary().SetSmallest(0);
  Summary().SetLargest(Summary().GetLmSize());
  return 0;
}

// The container object stays and only its contents are replaced, so a pointer from
// GetNgramContainer remains valid. The attached interface is not copied; each model keeps its own.
CQxUserLanguageModel& CQxUserLanguageModel::operator=(const CQxUserLanguageModel& other) {
  if (&other == this) return *this;
  Summary() = other.Summary();
  SetMaximalPenalty(other.GetMaximalPenalty());
  *m_container = *other.m_container;
  return *this;
}

double CQxUserLanguageModel::GetProbabilityL1O(const CQxBigram& bigram) const {
  uint16_t a = bigram.EntryID1(), b = bigram.EntryID2();
  // The counts come from the model; a count held in the bigram passed in is not used.
  return GetBiProbL1O(Summary(), GetNgram(a), GetNgram(b), GetNgram(a, b));
}

double CQxUserLanguageModel::GetUniProbL1O(const CQxLMSummary& s, const CQxUnigramValue& w) {
  double c = w.Count();
  if (c <= 1) return 0.0;
  double n = s.GetUnigramCountSum(), u = s.GetNumberUnigrams(), beta = s.GetBeta();
  double du = s.GetUnigramDiscountValue();
  // With one occurrence removed, w has c - 1 left. If that is within the discount du, w gets only
  // its share of beta, spread over u words. Beta itself is adjusted for the removal: for c <= du
  // it drops by 1, for c <= du + 1 it loses du and gains c - 1. At c = du + 1 this equals the last
  // formula.
  if (c <= du) return (beta - 1) / ((n - 1) * u);
  if (c <= du + 1) return (beta - du + c - 1) / ((n - 1) * u);
  return (c - du - 1) / (n - 1) + beta / ((n - 1) * u);
}

double CQxUserLanguageModel::GetBiProbL1O(const CQxLMSummary& s, const CQxUnigramValue& a, const CQxUnigramValue& b,
                                          const CQxBigramValue& ab) {
  double m = a.BiNum(), size = a.BiSize(), k = ab.Count();
  if (a.Count() == 0 || m == 0 || k == 0) return 0.0;
  double q = GetUniProbL1O(s, b);
  if (m == 1) return q;
  double db = s.GetBigramDiscountValue();
  // The removed occurrence was the only one of this bigram, so size - 1 successors still
  // contribute the discount db, and b gets its share of that through q.
  if (k == 1) return q * (size - 1) * db / (m - 1);
  // The bigram keeps k - 1 - db of its own, plus q * size * db from the discounts. With size 2, m
  // 4, k 3, db 0.8 and q 2/9 this is (-0.444 + 2) / 3 = 0.519.
  return ((q * size - 1) * db + k - 1) / (m - 1);
}

long CQxUserLanguageModel::DeleteNgram(CQxChunkScalarValueList<unsigned short>& ids) {
  if (ids.Length() == 0) return 0;
  // 32 bits wide, as is w below: a 16-bit counter could not pass 65,535 and the loop would not
  // end.
  uint32_t largest = Summary().GetLargest();
  std::vector<bool> flagged;
  if (long result = FlagIds(ids, largest, &flagged); result != 0) return result;
  // Bigram words above the largest id have no flag to look up and count as kept.
  auto is_flagged = [&](uint16_t id) { return id <= largest && flagged[id]; };

  CQxUserLanguageModel rebuilt;
  for (uint32_t w = 0; w <= largest; ++w) {
    uint32_t count = GetNgram(static_cast<uint16_t>(w)).Count();
    if (flagged[w] || count == 0) continue;
    long result = rebuilt.IncreaseUnigramCount(static_cast<uint16_t>(w), count);
    if (result != 0) return result;
  }
  // A kept bigram's following word may have no count of its own: the table must reach it.
  auto kept = [&](const CQxBigram& b) { return !is_flagged(b.EntryID1()) && !is_flagged(b.EntryID2()); };
  uint16_t last_following = 0;
  // The iterator is shared state of the container, so each of the two passes has to rewind it; a
  // bigram with count 0 marks the end.
  ResetIterator();
  for (CQxBigram b = NextBigram(); b.Count() != 0; b = NextBigram())
    if (kept(b)) last_following = std::max(last_following, b.EntryID2());
  // Goes straight to the container with count 0, because IncreaseUnigramCount could count the word
  // as one more unigram.
  CQxUnigram cover(last_following, 0);
  if (long result = rebuilt.m_container->AddNgram(cover); result != 0) return result;
  // InitializeSummary below derives the largest id from LM size, so this has to cover the
  // following word first.
  rebuilt.Summary().SetLmSize(std::max(rebuilt.Summary().GetLmSize(), last_following));
  uint32_t bigram_sum = 0, bigrams = 0;
  ResetIterator();
  for (CQxBigram b = NextBigram(); b.Count() != 0; b = NextBigram()) {
    if (!kept(b)) continue;
    uint32_t count = b.Count();
    long result = rebuilt.m_container->AddNgram(b, 1);
    if (result != 0) return result;
    bigram_sum += count;
    ++bigrams;
  }
  rebuilt.Summary().SetBigramCountSum(bigram_sum);
  rebuilt.Summary().SetNumberBigrams(bigrams);
  long result = rebuilt.m_container->InitBigramIndexes(0);
  if (result != 0) return result;
  rebuilt.InitializeSummary();
  // Nothing after this point can fail, so an early return above leaves the model as it was.
  // Container and summary change hands together, and the old container dies with rebuilt: pointers
  // obtained earlier from GetNgramContainer become invalid. The attached interface stays with this
  // model.
  std::swap(m_container, rebuilt.m_container);
  std::swap(Summary(), rebuilt.Summary());
  return 0;
}
