/*
 * Keeps a path of owned words whose back pointers lead to the previous word. Append copies a word
 * and links it to the current last one; assignment and stream reading build on it, while TakeAll
 * moves words without copying. The stream carries id, times and score, so words read back have a
 * total of 0.
 */
#include "platform/tessary/result_word_path.h"

#include <istream>
#include <ostream>

CQxResultWordPath& CQxResultWordPath::operator=(const CQxResultWordPath& other) {
  if (this == &other) return *this;
  m_words.clear();
  for (const auto& w : other.m_words) Append(*w);
  m_weight = other.m_weight;
  return *this;
}

void CQxResultWordPath::Append(const CQxResultWord& word) {
  // The source's back pointer refers to its own path, so the copy links to the last word here, or
  // to null when it is the first.
  auto copy = std::make_unique<CQxResultWord>(word.GetWordID32(), m_words.empty() ? nullptr : m_words.back().get());
  copy->SetTimes(word.GetStartTime(), word.GetEndTime());
  copy->SetScore(word.GetScore());
  copy->SetTotal(word.GetTotal());
  copy->GetWord() = word.GetWord();
  m_words.push_back(std::move(copy));
}

void CQxResultWordPath::TakeAll(CQxResultWordPath& other) {
  if (&other == this || other.m_words.empty()) return;
  // Must precede the moves, while back() is still this path's old last word. The remaining links
  // stay valid because the word objects keep their addresses.
  other.m_words.front()->SetBackPtr(m_words.empty() ? nullptr : m_words.back().get());
  for (auto& w : other.m_words) m_words.push_back(std::move(w));
  other.m_words.clear();
}

std::ostream& operator<<(std::ostream& out, const CQxResultWordPath& path) {
  QxWriteU32(out, static_cast<uint32_t>(path.m_words.size()));
  for (const auto& w : path.m_words) {
    QxWriteU32(out, w->GetWordID32());
    QxWriteU32(out, w->GetStartTime());
    QxWriteU32(out, w->GetEndTime());
    QxWriteU32(out, w->GetScore());
  }
  return out;
}

std::istream& operator>>(std::istream& in, CQxResultWordPath& path) {
  uint32_t n = 0;
  // 16 is the stream size of one word in bytes: four u32.
  if (!QxReadCount(in, CQxResultWordPath::kMaxWords, 16, &n)) return in;
  CQxResultWordPath read;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t id, start, end, score;
    if (!QxReadU32(in, &id) || !QxReadU32(in, &start) || !QxReadU32(in, &end) || !QxReadU32(in, &score)) return in;
    CQxResultWord w(id);
    w.SetTimes(start, end);
    w.SetScore(score);
    read.Append(w);
  }
  // Moving the vector leaves the word objects in place, so the links set by Append still hold.
  path.m_words = std::move(read.m_words);
  return in;
}
