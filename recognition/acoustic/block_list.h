// The owned block lists of block sets and train sets: a CQxPtrList of blocks whose owner deletes
// them, and the one stream form they share: u32 number of blocks, then the block records in order.
#ifndef RECOGNITION_ACOUSTIC_BLOCK_LIST_H
#define RECOGNITION_ACOUSTIC_BLOCK_LIST_H

#include <iosfwd>

#include "containers/ptr_list.h"
#include "recognition/acoustic/ac_block.h"

// Removes the last entry of block from blocks (1), or finds none (0).
unsigned long QxRemoveLastBlockEntry(CQxPtrList<CQxAcBlock*>* blocks, const CQxAcBlock* block);
// Deletes every block, last first, and empties the list.
void QxDeleteBlocks(CQxPtrList<CQxAcBlock*>* blocks);
// Writes u32 n and the n block records.
void QxWriteBlocks(std::ostream& out, const CQxPtrList<CQxAcBlock*>& blocks);
// Reads u32 n and n block records, appending each block read to *blocks. A count the stream cannot
// hold or a bad record sets failbit; the blocks read before it stay appended.
void QxReadBlocks(std::istream& in, CQxPtrList<CQxAcBlock*>* blocks);

// Whether name has a name and lies directly in folder's folder (compared without regard to case, as
// Windows does). The acoustic data refuses stored names that point elsewhere.
bool QxIsInFolder(const CQxFileName& name, const CQxFileName& folder);

#endif  // RECOGNITION_ACOUSTIC_BLOCK_LIST_H
