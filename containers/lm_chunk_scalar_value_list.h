// CQxLMChunkScalarValueList: the chunked scalar list of the n-gram tables, with an inline count
// (Len), unchecked element access (Elem) and a raw block shift (ShiftRight) for merging sorted runs
// into a sorted table with one reallocation and at most one move per old element.
#ifndef CONTAINERS_LM_CHUNK_SCALAR_VALUE_LIST_H
#define CONTAINERS_LM_CHUNK_SCALAR_VALUE_LIST_H

#include "containers/chunk_scalar_value_list.h"

template <class T>
class CQxLMChunkScalarValueList : public CQxChunkScalarValueList<T> {
 public:
  explicit CQxLMChunkScalarValueList(unsigned long n = 0, unsigned long chunk = 1)
      : CQxChunkScalarValueList<T>(n, chunk) {}
  // Takes the source's chunk size and elements.
  CQxLMChunkScalarValueList(const CQxLMChunkScalarValueList& other) : CQxChunkScalarValueList<T>(other) {}
  // Copies the elements; the target keeps its own chunk size.
  virtual CQxLMChunkScalarValueList& operator=(const CQxLMChunkScalarValueList& other) {
    CQxChunkScalarValueList<T>::operator=(other);
    return *this;
  }

  unsigned long Len() const { return this->m_count; }
  // No clamping and no check: the caller guarantees index < Len().
  T& Elem(unsigned long index) { return this->m_data[index]; }
  const T& Elem(unsigned long index) const { return this->m_data[index]; }
  // Moves the elements [first, end) to [first + distance, end + distance) in one overlap-safe move;
  // the slots [first, first + distance) keep their old bytes. Neither count nor capacity changes.
  // The caller guarantees first <= end and end + distance <= Len().
  void ShiftRight(unsigned long first, unsigned long end, unsigned long distance) {
    QxMoveSlots(this->m_data + first + distance, this->m_data + first, end - first);
  }
};

#endif  // CONTAINERS_LM_CHUNK_SCALAR_VALUE_LIST_H
