// CQxResultWordPath: a sequence of result words in time order, such as the recognizer's preview or a
// delivered result. The path owns its words (copies); each word's back pointer is the word before it
// in the path (null for the first), and lattice nodes are not kept. A rescoring can give the path a
// weight (its cost; copied with the path, not streamed).
//
// Stream form: u32 n (at most kMaxWords), then per word u32 word id (32 bits), u32 start time, u32 end
// time, u32 score (spelled words are not streamed). A failed read leaves the path unchanged with
// failbit set.
#ifndef PLATFORM_TESSARY_RESULT_WORD_PATH_H
#define PLATFORM_TESSARY_RESULT_WORD_PATH_H

#include <iosfwd>
#include <memory>
#include <vector>

#include "platform/basalk.h"
#include "platform/tessary/result_word.h"

class CQxResultWordPath : public CQxObject {
 public:
  static constexpr uint32_t kMaxWords = 1000000;

  CQxResultWordPath() = default;
  CQxResultWordPath(const CQxResultWordPath& other) : CQxObject(other) { *this = other; }
  CQxResultWordPath& operator=(const CQxResultWordPath& other);
  CQxString GetObjectType() const override { return "CQxResultWordPath"; }

  unsigned long Length() const { return static_cast<unsigned long>(m_words.size()); }
  CQxResultWord& operator[](unsigned long i) { return *m_words[i]; }
  const CQxResultWord& operator[](unsigned long i) const { return *m_words[i]; }
  // Appends a copy of the word's id, times, score and spelled word, linked to the path's last word.
  void Append(const CQxResultWord& word);
  // Moves every word of other to the end of this path; other is left empty.
  void TakeAll(CQxResultWordPath& other);
  void Clear() { m_words.clear(); }
  uint32_t GetWeight() const { return m_weight; }
  void SetWeight(uint32_t weight) { m_weight = weight; }

  friend std::ostream& operator<<(std::ostream& out, const CQxResultWordPath& path);
  friend std::istream& operator>>(std::istream& in, CQxResultWordPath& path);

 private:
  std::vector<std::unique_ptr<CQxResultWord>> m_words;
  uint32_t m_weight = 0;
};

#endif  // PLATFORM_TESSARY_RESULT_WORD_PATH_H
