// CQxResultWord: one word of a recognition result, linked to the word before it on its path. The
// language-model interface reads a path backwards through it to find a word's history.
#ifndef PLATFORM_TESSARY_RESULT_WORD_H
#define PLATFORM_TESSARY_RESULT_WORD_H

#include <cstdint>

#include "platform/basalk/object.h"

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

 private:
  uint32_t m_word_id32;
  CQxResultWord* m_back_ptr;
};

#endif  // PLATFORM_TESSARY_RESULT_WORD_H
