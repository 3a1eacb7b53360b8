// Delivery of the MCI driver's audio blocks: block boundaries and the end of stream placed before, at,
// inside and after a block; the end of input; reading the driver's shared memory block.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/core/mci_data_delivery.h"

namespace {

// Records what is sent: "D<bytes>:<first byte>" for data, "E" for an end of stream.
class RecordingSink : public CQxMCIDataDelivery::Sink {
 public:
  void OnDeliveredData(const CQxAudioData& block) override {
    events.push_back("D" + std::to_string(block.GetLength()) + ":" +
                     std::to_string(block.GetLength() != 0 ? static_cast<unsigned char>(block.GetData()[0]) : 0));
  }
  void OnDeliveredEOS() override { events.push_back("E"); }
  std::vector<std::string> events;
};

// A 3200-byte block whose byte i holds i / 100 (so a split shows where the second part starts).
CQxAudioData Block() {
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 3200);
  block.SetLength(3200);
  for (unsigned long i = 0; i < 3200; ++i) block.GetData()[i] = static_cast<char>(i / 100);
  return block;
}

TEST(MciDataDeliveryTest, EndOfStreamAroundBlocks) {
  // Two blocks are delivered; the end of speech is reported (at end_bytes) after the first one.
  const struct { const char* name; unsigned long end; std::vector<std::string> events; } kCases[] = {
      {"no end", 0, {"D3200:0", "D3200:0"}},
      {"at the first block's end: at once", 3200, {"D3200:0", "E", "D3200:0"}},
      {"before the second block", 1600, {"D3200:0", "E", "D3200:0"}},
      {"inside, on a frame", 4800, {"D3200:0", "D1600:0", "E", "D1600:16"}},
      {"inside, off the frame: moved back", 4801, {"D3200:0", "D1600:0", "E", "D1600:16"}},
      {"inside, in the first frame", 3201, {"D3200:0", "E", "D3200:0"}},
      {"at the second block's end", 6400, {"D3200:0", "D3200:0", "E"}},
      {"after both blocks", 9600, {"D3200:0", "D3200:0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    CQxMCIDataDelivery delivery(sink);
    delivery.SetBlockAlign(2);
    CQxAudioData block = Block();
    delivery.Deliver(block);
    if (c.end != 0) delivery.OnEndOfSpeech(c.end);
    block = Block();
    delivery.Deliver(block);
    EXPECT_EQ(sink.events, c.events);
    EXPECT_EQ(delivery.GetDeliveredBytes(), 6400u);
    EXPECT_EQ(delivery.GetLastBytes(), 3200u);
    EXPECT_EQ(delivery.GetPendingEnd(), c.end == 9600 ? 9600u : 0u);
  }
}

TEST(MciDataDeliveryTest, EveryInputEndsWithOneEndOfStream) {
  const struct {
    const char* name;
    unsigned long end;  // end of speech after one block of 3200 bytes; 0 none
    bool without_vor;
    std::vector<std::string> events;
  } kCases[] = {
      {"no end of speech", 0, false, {"D3200:0", "E"}},
      {"end of speech already sent", 3200, false, {"D3200:0", "E"}},
      {"end of speech still pending", 6400, false, {"D3200:0", "E"}},
      {"file-only or no VOR", 0, true, {"D3200:0", "E"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    CQxMCIDataDelivery delivery(sink);
    CQxAudioData block = Block();
    delivery.Deliver(block);
    if (c.end != 0) delivery.OnEndOfSpeech(c.end);
    delivery.OnInputStopped(c.without_vor);
    EXPECT_EQ(sink.events, c.events);
    EXPECT_EQ(delivery.GetPendingEnd(), 0u);
    EXPECT_EQ(delivery.GetEndSeen(), 0u);
  }
  // A seek drops a pending end and moves both positions.
  RecordingSink sink;
  CQxMCIDataDelivery delivery(sink);
  delivery.OnEndOfSpeech(6400);
  delivery.MoveTo(32000);
  EXPECT_EQ(delivery.GetPendingEnd(), 0u);
  EXPECT_EQ(delivery.GetLastBytes(), 32000u);
  EXPECT_EQ(delivery.GetDeliveredBytes(), 32000u);
}

// Shared memory as the driver leaves it: six header words (the sixth the count), then the bytes.
class SharedBlock {
 public:
  SharedBlock(const wchar_t* name, DWORD size, DWORD count) {
    m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    auto* view = static_cast<char*>(MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, 0));
    const DWORD header[6] = {1, 2, 3, 4, 5, count};
    std::memcpy(view, header, sizeof header);
    for (DWORD i = sizeof header; i < size; ++i) view[i] = static_cast<char>(i);
    UnmapViewOfFile(view);
  }
  ~SharedBlock() { CloseHandle(m_mapping); }

 private:
  HANDLE m_mapping;
};

TEST(MciDataDeliveryTest, ReadsOnlyWhatTheSharedBlockHolds) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const DWORD page = info.dwPageSize;
  const struct { const char* name; DWORD size, count, capacity; unsigned long result, length; } kCases[] = {
      {"a block", 24 + 3200, 3200, 3200, 1, 3200},
      {"the count beyond the mapping", 24 + 3200, page, page + 10, 0, 7},
      {"a huge count", 24 + 3200, 0xFFFFFFF0u, 3200, 0, 7},
      {"the count beyond the capacity", 24 + 3200, 3200, 3000, 0, 7},
      {"an empty block", 24, 0, 3200, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const wchar_t* name = L"QxMciDataDeliveryTestBlock";
    SharedBlock shared(name, c.size, c.count);
    CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, c.capacity);
    block.SetLength(7);
    EXPECT_EQ(QxReadMCIDataBlock(name, block), c.result);
    EXPECT_EQ(block.GetLength(), c.length);
    if (c.result == 1 && c.length != 0) EXPECT_EQ(block.GetData()[0], 24);
  }
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 3200);
  EXPECT_EQ(QxReadMCIDataBlock(nullptr, block), 0u);
  EXPECT_EQ(QxReadMCIDataBlock(L"QxMciDataDeliveryTestNoBlock", block), 0u);
  // A name without its terminator in readable memory.
  std::vector<wchar_t> long_name(MAX_PATH + 10, L'a');
  long_name.back() = 0;
  EXPECT_EQ(QxReadMCIDataBlock(long_name.data(), block), 0u);
}

}  // namespace
