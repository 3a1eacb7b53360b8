/*
 * Walks the words under several prefixes by turning each prefix into a half-open range of ids in
 * the spelling index. The constructor drops prefixes without words, so stepping can count on at
 * least one word in every remaining range. The iterator keeps pointers into the lexicon's index,
 * so the lexicon must outlive it and stay unchanged during the walk.
 */
#include "recognition/lexica/grapheme_lex_iter.h"

namespace {
constexpr std::size_t kMaxPrefixLength = 99;
}  // namespace

CQxGraphemeLexIter::CQxGraphemeLexIter(const CQxUserLexicon& lexicon, CQxChunkValueList<CQxString> prefixes)
    : m_words(&lexicon.GetIDManager()), m_index(&lexicon.GetSpellingIndex()), m_prefixes(prefixes) {
  // Runs backwards so that a deletion does not shift the prefixes still to be checked.
  for (unsigned long i = m_prefixes.Length(); i-- > 0;) {
    const uint16_t *begin = nullptr, *end = nullptr;
    if (!Range(m_prefixes.Get(i), &begin, &end)) m_prefixes.Delete(i);
  }
  m_prefix_count = static_cast<long>(m_prefixes.Length());
  if (m_prefix_count > 0) {
    EnterPrefix(0);
    m_current = m_range_begin;
    // The words handed out may be asked for their transcriptions, so these are brought in once,
    // and only if there is a word to visit.
    lexicon.LockVariants();
  }
}

bool CQxGraphemeLexIter::Range(const CQxString& prefix, const uint16_t** begin, const uint16_t** end) const {
  const std::string& text = prefix.str();
  // A last byte of 255 would wrap to 0 below and give no upper bound.
  if (text.empty() || text.size() > kMaxPrefixLength || static_cast<unsigned char>(text.back()) == 0xFF)
    return false;
  unsigned long first = 0, past = 0;
  m_index->Find(CQxGrapheme(prefix), first);
  if (first >= m_index->Length()) return false;
  std::string successor = text;
  // Raising the last byte gives the first text behind all words with the prefix. For "ab" it is
  // "ac": among abbey, able, acid the searches give 0 and 2, so the range holds abbey and able.
  successor.back() = static_cast<char>(static_cast<unsigned char>(successor.back()) + 1);
  m_index->Find(CQxGrapheme(CQxString(successor)), past);
  if (past == first) return false;
  *begin = m_index->Begin() + first;
  *end = m_index->Begin() + past;
  return true;
}

void CQxGraphemeLexIter::EnterPrefix(long number) {
  m_prefix = number;
  // The result needs no test, since the constructor kept only prefixes that have a range.
  Range(m_prefixes.Get(static_cast<unsigned long>(number)), &m_range_begin, &m_range_end);
}

unsigned long CQxGraphemeLexIter::RangeSize() const {
  unsigned long size = 0;
  for (unsigned long i = 0; i < m_prefixes.Length(); ++i) {
    const uint16_t *begin = nullptr, *end = nullptr;
    if (Range(m_prefixes.Get(i), &begin, &end)) size += static_cast<unsigned long>(end - begin);
  }
  return size;
}

CQxGraphemeLexIter& CQxGraphemeLexIter::First() {
  if (m_prefix_count > 0) {
    EnterPrefix(0);
    m_current = m_range_begin;
  }
  return *this;
}

CQxGraphemeLexIter& CQxGraphemeLexIter::Last() {
  if (m_prefix_count > 0) {
    EnterPrefix(m_prefix_count - 1);
    // The range end lies one past the last word, and no kept range is empty.
    m_current = m_range_end - 1;
  }
  return *this;
}

CQxGraphemeLexIter& CQxGraphemeLexIter::operator++() {
  ++m_current;
  // After the last prefix there is no further range, so m_current stays at the end and IsValid
  // gives 0; one step back returns to the last word.
  if (m_current >= m_range_end && m_prefix + 1 < m_prefix_count) {
    EnterPrefix(m_prefix + 1);
    m_current = m_range_begin;
  }
  return *this;
}

CQxGraphemeLexIter& CQxGraphemeLexIter::operator--() {
  --m_current;
  // Stepping back from the first word of prefix 1 leads to the last word of prefix 0.
  if (m_current < m_range_begin && m_prefix > 0) {
    EnterPrefix(m_prefix - 1);
    m_current = m_range_end - 1;
  }
  return *this;
}

CQxGraphemeLexIter CQxGraphemeLexIter::operator++(int) {
  // Copies the whole iterator with its prefix list, so the prefix form is cheaper in loops.
  CQxGraphemeLexIter old = *this;
  ++*this;
  return old;
}

CQxGraphemeLexIter CQxGraphemeLexIter::operator--(int) {
  CQxGraphemeLexIter old = *this;
  --*this;
  return old;
}
