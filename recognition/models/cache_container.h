// CQxCacheContainer: remembers the last weighted bigram penalties of the language-model interface,
// so that repeated questions for one word pair cost one memory access. A direct-mapped table of
// 65,536 slots keyed by the word pair; a new entry overwrites whatever shared its slot. Each slot
// holds both ids, so two pairs that share a slot never answer for each other. Never stored in a file;
// cleared by replacing the object.
#ifndef RECOGNITION_MODELS_CACHE_CONTAINER_H
#define RECOGNITION_MODELS_CACHE_CONTAINER_H

#include <cstdint>
#include <memory>

#include "containers/chunk_scalar_value_list.h"
#include "recognition/models/abstract_ngram_container.h"

class CQxCacheContainer : public CQxAbstractNgramContainer {
 public:
  // shift is the hash parameter (the interface passes 1).
  explicit CQxCacheContainer(uint32_t shift = 1);
  ~CQxCacheContainer() override;

  // Save and Load do nothing and return 0: a cache is never stored.
  long Save(std::ostream& out) const override;
  long Load(std::istream& in) override;
  // The cached penalty of (a, b); 0 means not cached.
  CQxBigramValue GetNgram(uint16_t a, uint16_t b) const override { return GetBigram(a, b); }
  CQxUnigramValue GetNgram(uint16_t id) const override { return kQxEmptyUnigramValue; }
  // These keep nothing and return 0.
  virtual long DeleteNgram(CQxChunkScalarValueList<unsigned short> ids);
  virtual long DeleteNgram(uint16_t id);
  virtual long AddNgram(CQxUnigram& unigram);
  // Caches the low 16 bits of the bigram's count under its two ids; returns 0.
  virtual long AddNgram(CQxBigram& bigram);

  CQxBigramValue GetBigram(uint16_t a, uint16_t b) const {
    const Slot& slot = m_table[SlotOf(a, b)];
    return (slot.first == a && slot.second == b) ? slot.value : 0;
  }
  // 1 until the first entry is stored.
  uint32_t IsEmpty() const { return m_empty; }

 private:
  struct Slot {
    uint16_t first;
    uint16_t second;
    uint16_t value;
  };
  static constexpr uint32_t kSlots = 65536;

  // ((a rotated left by 2 within 16 bits) >> shift) XOR b; below 65,536.
  uint32_t SlotOf(uint16_t a, uint16_t b) const {
    uint32_t rotated = ((static_cast<uint32_t>(a) << 2) | (static_cast<uint32_t>(a) >> 14)) & 0xFFFFu;
    return (rotated >> m_shift) ^ b;
  }

  std::unique_ptr<Slot[]> m_table;
  uint32_t m_shift;
  uint32_t m_empty = 1;
};

#endif  // RECOGNITION_MODELS_CACHE_CONTAINER_H
