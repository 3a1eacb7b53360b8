/*
 * Orders recorded audio and ends of stream for a sink, and reads audio blocks from shared memory.
 * OnEndOfSpeech stores an end position, Deliver compares it with the span of each block, and
 * OnInputStopped closes what is still open. A pending end of 0 means none.
 */
#include "audio/core/mci_data_delivery.h"

#include <windows.h>

#include <cstring>

void CQxMCIDataDelivery::MoveTo(unsigned long bytes) {
  m_last = bytes;
  m_delivered = bytes;
  m_pending_end = 0;
}

void CQxMCIDataDelivery::SendEOS() {
  // Cleared before the sink is called, so the same end is not sent again by a later block.
  m_pending_end = 0;
  m_sink.OnDeliveredEOS();
}

void CQxMCIDataDelivery::Deliver(CQxAudioData& block) {
  const unsigned long n = block.GetLength();
  m_last = m_delivered;
  m_delivered += n;
  const unsigned long end = m_pending_end;
  // An end beyond this block stays pending for a later one.
  if (end == 0 || end > m_delivered) {
    m_sink.OnDeliveredData(block);
    return;
  }
  if (end <= m_last) {
    // The end lies at or before the start of this block: it closes the audio already delivered.
    SendEOS();
    m_sink.OnDeliveredData(block);
    return;
  }
  if (end == m_delivered) {
    m_sink.OnDeliveredData(block);
    SendEOS();
    return;
  }
  // Inside the block: split at the frame boundary at or before the end.
  unsigned long first = end - m_last;
  // With 1000 bytes delivered, a 400-byte block, an end at 1201 and 2-byte frames, first is 201
  // and becomes 200.
  first -= first % m_align;
  // The end lies within the first frame, so no empty block is delivered.
  if (first == 0) {
    SendEOS();
    m_sink.OnDeliveredData(block);
    return;
  }
  block.SetLength(first);
  m_sink.OnDeliveredData(block);
  SendEOS();
  char* bytes = block.GetData();
  // The two ranges can overlap, which memcpy does not allow. The saved n is used because SetLength
  // has already shortened the block.
  std::memmove(bytes, bytes + first, n - first);
  block.SetLength(n - first);
  m_sink.OnDeliveredData(block);
}

void CQxMCIDataDelivery::OnEndOfSpeech(unsigned long end_bytes) {
  m_pending_end = end_bytes;
  // Any other end waits for the next Deliver or for the input to stop.
  if (m_delivered == end_bytes) SendEOS();
  m_end_seen = 1;
}

void CQxMCIDataDelivery::OnInputStopped(bool without_vor) {
  // A pending end means that its end of stream has not gone out yet.
  if (without_vor || m_end_seen == 0 || m_pending_end != 0) SendEOS();
  m_end_seen = 0;
}

namespace {

// Bytes readable from address on within its committed region (0 when none).
SIZE_T ReadableBytes(const void* address) {
  MEMORY_BASIC_INFORMATION info;
  if (VirtualQuery(address, &info, sizeof info) != sizeof info) return 0;
  if (info.State != MEM_COMMIT || (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0) return 0;
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                         PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  if ((info.Protect & readable) == 0) return 0;
  // BaseAddress is the start of the page holding address, so the offset into it is taken off:
  // 0x10010 in a 0x2000-byte region at 0x10000 leaves 0x1FF0.
  return static_cast<const char*>(info.BaseAddress) + info.RegionSize - static_cast<const char*>(address);
}

constexpr SIZE_T kHeaderBytes = 6 * sizeof(DWORD);

}  // namespace

unsigned long QxReadMCIDataBlock(const wchar_t* name, CQxAudioData& block) {
  if (name == nullptr) return 0;
  // The name must end within its readable memory and within MAX_PATH characters.
  const SIZE_T name_room = ReadableBytes(name) / sizeof(wchar_t);
  SIZE_T length = 0;
  while (length < name_room && length <= MAX_PATH && name[length] != 0) ++length;
  // Reaching name_room means no terminator was found in readable memory.
  if (length >= name_room || length > MAX_PATH || length == 0) return 0;
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
  if (mapping == nullptr) return 0;
  unsigned long result = 0;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (view != nullptr) {
    MEMORY_BASIC_INFORMATION info;
    const SIZE_T mapped = VirtualQuery(view, &info, sizeof info) == sizeof info ? info.RegionSize : 0;
    if (mapped >= kHeaderBytes) {
      DWORD header[6];
      // Copied once, so the count that is checked is the count that is used, even if the shared
      // memory changes.
      std::memcpy(header, view, kHeaderBytes);
      const DWORD count = header[5];
      // The test above keeps the subtraction from wrapping; adding the header size to count could
      // overflow.
      if (count <= mapped - kHeaderBytes && count <= block.GetCapacity()) {
        block.SetData(static_cast<const char*>(view) + kHeaderBytes, count);
        result = 1;
      }
    }
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  return result;
}
