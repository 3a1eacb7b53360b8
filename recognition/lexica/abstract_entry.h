// CQxAbstractEntry: the one field every lexicon entry starts with, its 16-bit id in its lexicon.
#ifndef RECOGNITION_LEXICA_ABSTRACT_ENTRY_H
#define RECOGNITION_LEXICA_ABSTRACT_ENTRY_H

#include <cstdint>

class CQxAbstractEntry {
 public:
  uint16_t GetCtxEntryID() const { return m_id; }
  void SetCtxEntryID(uint16_t id) { m_id = id; }

 private:
  uint16_t m_id = 0;
};

#endif  // RECOGNITION_LEXICA_ABSTRACT_ENTRY_H
