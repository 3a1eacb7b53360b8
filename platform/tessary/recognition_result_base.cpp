/*
 * Builds and trims the word lattice. Nodes are appended, words hang on the node where they end,
 * and deleted nodes leave empty slots that Compact closes. Nodes and words sit behind unique_ptr,
 * so raw pointers to them survive Compact, while node indexes may shift.
 */
#include "platform/tessary/recognition_result_base.h"

#include <algorithm>

void CQxResultNode::TakeWords(CQxResultNode& other) {
  for (auto& w : other.m_words) {
    // Only the end node changes; the word keeps its start node and its times.
    w->SetNodes(w->GetStartNode(), this);
    m_words.push_back(std::move(w));
  }
  other.m_words.clear();
}

unsigned long CQxRecognitionResultBase::AddNode(uint32_t time_ms, uint32_t offset) {
  m_nodes.push_back(std::make_unique<CQxResultNode>(time_ms, offset));
  return static_cast<unsigned long>(m_nodes.size() - 1);
}

// Both indexes must name live nodes. Nodes at 100 and 250 ms give a word timed 100 to 250.
CQxResultWord* CQxRecognitionResultBase::AddWord(unsigned long start, unsigned long end, uint32_t word_id32,
                                                 CQxResultWord* back) {
  CQxResultNode* from = m_nodes[start].get();
  CQxResultNode* to = m_nodes[end].get();
  auto word = std::make_unique<CQxResultWord>(word_id32, back);
  word->SetNodes(from, to);
  word->SetTimes(from->GetTime(), to->GetTime());
  CQxResultWord* added = word.get();
  to->AddWord(std::move(word));
  return added;
}

unsigned long CQxRecognitionResultBase::GetIndex(const CQxResultNode* node) const {
  for (size_t i = 0; i < m_nodes.size(); ++i)
    if (m_nodes[i].get() == node) return static_cast<unsigned long>(i);
  return static_cast<unsigned long>(m_nodes.size());
}

// Relies on ascending times: with nodes at 0, 30 and 70 ms, 40 gives 2 and 71 gives 3.
unsigned long CQxRecognitionResultBase::GetNodeIdxLeft(uint32_t time_ms) const {
  for (size_t i = 0; i < m_nodes.size(); ++i)
    if (m_nodes[i] && m_nodes[i]->GetTime() >= time_ms) return static_cast<unsigned long>(i);
  return static_cast<unsigned long>(m_nodes.size());
}

void CQxRecognitionResultBase::Compact() {
  m_nodes.erase(std::remove(m_nodes.begin(), m_nodes.end(), nullptr), m_nodes.end());
}
