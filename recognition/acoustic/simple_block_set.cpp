/*
 * Keeps block pointers in a list and leaves removal, deletion and the stream records to shared
 * helper functions.
 */
#include "recognition/acoustic/simple_block_set.h"

#include <istream>
#include <ostream>

void CQxSimpleBlockSet::AddBlock(CQxAcBlock* block) {
  // Get dereferences its entry without a test, so null is kept out here.
  if (block != nullptr) m_blocks.Insert(block, -1);
}

unsigned long CQxSimpleBlockSet::RemoveBlock(CQxAcBlock* block) { return QxRemoveLastBlockEntry(&m_blocks, block); }

void CQxSimpleBlockSet::Clear() { QxDeleteBlocks(&m_blocks); }

std::ostream& operator<<(std::ostream& out, const CQxSimpleBlockSet& set) {
  QxWriteBlocks(out, set.m_blocks);
  return out;
}

std::istream& operator>>(std::istream& in, CQxSimpleBlockSet& set) {
  QxReadBlocks(in, &set.m_blocks);
  return in;
}
