/*
 * Hands out nodes by a scan that takes a node as free when its mark is below the current
 * generation. Raising the generation therefore frees all nodes at once, and marking the chains
 * behind the live scores with the new generation keeps just those taken. A generation change also
 * restarts the scan, because nodes freed behind the scan position would not be found otherwise.
 */
#include "recognition/acoustic/ac_back_array.h"

#include <new>

namespace {

[[noreturn]] void OutOfNodes(const char* function) {
  throw CQxSeriousException(11, function, "CQxAcBackArray", "", "");
}

}  // namespace

CQxAcBackArray::CQxAcBackArray(uint32_t chunk_size, uint32_t score_array_size)
    : m_chunk_size(chunk_size ? chunk_size : 1), m_score_array_size(score_array_size) {
  addBackArrayChunk();
}

void CQxAcBackArray::addBackArrayChunk() {
  CQxAcBackArrayElement* chunk = new (std::nothrow) CQxAcBackArrayElement[m_chunk_size];
  if (!chunk) OutOfNodes("addBackArrayChunk");
  m_chunks.emplace_back(chunk);
  m_capacity += m_chunk_size;
}

void CQxAcBackArray::RestartScan() {
  m_current_chunk = 0;
  m_next = 0;
}

// A mark of 0 lies below every generation, as these start at 1, so all nodes count as free
// afterwards.
void CQxAcBackArray::ClearMarks() {
  for (auto& chunk : m_chunks)
    for (uint32_t i = 0; i < m_chunk_size; ++i) chunk[i].SetFlag(0);
}

void CQxAcBackArray::GetScoreArrays(CQxAcScoreEntry*& a, CQxAcScoreEntry*& b) {
  if (!m_a) {
    m_a.reset(new (std::nothrow) CQxAcScoreEntry[m_score_array_size + 4]);
    m_b.reset(new (std::nothrow) CQxAcScoreEntry[m_score_array_size + 4]);
    // Both arrays are dropped when either is missing, since the test above looks at m_a alone.
    if (!m_a || !m_b) {
      m_a.reset();
      m_b.reset();
      OutOfNodes("GetScoreArrays");
    }
  }
  if (m_chunks.empty()) addBackArrayChunk();
  a = m_a.get() + 3;
  b = m_b.get() + 3;
}

CQxAcBackArrayElement* CQxAcBackArray::getNewFreeNode() {
  for (; m_current_chunk < m_chunks.size(); ++m_current_chunk, m_next = 0) {
    CQxAcBackArrayElement* chunk = m_chunks[m_current_chunk].get();
    for (; m_next < m_chunk_size; ++m_next) {
      if (chunk[m_next].GetFlag() < m_generation) {
        CQxAcBackArrayElement* node = &chunk[m_next++];
        node->SetFlag(m_generation);
        ++m_used;
        return node;
      }
    }
  }
  return nullptr;
}

void CQxAcBackArray::markLiveNodes(uint32_t first, uint32_t last, CQxAcScoreEntry* old_scores) {
  uint16_t generation = static_cast<uint16_t>(m_generation + 1);
  if (generation >= kGenerationLimit) {
    ClearMarks();
    generation = 1;
  }
  uint32_t live = 0;
  for (uint32_t i = first; i <= last; ++i) {
    // A walk stops at a node that already has the new mark, because an earlier walk has marked
    // everything behind it. Chains of 5 and 4 nodes that share their last 3 give live = 6.
    for (CQxAcBackArrayElement* node = old_scores[i].GetNode(); node && node->GetFlag() != generation;
         node = node->GetBackPointer()) {
      node->SetFlag(generation);
      ++live;
    }
  }
  m_generation = generation;
  m_used = live;
  RestartScan();
  if (live >= m_capacity) addBackArrayChunk();
}

int32_t CQxAcBackArray::getFreeNodes(uint32_t first, uint32_t last_live, uint32_t last_new, CQxAcScoreEntry* old_scores,
                                     CQxAcScoreEntry* new_scores) {
  const uint32_t n = last_new - first + 1;
  // For n = 100 the mark pass runs once 110 or fewer nodes are free.
  if (m_capacity - m_used <= n + 10) markLiveNodes(first, last_live, old_scores);
  auto take = [&]() {
    for (uint32_t i = first; i <= last_new; ++i) {
      CQxAcBackArrayElement* node = getNewFreeNode();
      if (!node) return false;
      new_scores[i].SetNode(node);
    }
    return true;
  };
  if (n < m_capacity - m_used && take()) return 0;
  // Nodes taken by a broken-off attempt keep their marks; the second attempt gives every entry
  // another node.
  addBackArrayChunk();
  RestartScan();
  if (!take()) OutOfNodes("getFreeNodes");
  return 0;
}

void CQxAcBackArray::freeBackArrayElements(uint32_t mode) {
  if (mode == 1) {
    m_a.reset();
    m_b.reset();
    if (m_chunks.size() > 1) m_chunks.resize(1);
    m_capacity = static_cast<uint32_t>(m_chunks.size()) * m_chunk_size;
  }
  RestartScan();
  if (++m_generation >= kGenerationLimit) {
    ClearMarks();
    m_generation = 1;
  }
  m_used = 0;
}
