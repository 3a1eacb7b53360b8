// CQxBaseNgramContainer<T>: the unigram and bigram tables of one language model. The unigram table is
// indexed by word id (element type T: CQxUnigramElem or CQxUnigramSmallElem); the bigram table holds
// the bigrams grouped in blocks by history word, in ascending order of history without gaps, each
// block sorted strictly by following word. Element h's bigram index and size delimit its block.
// How the unigram table is written to a file is the derived containers' choice; the bigram table is
// written as a list stream of CQxBigramElem. A loaded table is checked before use: block sizes that
// do not add up, unsorted blocks or ids past the unigram table fail the load (1019).
// Look-ups allocate nothing. Header-only: each module instantiates what it uses.
#ifndef RECOGNITION_MODELS_BASE_NGRAM_CONTAINER_H
#define RECOGNITION_MODELS_BASE_NGRAM_CONTAINER_H

#include <cstdint>
#include <istream>
#include <new>
#include <ostream>

#include "containers/chunk_scalar_value_list.h"
#include "containers/lm_chunk_scalar_value_list.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"
#include "recognition/models/abstract_ngram_container.h"
#include "recognition/models/lm_codes.h"

inline constexpr unsigned long kQxNgramChunk = 16384;
// Largest count a bigram element can hold.
inline constexpr uint32_t kQxMaxBigramElemCount = 65535;

template <class T>
class CQxBaseNgramContainer : public CQxAbstractNgramContainer {
 public:
  CQxBaseNgramContainer() : m_unigrams(0, kQxNgramChunk), m_bigrams(0, kQxNgramChunk) {}
  ~CQxBaseNgramContainer() override = default;

  // 1001 on a failed stream, else SaveUnigrams' result when nonzero, else SaveBigrams'.
  long Save(std::ostream& out) const override {
    if (!out) return LM_WRITE_FAILURE;
    long result = SaveUnigrams(out);
    return result != 0 ? result : SaveBigrams(out);
  }
  // 1003 on a failed stream; the first nonzero result of LoadUnigrams and LoadBigrams; 1019 when the
  // tables read contradict each other. A failed load leaves what was read.
  long Load(std::istream& in) override {
    if (!in) return LM_READ_FAILURE;
    long result = LoadUnigrams(in);
    if (result == 0) result = LoadBigrams(in);
    if (result != 0) return result;
    if (m_bigrams.Len() != 0) RecomputeBigramIndexes(0, m_unigrams.Len() != 0 ? m_unigrams.Elem(0).BiIndex() : 0);
    return TablesAreConsistent() ? 0 : LM_INCONSISTENT_FILE;
  }

  CQxBigramValue GetNgram(uint16_t id1, uint16_t id2) const override {
    uint32_t pos;
    if (id1 >= m_unigrams.Len() || m_bigrams.Len() == 0) return 0;
    if (!FindInBlock(id1, id2, &pos)) return 0;
    return m_bigrams.Elem(pos).Count();
  }
  CQxUnigramValue GetNgram(uint16_t id) const override {
    return id < m_unigrams.Len() ? CQxUnigramValue(m_unigrams.Elem(id)) : kQxEmptyUnigramValue;
  }

  // The next bigram in ascending order of (history, following word); the empty bigram at the end.
  CQxBigram NextBigram() override {
    if (m_cursor >= m_bigrams.Len()) return kQxEmptyBigram;
    const CQxBigramElem& e = m_bigrams.Elem(m_cursor);
    CQxBigram bigram(static_cast<uint16_t>(m_current), e.EntryID(), e.Count());
    ++m_cursor;
    uint32_t n = m_unigrams.Len();
    if (n == 0 || n > kQxMaxUnigramElements) return kQxEmptyBigram;
    if (m_current < n && m_cursor >= m_unigrams.Elem(m_current).BiIndex() + m_unigrams.Elem(m_current).BiSize()) {
      for (uint32_t j = m_current + 1; j < n; ++j) {
        if (m_unigrams.Elem(j).BiSize() == 0) continue;
        if (m_unigrams.Elem(j).BiIndex() == m_cursor) m_current = j;
        break;
      }
    }
    return bigram;
  }
  // Does nothing; callers use ResetIterator(0).
  void ResetIterator() override {}

  virtual CQxBaseNgramContainer& operator=(const CQxBaseNgramContainer& other) {
    if (&other == this) return *this;
    m_unigrams = other.m_unigrams;
    m_bigrams = other.m_bigrams;
    m_current = other.m_current;
    m_cursor = other.m_cursor;
    return *this;
  }

  // Sets bigram (h, k, c). With append set, appends it to the table and grows h's bigram size only:
  // the caller adds in table order and calls InitBigramIndexes(0) when done. Returns 0, 2000 (id past
  // the unigram table), 2070 (h has count 0); throws CQxSeriousException 2300 for c above 65,535.
  virtual long AddNgram(CQxBigram& bigram, uint32_t append) {
    uint16_t h = bigram.EntryID1(), k = bigram.EntryID2();
    uint32_t c = bigram.Count();
    if (c > kQxMaxBigramElemCount) {
      throw CQxSeriousException(kQxLmCountTooLarge, "AddNgram", "CQxBaseNgramContainer", "", "");
    }
    if (h >= m_unigrams.Len() || k >= m_unigrams.Len()) return LM_ID_OUT_OF_TABLE;
    T& history = m_unigrams.Elem(h);
    if (history.Count() == 0) return LM_HISTORY_WITHOUT_COUNT;
    CQxBigramElem elem(k, static_cast<uint16_t>(c));
    if (append) {
      m_bigrams.Append(elem);
      history.SetBiSize(history.BiSize() + 1u);
      return 0;
    }
    uint32_t pos;
    if (FindInBlock(h, k, &pos)) {
      m_bigrams.Elem(pos).SetCount(static_cast<uint16_t>(c));
    } else {
      m_bigrams.Insert(elem, static_cast<long>(pos));
      history.SetBiSize(history.BiSize() + 1u);
    }
    if (m_bigrams.Len() != 0) InitBigramIndexes(h);
    return 0;
  }
  // Sets element id from the unigram (bigram index 0), growing the table to id + 1 when needed.
  virtual long AddNgram(CQxUnigram& unigram) {
    uint16_t id = unigram.EntryID();
    if (id >= m_unigrams.Len()) m_unigrams.Reallocate(static_cast<unsigned long>(id) + 1);
    m_unigrams.Elem(id) = unigram;
    return 0;
  }
  // Starts an iteration at the first word from `first` on that has bigrams.
  virtual void ResetIterator(uint16_t first) {
    uint32_t n = m_unigrams.Len();
    if (n == 0) return;
    m_cursor = m_bigrams.Len();
    for (uint32_t i = first; i < n; ++i) {
      if (m_unigrams.Elem(i).BiSize() == 0) continue;
      m_current = i;
      m_cursor = first == 0 ? 0 : m_unigrams.Elem(i).BiIndex();
      return;
    }
  }

  // Rewrites the bigram indexes from element `from` on as running sums of the bigram sizes, starting
  // with the index element `from` holds. Returns 0.
  long InitBigramIndexes(uint16_t from) {
    if (m_bigrams.Len() == 0 || from >= m_unigrams.Len()) return 0;
    RecomputeBigramIndexes(from, m_unigrams.Elem(from).BiIndex());
    return 0;
  }

  uint32_t NumberOfUnigramElements() const { return m_unigrams.Len(); }
  uint32_t NumberOfBigramElements() const { return m_bigrams.Len(); }

  // The unigram part of a file: nothing here.
  virtual long SaveUnigrams(std::ostream& out) const { return 0; }
  virtual long LoadUnigrams(std::istream& in) { return 0; }

 protected:
  // The bigram table as a list stream; 1001 / 1003 when the stream failed.
  virtual long SaveBigrams(std::ostream& out) const {
    out << m_bigrams;
    return out ? 0 : LM_WRITE_FAILURE;
  }
  virtual long LoadBigrams(std::istream& in) {
    in >> m_bigrams;
    return in ? 0 : LM_READ_FAILURE;
  }

  // Finds k in the block of h (h below the unigram count): true with *pos at the match, else false with
  // *pos where k belongs. A half-open search: no index ever steps below the block.
  bool FindInBlock(uint16_t h, uint16_t k, uint32_t* pos) const {
    const T& history = m_unigrams.Elem(h);
    uint32_t lo = history.BiIndex(), hi = lo + history.BiSize();
    while (lo < hi) {
      uint32_t mid = lo + (hi - lo) / 2;
      uint16_t id = m_bigrams.Elem(mid).EntryID();
      if (k < id) {
        hi = mid;
      } else if (k == id) {
        *pos = mid;
        return true;
      } else {
        lo = mid + 1;
      }
    }
    *pos = lo;
    return false;
  }

  // The unigram part as a list stream of records V (CQxUnigramValue or CQxUnigramSmallValue).
  // 2051 for more than 65,536 elements, 1001 when the stream failed.
  template <class V>
  long WriteUnigramList(std::ostream& out) const {
    uint32_t n = m_unigrams.Len();
    if (n > kQxMaxUnigramElements) return LM_TOO_MANY_UNIGRAMS;
    QxWriteU32(out, n);
    for (uint32_t i = 0; i < n; ++i) {
      const T& e = m_unigrams.Elem(i);
      V v(e.Count(), e.BiSize(), e.BiNum());  // the small record keeps the low 16 bits
      out.write(reinterpret_cast<const char*>(&v), sizeof(V));
    }
    return out ? 0 : LM_WRITE_FAILURE;
  }
  // Replaces the unigram table by a list stream of records V (bigram indexes 0). 1003 when the
  // stream failed, 2051 for more than 65,536 records; CQxSeriousException 1002 when the table
  // cannot be sized.
  template <class V>
  long ReadUnigramList(std::istream& in) {
    CQxChunkScalarValueList<V> list(0, 1);
    in >> list;
    if (!in) return LM_READ_FAILURE;
    if (list.Length() > kQxMaxUnigramElements) return LM_TOO_MANY_UNIGRAMS;
    try {
      m_unigrams.Reallocate(list.Length());
    } catch (const std::bad_alloc&) {
      throw CQxSeriousException(LM_MEMORY_EXHAUSTED, "Load", "CQxBaseNgramContainer", "", "");
    }
    for (uint32_t i = 0; i < list.Length(); ++i) {
      const V& v = list.Get(i);
      m_unigrams.Elem(i) = CQxUnigramValue(v.Count(), v.BiSize(), v.BiNum());
    }
    return 0;
  }

  void RecomputeBigramIndexes(uint32_t from, uint32_t start) {
    uint32_t running = start;
    for (uint32_t i = from, n = m_unigrams.Len(); i < n; ++i) {
      T& e = m_unigrams.Elem(i);
      e.SetBiIndex(running);
      running += e.BiSize();
    }
  }

  // The invariants a look-up relies on: blocks that exactly tile the bigram table from 0, strictly
  // ascending within each block, every following word inside the unigram table.
  bool TablesAreConsistent() const {
    uint32_t n = m_unigrams.Len(), b = m_bigrams.Len();
    uint64_t expected = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const T& e = m_unigrams.Elem(i);
      if (e.BiIndex() != expected) return false;
      expected += e.BiSize();
      if (expected > b) return false;
      for (uint32_t j = e.BiIndex(); j < expected; ++j) {
        uint16_t id = m_bigrams.Elem(j).EntryID();
        if (id >= n || (j > e.BiIndex() && id <= m_bigrams.Elem(j - 1).EntryID())) return false;
      }
    }
    return expected == b;
  }

  CQxLMChunkScalarValueList<T> m_unigrams;
  CQxLMChunkScalarValueList<CQxBigramElem> m_bigrams;
  uint32_t m_current = 0;  // iteration: the history whose block the cursor is in
  uint32_t m_cursor = 0;   // iteration: the next bigram element to return
};

#endif  // RECOGNITION_MODELS_BASE_NGRAM_CONTAINER_H
