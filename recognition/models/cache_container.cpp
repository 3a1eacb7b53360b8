#include "recognition/models/cache_container.h"

// A shift of 32 or more would be undefined for the 32-bit shift; it leaves no bits of a anyway.
CQxCacheContainer::CQxCacheContainer(uint32_t shift) : m_table(new Slot[kSlots]()), m_shift(shift < 31 ? shift : 31) {}

CQxCacheContainer::~CQxCacheContainer() = default;

long CQxCacheContainer::Save(std::ostream&) const { return 0; }
long CQxCacheContainer::Load(std::istream&) { return 0; }
long CQxCacheContainer::DeleteNgram(CQxChunkScalarValueList<unsigned short>) { return 0; }
long CQxCacheContainer::DeleteNgram(uint16_t) { return 0; }
long CQxCacheContainer::AddNgram(CQxUnigram&) { return 0; }

long CQxCacheContainer::AddNgram(CQxBigram& bigram) {
  m_empty = 0;
  Slot& slot = m_table[SlotOf(bigram.EntryID1(), bigram.EntryID2())];
  slot.first = bigram.EntryID1();
  slot.second = bigram.EntryID2();
  slot.value = static_cast<uint16_t>(bigram.Count());
  return 0;
}
