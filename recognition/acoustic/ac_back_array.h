// The back-pointer store of time alignment: a pool of hypothesis nodes in chunks and the two score
// arrays of the sliding window. Nodes are never allocated or freed one by one: they are taken by a
// scan, freed all at once by raising the generation, and recycled by a mark pass over the live
// hypotheses only when few free nodes are left. A trainer keeps one back array for all its blocks;
// every alignment leaves all nodes free, so chunks added for a long block serve the next one.
#ifndef RECOGNITION_ACOUSTIC_AC_BACK_ARRAY_H
#define RECOGNITION_ACOUSTIC_AC_BACK_ARRAY_H

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/lautmark.h"

// One hypothesis node: the state of one frame and its predecessor.
class CQxAcBackArrayElement {
 public:
  CQxAcBackArrayElement* GetBackPointer() const { return m_back; }
  void SetBackPointer(CQxAcBackArrayElement* back) { m_back = back; }
  int32_t GetDistance() const { return m_distance; }
  uint32_t GetProtoNr() const { return m_proto; }
  void SetDistance(int32_t distance, uint32_t proto) {
    m_distance = distance;
    m_proto = proto;
  }
  const CQxRecognitionSymbol* GetRecSymPtr() const { return m_symbol; }
  unsigned long GetSegNr() const { return m_segment; }
  void SetSeg(const CQxRecognitionSymbol* symbol, unsigned long segment) {
    m_symbol = symbol;
    m_segment = static_cast<uint16_t>(segment);
  }
  // The training and the recognition segment of the state (the latter by the fall-back rule).
  CQxSegmentBase* GetSegPtr() const { return m_symbol->GetTrainSegRef(m_segment); }
  CQxRcgSegment* GetRcgSegPtr() const { return m_symbol->GetSegRef(m_segment, 1); }
  uint16_t GetFlag() const { return m_mark; }
  void SetFlag(uint16_t mark) { m_mark = mark; }

 private:
  CQxAcBackArrayElement* m_back = nullptr;
  int32_t m_distance = 0;
  uint32_t m_proto = 0;
  const CQxRecognitionSymbol* m_symbol = nullptr;
  uint16_t m_segment = 0;
  uint16_t m_mark = 0;
};

// One state of a score array: its score and its current node.
class CQxAcScoreEntry {
 public:
  uint32_t GetScore() const { return m_score; }
  void SetScore(uint32_t score) { m_score = score; }
  void DecrementScore(uint32_t by) { m_score -= by; }
  CQxAcBackArrayElement* GetNode() const { return m_node; }
  void SetNode(CQxAcBackArrayElement* node) { m_node = node; }
  void SetSeg(const CQxRecognitionSymbol* symbol, unsigned long segment) { m_node->SetSeg(symbol, segment); }
  CQxSegmentBase* GetSegPtr() const { return m_node->GetSegPtr(); }
  CQxRcgSegment* GetRcgSegPtr() const { return m_node->GetRcgSegPtr(); }
  void SetBackBackPointer(CQxAcBackArrayElement* back) { m_node->SetBackPointer(back); }

 private:
  uint32_t m_score = 0;
  CQxAcBackArrayElement* m_node = nullptr;
};

class CQxAcBackArray : public CQxObject {
 public:
  static constexpr uint32_t kDefaultChunkSize = 10000;
  static constexpr uint32_t kDefaultScoreArraySize = 1500;
  static constexpr uint16_t kGenerationLimit = 65000;

  // One chunk is allocated. The score arrays bound the alignment window (score_array_size states; the
  // default suits every block, since the window moves back to the start of the arrays). Throws
  // CQxSeriousException (11, "addBackArrayChunk", "CQxAcBackArray") when the chunk cannot be allocated.
  explicit CQxAcBackArray(uint32_t chunk_size = kDefaultChunkSize, uint32_t score_array_size = kDefaultScoreArraySize);
  CQxAcBackArray(const CQxAcBackArray&) = delete;
  CQxAcBackArray& operator=(const CQxAcBackArray&) = delete;
  CQxString GetObjectType() const override { return "CQxAcBackArray"; }

  uint32_t ScoreArraySize() const { return m_score_array_size; }
  uint32_t Capacity() const { return m_capacity; }
  uint32_t UsedNodes() const { return m_used; }
  uint32_t ChunkCount() const { return static_cast<uint32_t>(m_chunks.size()); }

  // Allocates both arrays on first use (size + 4 entries each) and returns A as *a and B as *b, each
  // pointing at its fourth entry, so that indices -3 .. size are valid. Throws CQxSeriousException
  // (11, "GetScoreArrays", "CQxAcBackArray") when they cannot be allocated.
  void GetScoreArrays(CQxAcScoreEntry*& a, CQxAcScoreEntry*& b);
  static void SwapScoreArrays(CQxAcScoreEntry*& a, CQxAcScoreEntry*& b) { std::swap(a, b); }
  // The next free node, marked as taken; null when no chunk has one left.
  CQxAcBackArrayElement* getNewFreeNode();
  // Gives every new entry first .. last_new a fresh node, first marking the nodes reachable from the
  // old entries first .. last_live when few nodes are free. Returns 0; throws CQxSeriousException
  // (11, "getFreeNodes", "CQxAcBackArray") when even a new chunk does not serve.
  int32_t getFreeNodes(uint32_t first, uint32_t last_live, uint32_t last_new, CQxAcScoreEntry* old_scores,
                       CQxAcScoreEntry* new_scores);
  // Frees every node at once; mode 1 also frees the score arrays and all chunks but the first.
  void freeBackArrayElements(uint32_t mode);

 protected:
  // Marks the nodes reachable from old entries first .. last in a new generation; they alone stay
  // taken. Adds a chunk when every node is live.
  void markLiveNodes(uint32_t first, uint32_t last, CQxAcScoreEntry* old_scores);

 private:
  void addBackArrayChunk();
  void RestartScan();
  void ClearMarks();

  uint32_t m_used = 0;
  uint32_t m_chunk_size;
  uint32_t m_capacity = 0;
  uint32_t m_next = 0;  // index of the next node to scan in the current chunk
  uint16_t m_generation = 1;
  uint32_t m_score_array_size;
  std::unique_ptr<CQxAcScoreEntry[]> m_a, m_b;
  std::vector<std::unique_ptr<CQxAcBackArrayElement[]>> m_chunks;
  uint32_t m_current_chunk = 0;
};

#endif  // RECOGNITION_ACOUSTIC_AC_BACK_ARRAY_H
