// CQxWordIterator / CQxConstWordIterator: walk a lexicon's spelling index in spelling order and
// give the word of each id. Positions point into the index's id array; the caller compares with
// the lexicon's End before it reads.
#ifndef RECOGNITION_LEXICA_WORD_ITERATOR_H
#define RECOGNITION_LEXICA_WORD_ITERATOR_H

#include <cstdint>

#include "containers/id_manager.h"
#include "platform/basalk.h"

// Gives changeable access to the words. It holds a bare pointer into the index's id array, so it
// becomes stale if that array is moved or freed.
template <class W>
class CQxWordIterator : public CQxObject {
 public:
  // Both pointers start as null, so an iterator made this way must be assigned before it is read
  // or moved.
  CQxWordIterator() = default;
  CQxWordIterator(const uint16_t* position, CQxIDManager<W>* words) : m_position(position), m_words(words) {}
  CQxString GetObjectType() const override { return "CQxWordIterator"; }

  // Takes two steps: the position gives a word id, and the id manager gives the word for it.
  W& operator*() const { return *m_words->GetItem(*m_position); }
  // Moves by one id with no check against either end of the array.
  CQxWordIterator& operator++() { ++m_position; return *this; }
  CQxWordIterator& operator--() { --m_position; return *this; }
  // Compares positions alone and ignores m_words, so both iterators must come from the same index.
  int operator<(const CQxWordIterator& o) const { return m_position < o.m_position; }
  int operator==(const CQxWordIterator& o) const { return m_position == o.m_position; }
  int operator!=(const CQxWordIterator& o) const { return m_position != o.m_position; }

 private:
  const uint16_t* m_position = nullptr;
  CQxIDManager<W>* m_words = nullptr;
};

// The read-only counterpart: it holds a const id manager and yields const words.
template <class W>
class CQxConstWordIterator {
 public:
  CQxConstWordIterator() = default;
  CQxConstWordIterator(const uint16_t* position, const CQxIDManager<W>* words)
      : m_position(position), m_words(words) {}
  virtual ~CQxConstWordIterator() = default;

  const W& operator*() const { return *m_words->GetItem(*m_position); }
  CQxConstWordIterator& operator++() { ++m_position; return *this; }
  CQxConstWordIterator& operator--() { --m_position; return *this; }
  int operator<(const CQxConstWordIterator& o) const { return m_position < o.m_position; }
  int operator==(const CQxConstWordIterator& o) const { return m_position == o.m_position; }
  int operator!=(const CQxConstWordIterator& o) const { return m_position != o.m_position; }

 private:
  const uint16_t* m_position = nullptr;
  const CQxIDManager<W>* m_words = nullptr;
};

#endif  // RECOGNITION_LEXICA_WORD_ITERATOR_H
