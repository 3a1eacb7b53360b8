// The word lattice of a recognition: CQxResultNode (the words that end at one point in time, the time
// in ms and the running score offset) and CQxRecognitionResultBase (the nodes in time order, owning
// nodes and words). The recognizer core builds it frame by frame and cuts delivered parts off its
// front.
#ifndef PLATFORM_TESSARY_RECOGNITION_RESULT_BASE_H
#define PLATFORM_TESSARY_RECOGNITION_RESULT_BASE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/basalk.h"
#include "platform/tessary/result_word.h"

class CQxResultNode : public CQxObject {
 public:
  CQxResultNode(uint32_t time_ms, uint32_t offset) : m_time(time_ms), m_offset(offset) {}
  CQxString GetObjectType() const override { return "CQxResultNode"; }

  uint32_t GetTime() const { return m_time; }
  uint32_t GetOffset() const { return m_offset; }
  unsigned long GetNumWords() const { return static_cast<unsigned long>(m_words.size()); }
  CQxResultWord* GetWord(unsigned long i) const { return m_words[i].get(); }
  // Adds a word that ends here (owned from now on).
  void AddWord(std::unique_ptr<CQxResultWord> word) { m_words.push_back(std::move(word)); }
  // Moves the words of other here.
  void TakeWords(CQxResultNode& other);

 private:
  uint32_t m_time, m_offset;
  std::vector<std::unique_ptr<CQxResultWord>> m_words;
};

class CQxRecognitionResultBase : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxRecognitionResultBase"; }

  // Appends a node; returns its index.
  unsigned long AddNode(uint32_t time_ms, uint32_t offset);
  // A new word from start to end node (indexes), owned by the end node; returns it.
  CQxResultWord* AddWord(unsigned long start, unsigned long end, uint32_t word_id32, CQxResultWord* back);
  unsigned long GetNumNodes() const { return static_cast<unsigned long>(m_nodes.size()); }
  // Null for a deleted node or past the end.
  CQxResultNode* GetNode(unsigned long i) const { return i < m_nodes.size() ? m_nodes[i].get() : nullptr; }
  // The index of a node; the count when it is not in the lattice.
  unsigned long GetIndex(const CQxResultNode* node) const;
  // Frees the node and the words that end in it; its slot stays empty until Compact.
  void DeleteNode(unsigned long i) { m_nodes[i].reset(); }
  // The index of the first node whose time is not earlier than time_ms (the count when none).
  unsigned long GetNodeIdxLeft(uint32_t time_ms) const;
  // Removes the empty slots.
  void Compact();
  void ClearResult() { m_nodes.clear(); }

 private:
  std::vector<std::unique_ptr<CQxResultNode>> m_nodes;
};

#endif  // PLATFORM_TESSARY_RECOGNITION_RESULT_BASE_H
