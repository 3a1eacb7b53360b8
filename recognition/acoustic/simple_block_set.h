// CQxSimpleBlockSet: a plain list of blocks that owns them, without any selection logic; the acoustic
// data manager keeps the blocks it has handed out in one. Deleting the set deletes its blocks but
// none of their files.
// Stream form: u32 number of blocks, then the block records (CQxBlockBase) in order.
#ifndef RECOGNITION_ACOUSTIC_SIMPLE_BLOCK_SET_H
#define RECOGNITION_ACOUSTIC_SIMPLE_BLOCK_SET_H

#include <iosfwd>

#include "recognition/acoustic/block_list.h"

class CQxSimpleBlockSet : public CQxObject {
 public:
  CQxSimpleBlockSet() = default;
  ~CQxSimpleBlockSet() override { Clear(); }
  CQxSimpleBlockSet(const CQxSimpleBlockSet&) = delete;
  CQxSimpleBlockSet& operator=(const CQxSimpleBlockSet&) = delete;
  CQxString GetObjectType() const override { return "CQxSimpleBlockSet"; }

  unsigned long Length() const { return m_blocks.Length(); }
  // The index must be below Length().
  CQxAcBlock& Get(unsigned long index) const { return *m_blocks.Get(index); }
  // Appends the block, which the set then owns; null is ignored.
  void AddBlock(CQxAcBlock* block);
  // Takes the last entry of the block out of the list (the block is not deleted): 1, or 0 when absent.
  unsigned long RemoveBlock(CQxAcBlock* block);

  friend std::ostream& operator<<(std::ostream& out, const CQxSimpleBlockSet& set);
  // Appends every block read; on a bad record failbit is set and the blocks read before it stay.
  friend std::istream& operator>>(std::istream& in, CQxSimpleBlockSet& set);

 protected:
  // Deletes all blocks, last first, and empties the list.
  void Clear();

 private:
  CQxPtrList<CQxAcBlock*> m_blocks;
};

#endif  // RECOGNITION_ACOUSTIC_SIMPLE_BLOCK_SET_H
