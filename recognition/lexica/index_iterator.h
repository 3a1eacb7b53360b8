// The walk over a lexicon's spelling index that the user-lexicon and short-term iterators share:
// a current position between begin and end of the index's id array, moved like a pointer, and
// the current word's spelling and transcriptions. Nothing is checked before a read: the caller
// tests IsValid (or operator!).
#ifndef RECOGNITION_LEXICA_INDEX_ITERATOR_H
#define RECOGNITION_LEXICA_INDEX_ITERATOR_H

#include <cstdint>

#include "recognition/lexica/ctx_lexicon.h"

template <class Derived>
class CQxIndexIterator : public CQxObject {
 public:
  uint16_t operator*() const { return *m_current; }
  Derived& First() { m_current = m_begin; return Self(); }
  Derived& Last() { m_current = m_end - 1; return Self(); }
  Derived& Reset() { return First(); }

  Derived& operator++() { ++m_current; return Self(); }
  Derived& operator--() { --m_current; return Self(); }
  Derived operator++(int) { Derived old = Self(); ++m_current; return old; }
  Derived operator--(int) { Derived old = Self(); --m_current; return old; }
  Derived operator+(int n) const { Derived moved = Self(); moved.m_current += n; return moved; }
  Derived operator-(int n) const { Derived moved = Self(); moved.m_current -= n; return moved; }
  Derived& operator+=(int n) { m_current += n; return Self(); }
  Derived& operator-=(int n) { m_current -= n; return Self(); }

  int operator==(const CQxIndexIterator& o) const {
    return m_current == o.m_current && m_begin == o.m_begin && m_end == o.m_end;
  }
  int operator<(const CQxIndexIterator& o) const { return m_current < o.m_current; }
  int operator<=(const CQxIndexIterator& o) const { return m_current <= o.m_current; }
  int operator>(const CQxIndexIterator& o) const { return m_current > o.m_current; }
  int operator>=(const CQxIndexIterator& o) const { return m_current >= o.m_current; }
  int IsValid() const { return m_begin <= m_current && m_current < m_end ? 1 : 0; }
  int operator!() const { return IsValid(); }

  // Places the iterator at the spelling, or where it would be (the last word when it sorts after
  // every word); 1 when the spelling is present.
  int operator[](const CQxGrapheme& grapheme) {
    unsigned long position = 0;
    const int found = m_index->Find(grapheme, position) ? 1 : 0;
    m_current = m_begin + position;
    if (m_current >= m_end) m_current = m_end - 1;
    return found;
  }

  const CQxGrapheme& operator()() const { return Word().GetGrapheme(); }
  // 1 and the variant number when the current word has that transcription, else 0.
  uint32_t operator()(uint16_t& variant, const CQxPhonemeSequence& seq) const {
    return Word().FindPhoneticVariant(variant, seq) ? 1 : 0;
  }
  // Variant number variant of the current word (no range check).
  void operator()(CQxPhonemeSequence& seq, uint16_t variant) const { Word().GetPhoneticVariant(seq, variant); }
  // Appends new sequences for all transcriptions of the current word.
  void operator()(CQxPhonemeSequenceList& list) const { Word().GetAllPhoneticVariants(list); }
  uint16_t NumberVariants() const { return Word().GetNumberVariants(); }

 protected:
  CQxIndexIterator() = default;
  // Over the whole index; a null lexicon gives an empty (invalid) iterator.
  CQxIndexIterator(const CQxIDManager<CQxLexiconWord>* words, const CQxSpellingIndex* index)
      : m_words(words), m_index(index) {
    if (!index) return;
    m_begin = m_current = index->Begin();
    m_end = index->End();
  }
  const CQxLexiconWord& Word() const { return *m_words->GetItem(*m_current); }

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
  const Derived& Self() const { return static_cast<const Derived&>(*this); }

  const uint16_t* m_current = nullptr;
  const uint16_t* m_begin = nullptr;
  const uint16_t* m_end = nullptr;
  const CQxIDManager<CQxLexiconWord>* m_words = nullptr;
  const CQxSpellingIndex* m_index = nullptr;
};

#endif  // RECOGNITION_LEXICA_INDEX_ITERATOR_H
