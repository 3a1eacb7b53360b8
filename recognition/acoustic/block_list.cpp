/*
 * Works on lists that hold blocks by plain pointer: it finds and drops entries, deletes the
 * blocks, streams them behind a leading count, and tests whether a file name belongs to a folder.
 */
#include "recognition/acoustic/block_list.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"

namespace {

// The shortest block record: a headerless old record of empty names and zero fields.
constexpr std::size_t kMinBlockRecordBytes = 3 * 4 + 4 + 6 * 4 + 4 + 4 + 5 * 4;

}  // namespace

unsigned long QxRemoveLastBlockEntry(CQxPtrList<CQxAcBlock*>* blocks, const CQxAcBlock* block) {
  for (unsigned long i = blocks->Length(); i-- > 0;) {
    if (blocks->Get(i) == block) {
      blocks->Delete(i);
      return 1;
    }
  }
  return 0;
}

void QxDeleteBlocks(CQxPtrList<CQxAcBlock*>* blocks) {
  for (unsigned long i = blocks->Length(); i-- > 0;) delete blocks->Get(i);
  blocks->Clear();
}

void QxWriteBlocks(std::ostream& out, const CQxPtrList<CQxAcBlock*>& blocks) {
  QxWriteU32(out, blocks.Length());
  for (unsigned long i = 0; i < blocks.Length(); ++i) out << blocks.Get(i);
}

void QxReadBlocks(std::istream& in, CQxPtrList<CQxAcBlock*>* blocks) {
  uint32_t count = 0;
  // The minimum record size lets an impossible count be refused before the loop starts, so a
  // damaged count does not drive it.
  if (!QxReadCount(in, UINT32_MAX, kMinBlockRecordBytes, &count)) return;
  for (uint32_t i = 0; i < count; ++i) {
    CQxAcBlock* block = nullptr;
    if (!(in >> block)) return;
    blocks->Insert(block, -1);
  }
}


bool QxIsInFolder(const CQxFileName& name, const CQxFileName& folder) {
  CQxString inside = name.GetFolder(), wanted = folder.GetFolder();
  // An empty folder matches nothing, rather than everything.
  return !name.GetName().IsEmpty() && !wanted.IsEmpty() && inside.toLower() == wanted.toLower();
}
