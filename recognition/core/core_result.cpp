/*
 * Keeps the search's word lattice and cuts finished parts from it. Each frame adds a node through
 * FrameStarts, AddWord attaches words to the latest node, and BestPath looks for a point that all
 * paths share. GetResult then moves the words before that point into the result, while
 * FinalBestPath closes the utterance with everything left. A delivered result stays intact until
 * the next BestPath or FinalBestPath, or until ClearResults.
 */
#include "recognition/core/core_result.h"

#include <algorithm>

void CQxRecognitionCoreResult::ClearResults() {
  ClearResult();
  m_preview.Clear();
  m_result.Clear();
  m_latest = 0;
  m_has_nodes = false;
  m_offset = m_examined = 0;
  m_best = nullptr;
  m_delivered = m_fixed_pending = false;
  m_fixed = nullptr;
}

void CQxRecognitionCoreResult::FrameStarts(uint32_t time_ms, uint32_t best) {
  m_offset += best;
  // With the latest node at 100, a frame stamped 100 becomes 110.
  if (m_has_nodes && time_ms <= GetNode(m_latest)->GetTime()) time_ms = GetNode(m_latest)->GetTime() + 10;
  m_latest = AddNode(time_ms, m_offset);
  m_has_nodes = true;
}

CQxResultWord* CQxRecognitionCoreResult::AddWord(uint32_t word_id, CQxResultWord* back, uint32_t score,
                                                 uint32_t total) {
  const unsigned long start = back ? GetIndex(back->GetEndNode()) : 0;
  const CQxResultNode* from = GetNode(start);
  const CQxResultNode* latest = GetNode(m_latest);
  // The word's share is the path's absolute score now minus that at the end of back. Offset 500
  // and score 30 make 530; back's offset 400 and total 20 make 420, leaving 110. Signed 64-bit
  // arithmetic keeps a negative difference visible until it is clamped to 0.
  int64_t own = static_cast<int64_t>(score) + latest->GetOffset() - (from ? from->GetOffset() : 0);
  if (back) own -= back->GetTotal();
  CQxResultWord* word = CQxRecognitionResultBase::AddWord(start < GetNumNodes() ? start : 0, m_latest, word_id, back);
  word->SetScore(static_cast<uint32_t>(std::max<int64_t>(own, 0)));
  word->SetTotal(total);
  return word;
}

void CQxRecognitionCoreResult::BestPath(uint32_t time_ms, CQxResultWord* best) {
  m_best = best;
  if (m_delivered) {
    m_result.Clear();
    m_delivered = false;
  }
  if (!m_has_nodes || time_ms <= m_examined) return;
  // Nodes before the oldest live hypothesis that end no word can go.
  const unsigned long first = GetNodeIdxLeft(time_ms);
  for (unsigned long i = 0; i < first; ++i)
    if (GetNode(i) && GetNode(i)->GetNumWords() == 0) DeleteNode(i);
  Compact();
  // Compact renumbers the nodes, so the latest index has to be taken anew.
  m_latest = GetNumNodes() - 1;
  // A node is a fixed point when no word spans it and its words share one back pointer. Spanning:
  // the smallest start time of the words that end after the node (a backward sweep).
  const unsigned long n = GetNumNodes();
  m_span_scratch.assign(n, UINT32_MAX);
  uint32_t smallest = UINT32_MAX;
  for (unsigned long i = n; i-- > 0;) {
    // Stored before the node's own words are added, so it covers later nodes only. If a word
    // ending at 300 starts at 150, the node at 200 sees 150 and is skipped as spanned.
    m_span_scratch[i] = smallest;
    const CQxResultNode* node = GetNode(i);
    for (unsigned long w = 0; w < node->GetNumWords(); ++w) smallest = std::min(smallest, node->GetWord(w)->GetStartTime());
  }
  for (unsigned long i = 0; i < n && GetNode(i)->GetTime() < time_ms; ++i) {
    const CQxResultNode* node = GetNode(i);
    if (node->GetNumWords() == 0 || m_span_scratch[i] < node->GetTime()) continue;
    bool same = true;
    for (unsigned long w = 1; w < node->GetNumWords() && same; ++w)
      same = node->GetWord(w)->GetBackPtr() == node->GetWord(0)->GetBackPtr();
    if (same) {
      // The loop goes on, so the latest fixed point wins and the delivered part is as long as
      // possible.
      m_fixed = GetNode(i);
      m_fixed_pending = true;
    }
  }
  m_examined = time_ms;
}

// Back pointers lead from the end to the start, so the chain is gathered first and then appended
// in reverse.
void CQxRecognitionCoreResult::CollectChain(CQxResultWord* best, unsigned long before, CQxResultWordPath* part) const {
  std::vector<const CQxResultWord*> chain;
  for (const CQxResultWord* w = best; w; w = w->GetBackPtr())
    if (GetIndex(w->GetEndNode()) < before) chain.push_back(w);
  for (size_t i = chain.size(); i-- > 0;) part->Append(*chain[i]);
}

CQxRecognitionResult* CQxRecognitionCoreResult::GetResult() {
  if (m_fixed_pending) {
    const unsigned long k = GetIndex(m_fixed);
    if (k < GetNumNodes()) {
      CQxResultWordPath part;
      // The fixed node's words share one back pointer: its chain is the settled part.
      CQxResultWord* settled = GetNode(k)->GetWord(0)->GetBackPtr();
      CollectChain(settled, k, &part);
      // The predecessors are about to be deleted with their nodes; the cut keeps later chains from
      // running into them.
      for (unsigned long w = 0; w < GetNode(k)->GetNumWords(); ++w) GetNode(k)->GetWord(w)->SetBackPtr(nullptr);
      for (unsigned long i = 0; i < k; ++i) DeleteNode(i);
      Compact();
      m_latest = GetNumNodes() - 1;
      m_result.AppendPart(part);
    }
    m_fixed_pending = false;
    m_fixed = nullptr;
  }
  if (m_best) {
    m_preview.Clear();
    CollectChain(m_best, GetNumNodes(), &m_preview);
  }
  m_delivered = true;
  return &m_result;
}

// No lattice work is needed here, as FinalBestPath has already put the last part into the result.
CQxRecognitionResult* CQxRecognitionCoreResult::GetFinalResult() {
  m_delivered = true;
  return &m_result;
}

void CQxRecognitionCoreResult::FinalBestPath(uint32_t time_ms, CQxResultWord* best, uint32_t* last_word) {
  m_fixed_pending = false;
  m_fixed = nullptr;
  if (m_delivered) {
    m_result.Clear();
    m_delivered = false;
  }
  m_best = best;
  CQxResultWordPath part;
  // The path must be collected before ClearResult empties the lattice it is walked through.
  if (best) CollectChain(best, GetNumNodes(), &part);
  ClearResult();
  m_preview.Clear();
  m_has_nodes = false;
  m_latest = 0;
  m_offset = m_examined = 0;
  m_best = nullptr;
  *last_word = best ? part[part.Length() - 1].GetWordID32() : 0;
  m_result.AppendPart(part);
}
