// CQxSyncFifo: the recognizer engine's queue of typed entries (audio, dictation and command requests)
// on the pointer FIFO, with one extra: an entry can jump ahead of everything queued. Like the pointer
// FIFO it owns neither the entries nor their messages, and it takes no lock: the engine guards it.
#ifndef CONTAINERS_SYNC_FIFO_H
#define CONTAINERS_SYNC_FIFO_H

#include "containers/pointer_fifo.h"
#include "platform/basalk/qx_string.h"

class CQxSyncFifoData;

class CQxSyncFifo : public CQxPointerFIFO<CQxSyncFifoData*> {
 public:
  // Storage grows in whole chunks of chunk entries (0 is taken as 1).
  explicit CQxSyncFifo(unsigned long chunk) : CQxPointerFIFO<CQxSyncFifoData*>(chunk) {}
  CQxString GetObjectType() const override { return "CQxSyncFifo"; }

  // Puts entry at the head, ahead of every queued entry.
  void SetFirst(CQxSyncFifoData* entry) { m_list.Insert(entry, 0); }
  // Slots of storage held (a whole number of chunks).
  unsigned long GetCapacity() const { return m_list.GetCapacity(); }
};

#endif  // CONTAINERS_SYNC_FIFO_H
