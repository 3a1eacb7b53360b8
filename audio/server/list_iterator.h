// CQxListIterator: a cursor over a list whose elements lie one after another (a value list); it moves
// by position and hands out element pointers. Position -1 is before the first element, count after the
// last; any change of the list invalidates the element pointer until the next positioning.
#ifndef AUDIO_SERVER_LIST_ITERATOR_H
#define AUDIO_SERVER_LIST_ITERATOR_H

#include "platform/basalk/object.h"

template <typename T, typename List>
class CQxListIterator : public CQxObject {
 public:
  explicit CQxListIterator(List& list) : m_list(list) { First(); }

  T* operator[](const long index) { return MoveTo(index); }
  T* First() { return MoveTo(0); }
  T* Last() { return MoveTo(Count() - 1); }
  T* operator++() { return MoveTo(m_position + 1); }
  T* operator++(int) { return MoveTo(m_position + 1); }
  T* operator--() { return MoveTo(m_position - 1); }
  T* operator--(int) { return MoveTo(m_position - 1); }
  long GetPosition() const { return m_position; }
  unsigned long IsEndOfList() const { return m_position > Count() - 1 ? 1 : 0; }
  T* GetValue() const { return m_current; }

 private:
  long Count() const { return static_cast<long>(m_list.Length()); }
  T* MoveTo(long position) {
    if (position > Count() - 1) {
      m_position = Count();
      m_current = nullptr;
    } else if (position < 0) {
      m_position = -1;
      m_current = nullptr;
    } else {
      m_position = position;
      m_current = &m_list[position];
    }
    return m_current;
  }

  List& m_list;
  long m_position = 0;
  T* m_current = nullptr;
};

#endif  // AUDIO_SERVER_LIST_ITERATOR_H
