/*
 * Keeps the word and word-pair counts of a user model while it learns. A pair already in the table
 * has its count raised at once; a new one waits in the session list, together with the table
 * position it belongs at, until FinishSession merges the whole list. Counts too big for the 16-bit
 * element pass through StoreLargeCount on the way in and RealCount on the way out. The waiting
 * positions refer to the table as it stands, so appending must not be mixed with a pending
 * session.
 */
#include "recognition/models/user_ngram_container.h"

#include "recognition/models/lm_summary.h"

#include <algorithm>

CQxUserNgramContainer::CQxUserNgramContainer()
    : m_session(0, kQxNgramChunk), m_search(&m_session), m_large_counts(0, 1) {}

CQxUserNgramContainer::~CQxUserNgramContainer() = default;

CQxBigramValue CQxUserNgramContainer::GetNgram(uint16_t id1, uint16_t id2) const {
  return RealCount(CQxBaseNgramContainer::GetNgram(id1, id2).Count());
}

CQxBigram CQxUserNgramContainer::NextBigram() {
  CQxBigram bigram = CQxBaseNgramContainer::NextBigram();
  bigram.SetCount(RealCount(bigram.Count()));
  return bigram;
}

long CQxUserNgramContainer::AddNgram(CQxUnigram& unigram) {
  uint16_t id = unigram.EntryID();
  uint32_t old_length = m_unigrams.Len();
  if (id < old_length) {
    CQxUnigramElem& e = m_unigrams.Elem(id);
    e.SetCount(e.Count() + unigram.Count());
    return 0;
  }
  // Ids may arrive with gaps: with 5 entries and id 9 the table grows to 10, and the bigram
  // indexes are rebuilt from entry 4, the last old one.
  m_unigrams.Reallocate(static_cast<unsigned long>(id) + 1);
  m_unigrams.Elem(id) = unigram;
  return InitBigramIndexes(static_cast<uint16_t>(old_length == 0 ? 0 : old_length - 1));
}

long CQxUserNgramContainer::AddNgram(CQxBigram& bigram, uint32_t append) {
  uint16_t h = bigram.EntryID1(), k = bigram.EntryID2();
  uint32_t c = bigram.Count();
  // The following word is checked too: a bigram past the unigram table would be written to a file
  // that the reader refuses, and the model's rebuilds index per-word tables by it.
  if (h >= m_unigrams.Len() || k >= m_unigrams.Len()) return LM_ID_OUT_OF_TABLE;
  CQxUnigramElem& history = m_unigrams.Elem(h);
  if (history.Count() == 0) return LM_HISTORY_WITHOUT_COUNT;
  if (append) {
    // BiSize counts the different following words and BiNum sums their counts. Both must keep step
    // with the table, so for a waiting bigram they are raised only in FinishSession.
    history.SetBiSize(history.BiSize() + 1u);
    history.SetBiNum(history.BiNum() + c);
    if (c > kQxMaxSmallBigramCount) {
      StoreLargeCount(c, 0);
      bigram.SetCount(c);
    }
    m_bigrams.Append(CQxBigramElem(k, static_cast<uint16_t>(c)));
    return 0;
  }
  uint32_t pos;
  if (FindInBlock(h, k, &pos)) {
    history.SetBiNum(history.BiNum() + c);
    CQxBigramElem& e = m_bigrams.Elem(pos);
    uint16_t old_code = static_cast<uint16_t>(e.Count());
    // Added in 64 bits and capped at 0xFFFFFFFF, so the sum cannot wrap. For example, 64,000 +
    // 1,000 = 65,000 no longer fits the element, which then receives a code instead.
    uint64_t sum = static_cast<uint64_t>(RealCount(old_code)) + c;
    uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(sum, 0xFFFFFFFFu));
    if (count > kQxMaxSmallBigramCount) StoreLargeCount(count, old_code);
    e.SetCount(static_cast<uint16_t>(count));
    return 0;
  }
  // The failed search left in pos the place where the bigram belongs in the table; the merge
  // relies on it.
  CQxTempBigram pending(bigram, pos);
  uint32_t place = 0;
  if (m_session.Len() != 0) {
    place = m_search.FindPosition(pending, 0, m_session.Len() - 1);
    if (place < m_session.Len()) {
      CQxTempBigram& there = m_session.Elem(place);
      if (there.EntryID1() == h && there.EntryID2() == k) {
        there.SetCount(there.Count() + c);
        return 0;
      }
    }
  }
  m_session.Insert(pending, static_cast<long>(place));
  return 0;
}

void CQxUserNgramContainer::StoreLargeCount(uint32_t& v, uint16_t o) {
  // A count that is already large keeps its entry, so it uses up one place however often it grows.
  // A new third entry gets the code 0xFC00 | 2 = 64,514.
  if (IsReference(o) && (o & 0x3FFu) < m_large_counts.Length()) {
    m_large_counts.Get(o & 0x3FFu) = v;
    v = o;
  } else if (m_large_counts.Length() < kQxMaxLargeCounts) {
    m_large_counts.Append(v);
    v = (m_large_counts.Length() - 1) | kQxLargeCountCode;
  } else {
    v = kQxMaxSmallBigramCount;
  }
}

uint32_t CQxUserNgramContainer::LookUpLargeCount(uint16_t c) const {
  uint32_t at = c & 0x3FFu;
  // With an empty table, as after loading an older file, a plain count such as 64,517 (0xFC05)
  // comes back unchanged.
  return at < m_large_counts.Length() ? static_cast<uint32_t>(m_large_counts.Get(at)) : c;
}

long CQxUserNgramContainer::StartSession() {
  m_session.Clear();
  return 0;
}

long CQxUserNgramContainer::FinishSession(uint32_t& merged) {
  uint32_t s = m_session.Len();
  if (s == 0) return 0;
  if (s > kQxMaxPendingBigrams) return LM_TOO_MANY_PENDING;
  uint32_t a = m_bigrams.Len();
  if (static_cast<uint64_t>(a) + s > kQxMaxBigrams) return LM_TOO_MANY_BIGRAMS;
  merged = s;
  m_bigrams.Reallocate(a + s);
  uint32_t end = a;
  // Runs from the back so that no old element is overwritten before it has moved. With 5 old
  // elements and new ones for positions 1 and 3, elements 3 and 4 move by two and the second new
  // one lands at 4; then elements 1 and 2 move by one and the first lands at 1.
  for (uint32_t j = s; j-- > 0;) {
    const CQxTempBigram& t = m_session.Elem(j);
    uint32_t p = t.Index();
    if (p < end) m_bigrams.ShiftRight(p, end, j + 1);
    CQxUnigramElem& history = m_unigrams.Elem(t.EntryID1());
    history.SetBiNum(history.BiNum() + t.Count());
    history.SetBiSize(history.BiSize() + 1u);
    uint32_t count = t.Count();
    if (count > kQxMaxSmallBigramCount) StoreLargeCount(count, 0);
    m_bigrams.Elem(p + j) = CQxBigramElem(t.EntryID2(), static_cast<uint16_t>(count));
    end = p;
  }
  m_session.Clear();
  return InitBigramIndexes(0);
}

// m_search is left alone: it was given the address of this object's own session list, which stays
// valid when the contents are replaced.
CQxUserNgramContainer& CQxUserNgramContainer::operator=(const CQxUserNgramContainer& other) {
  if (&other == this) return *this;
  CQxBaseNgramContainer::operator=(other);
  m_session = other.m_session;
  m_large_counts = other.m_large_counts;
  return *this;
}

long CQxUserNgramContainer::SaveUnigrams(std::ostream& out) const { return WriteUnigramList<CQxUnigramValue>(out); }

long CQxUserNgramContainer::LoadUnigrams(std::istream& in) {
  return m_file_version < 2 ? ReadUnigramList<CQxUnigramSmallValue>(in) : ReadUnigramList<CQxUnigramValue>(in);
}

long CQxUserNgramContainer::SaveBigrams(std::ostream& out) const {
  long result = CQxBaseNgramContainer::SaveBigrams(out);
  out << m_large_counts;
  return result;
}

long CQxUserNgramContainer::LoadBigrams(std::istream& in) {
  long result = CQxBaseNgramContainer::LoadBigrams(in);
  // Older files hold no large counts: their 16-bit counts are all plain counts.
  m_large_counts.Clear();
  if (m_file_version != kQxLmFileVersion) return result;
  in >> m_large_counts;
  if (!in) return LM_READ_FAILURE;
  if (m_large_counts.Length() > kQxMaxLargeCounts) return LM_TOO_MANY_PENDING;
  return result;
}
