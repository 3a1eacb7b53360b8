// The sorted-position search of the n-gram containers and the lexicon reorganisation, and
// CQxBigramSearch, which applies it to a sorted list of temporary bigrams. On a sorted array without
// duplicates the result is the number of elements that sort before the key: the index of the equal
// element, or the index at which the key must be inserted.
#ifndef CONTAINERS_BIGRAM_SEARCH_H
#define CONTAINERS_BIGRAM_SEARCH_H

#include "containers/lm_chunk_scalar_value_list.h"
#include "platform/basalk/object.h"

// Halving search over elements[lo..hi] (the caller passes 0 and count - 1 of a non-empty array);
// before(a, b) is the strict order. The result lies between lo and hi + 1.
template <class T, class Before>
unsigned long QxFindSortedPosition(const T* elements, const T& key, unsigned long lo, unsigned long hi,
                                   Before before) {
  while (lo < hi) {
    unsigned long mid = lo + (hi - lo) / 2;
    if (before(key, elements[mid])) {
      if (mid == 0) break;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (lo > 0 && before(key, elements[lo])) --lo;
  if (before(elements[lo], key)) ++lo;
  return lo;
}

// Finds a bigram's place in a list kept sorted by (EntryID1(), EntryID2()), the two 16-bit ids that
// lead the bigram record. Binds to the list for its whole life and does not own it.
template <class TBigram>
class CQxBigramSearch : public CQxObject {
 public:
  explicit CQxBigramSearch(CQxLMChunkScalarValueList<TBigram>* list) : m_list(list) {}

  // The caller passes lo = 0 and hi = Len() - 1 of a non-empty list; on an empty list it inserts at
  // 0 without searching.
  unsigned long FindPosition(const TBigram& key, unsigned long lo, unsigned long hi) const {
    return QxFindSortedPosition(static_cast<const TBigram*>(*m_list), key, lo, hi, &Before);
  }

  static bool Before(const TBigram& a, const TBigram& b) {
    return a.EntryID1() < b.EntryID1() || (a.EntryID1() == b.EntryID1() && a.EntryID2() < b.EntryID2());
  }

 private:
  CQxLMChunkScalarValueList<TBigram>* m_list;
};

#endif  // CONTAINERS_BIGRAM_SEARCH_H
