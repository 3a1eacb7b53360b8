// CQxResultWord: one word of a recognition result, linked to the word before it on its path. The
// language-model interface reads a path backwards through it to find a word's history. In the
// recognizer's word lattice a word also spans two lattice nodes (start and end, not owned) and
// carries its times (ms), its own score and the path's total at its end. The result graphemizer
// gives it its spelled word (CQxWord: spelling, times, the lexicon's flags); empty until then.
#ifndef PLATFORM_TESSARY_RESULT_WORD_H
#define PLATFORM_TESSARY_RESULT_WORD_H

#include <cstdint>

#include "platform/basalk/object.h"
#include "platform/tessary/word_list.h"

class CQxResultNode;

class CQxResultWord : public CQxObject {
 public:
  // word_id32: the word id in the low 16 bits (the high bits are the recognizer's); back_ptr: the
  // previous word of the path, null at its start. The back pointer is not owned.
  explicit CQxResultWord(uint32_t word_id32 = 0, CQxResultWord* back_ptr = nullptr)
      : m_word_id32(word_id32), m_back_ptr(back_ptr) {}
  ~CQxResultWord() override;

  uint16_t GetWordID() const { return static_cast<uint16_t>(m_word_id32); }
  uint32_t GetWordID32() const { return m_word_id32; }
  CQxResultWord* GetBackPtr() const { return m_back_ptr; }
  void SetBackPtr(CQxResultWord* back_ptr) { m_back_ptr = back_ptr; }

  CQxResultNode* GetStartNode() const { return m_start_node; }
  CQxResultNode* GetEndNode() const { return m_end_node; }
  void SetNodes(CQxResultNode* start, CQxResultNode* end) { m_start_node = start, m_end_node = end; }
  uint32_t GetStartTime() const { return m_start_time; }
  uint32_t GetEndTime() const { return m_end_time; }
  void SetTimes(uint32_t start_ms, uint32_t end_ms) { m_start_time = start_ms, m_end_time = end_ms; }
  uint32_t GetScore() const { return m_score; }
  void SetScore(uint32_t score) { m_score = score; }
  uint32_t GetTotal() const { return m_total; }
  void SetTotal(uint32_t total) { m_total = total; }
  const CQxWord& GetWord() const { return m_word; }
  CQxWord& GetWord() { return m_word; }

 private:
  uint32_t m_word_id32;
  CQxResultWord* m_back_ptr;
  CQxResultNode* m_start_node = nullptr;
  CQxResultNode* m_end_node = nullptr;
  uint32_t m_start_time = 0, m_end_time = 0, m_score = 0, m_total = 0;
  CQxWord m_word;
};

#endif  // PLATFORM_TESSARY_RESULT_WORD_H
