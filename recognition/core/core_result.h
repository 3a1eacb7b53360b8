// CQxRecognitionCoreResult: the word lattice that the search writes while it runs, one node per
// search frame and one word per accepted word end. From it the core delivers the part on which all
// surviving hypotheses agree (a fixed point), a preview of the current best word sequence, and at the
// end of an utterance the final result. It owns its nodes, words, preview and result object.
#ifndef RECOGNITION_CORE_CORE_RESULT_H
#define RECOGNITION_CORE_CORE_RESULT_H

#include <cstdint>
#include <vector>

#include "platform/tessary.h"

class CQxRecognitionCoreResult : public CQxRecognitionResultBase {
 public:
  using Word = CQxResultWord;

  CQxString GetObjectType() const override { return "CQxRecognitionCoreResult"; }

  // Empties lattice, preview and result; every counter and flag to 0.
  void ClearResults();
  CQxResultWord* GetInitialBackPointer() const { return nullptr; }
  // Appends the frame's node; its offset is the running sum of the frames' best scores. A time not
  // later than the latest node's becomes the latest node's time + 10, so node times increase.
  void FrameStarts(uint32_t time_ms, uint32_t best);
  // A word ending at the latest node after back (null: from the first node). score and total are
  // relative to the latest frame's best; the word keeps its own share of the path's score.
  CQxResultWord* AddWord(uint32_t word_id, CQxResultWord* back, uint32_t score, uint32_t total);
  // Records the best word; looks for a new fixed point before time_ms (the start of the oldest
  // hypothesis still alive).
  void BestPath(uint32_t time_ms, CQxResultWord* best);
  // Closes the utterance: the best word's whole path becomes the last part; *last_word gets its id
  // (0 without a best word).
  void FinalBestPath(uint32_t time_ms, CQxResultWord* best, uint32_t* last_word);

  CQxResultWordPath& GetPreview() { return m_preview; }
  // Delivers the fixed part (if any) into the result object and rebuilds the preview.
  CQxRecognitionResult* GetResult();
  CQxRecognitionResult* GetFinalResult();

 private:
  // The best word's chain (words ending before node index `before`, time order) into part.
  void CollectChain(CQxResultWord* best, unsigned long before, CQxResultWordPath* part) const;

  CQxResultWordPath m_preview;
  CQxRecognitionResult m_result;
  unsigned long m_latest = 0;
  bool m_has_nodes = false;
  uint32_t m_offset = 0, m_examined = 0;
  CQxResultWord* m_best = nullptr;
  bool m_delivered = false, m_fixed_pending = false;
  CQxResultNode* m_fixed = nullptr;
  std::vector<uint32_t> m_span_scratch;
};

#endif  // RECOGNITION_CORE_CORE_RESULT_H
