// CQxValueFIFO: a first-in, first-out queue of values over a chunked value list. The wave devices keep
// the buffers that are with the driver in one, the wave machine the end positions of blocks handed out
// for playback. It takes no lock (its users guard it) and owns nothing that pointer values point to.
#ifndef AUDIO_CORE_VALUE_FIFO_H
#define AUDIO_CORE_VALUE_FIFO_H

#include <cassert>

#include "containers/chunk_value_list.h"

template <class T>
class CQxValueFIFO : public CQxObject {
 public:
  // Storage grows in chunks of chunk_size values (0 counts as 1); nothing is reserved before a push.
  explicit CQxValueFIFO(unsigned long chunk_size = 100) : m_items(0, chunk_size) {}

  // Appends a copy at the back.
  CQxValueFIFO& operator<<(const T& value) {
    m_items.Add(&value, 1);
    return *this;
  }
  // Copies the front value into *value and removes it. The FIFO must not be empty.
  CQxValueFIFO& operator>>(T& value) {
    assert(m_items.Length() != 0);
    value = m_items.Get(0);
    if (m_items.Length() == 1) {
      m_items.Clear(0);  // keeps the storage: a queue that empties and refills does not reallocate
    } else {
      m_items.Delete(0);
    }
    return *this;
  }
  unsigned long Length() const { return m_items.Length(); }
  void Clear() { m_items.Clear(); }

 private:
  CQxChunkValueList<T> m_items;
};

#endif  // AUDIO_CORE_VALUE_FIFO_H
