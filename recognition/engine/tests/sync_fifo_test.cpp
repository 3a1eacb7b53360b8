// The recognition queue: head insertion, growth in whole chunks, entries that leave messages alive.
#include <gtest/gtest.h>

#include <memory>

#include "protocols/audio_stream_protocol.h"
#include "recognition/engine/sync_fifo_data.h"

namespace {

// After the two SetFirst calls the queue reads later_first, first, older, so repeated head
// insertion reverses the order of the inserted entries. The entries are locals declared before the
// queue and therefore outlive it.
TEST(SyncFifo, SetFirstJumpsTheQueueAndTheLaterOneWins) {
  CQxAudioFifoData older;
  CQxDictationFifoData first;
  CQxCommandFifoData later_first;
  CQxSyncFifo fifo(100);
  fifo << &older;
  fifo.SetFirst(&first);
  fifo.SetFirst(&later_first);
  const CQxSyncFifoData* want[] = {&later_first, &first, &older};
  const QX_RCG_MESSAGE_TYPE kinds[] = {QX_RCG_COMMAND, QX_RCG_DICTATION, QX_RCG_AUDIO};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CQxSyncFifoData* got = nullptr;
    fifo >> got;
    EXPECT_EQ(got, want[i]);
    EXPECT_EQ(got->IsA(), kinds[i]);
  }
  EXPECT_EQ(fifo.Length(), 0u);
}

// Capacity is a multiple of the chunk: 100 entries fill one chunk and the 101st brings it to 200.
// An unused queue has capacity 0, and a chunk of 0 still grows, to exactly the 3 entries added.
TEST(SyncFifo, GrowsInWholeChunks) {
  const struct {
    unsigned long chunk, entries, capacity;
  } kCases[] = {{100, 0, 0}, {100, 1, 100}, {100, 100, 100}, {100, 101, 200}, {0, 3, 3}};
  CQxAudioFifoData entry;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "chunk " << c.chunk << ", entries " << c.entries);
    CQxSyncFifo fifo(c.chunk);
    // The same local entry is queued repeatedly and left there when the queue is destroyed, so the
    // queue must not delete its entries.
    for (unsigned long i = 0; i < c.entries; ++i) fifo << &entry;
    EXPECT_EQ(fifo.Length(), c.entries);
    EXPECT_EQ(fifo.GetCapacity(), c.capacity);
  }
}

// The message belongs to the unique_ptr. If the entry deleted it too, the read after the delete
// would touch freed memory and the message would be freed twice.
TEST(SyncFifo, DeletingAnEntryLeavesItsMessage) {
  auto message = std::make_unique<CQxMessage>(16);
  message->SetFunctionID(QXAUDIO_STREAM_TIMESTAMP);
  auto* entry = new CQxAudioFifoData;
  EXPECT_EQ(entry->GetMessagePtr(), nullptr);
  entry->SetMessagePtr(message.get());
  EXPECT_EQ(entry->GetMessagePtr(), message.get());
  delete entry;
  // Still usable: the entry did not own it.
  EXPECT_EQ(message->GetFunctionID(), static_cast<unsigned long>(QXAUDIO_STREAM_TIMESTAMP));
}

}  // namespace
