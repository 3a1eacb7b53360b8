// Data-format frames and the audio data block.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/audiary.h"

namespace {

TEST(AudioFormat, WholeFramesBetweenBytesAndMs) {
  // PCM takes 32 bytes per ms, so 25 ms give 800 bytes. The codec takes 24 bytes per 10 ms frame,
  // so 25 ms hold two frames, 48 bytes, which convert back to 20 ms. A spectral frame is longer
  // than 19 ms, and the default format has no frame size, so both of those cases give 0.
  constexpr struct { QXAUDIO_DATAFORMAT format; unsigned long ms, bytes, back_ms; } kCases[] = {
      {QXAUDIO_DATAFORMAT_PCM16_16KHZ, 25, 800, 25},
      {QXAUDIO_DATAFORMAT_CODEC, 25, 48, 20},      // two whole 10 ms frames
      {QXAUDIO_DATAFORMAT_SPECTRAL, 40, 484, 40},
      {QXAUDIO_DATAFORMAT_SPECTRAL, 19, 0, 0},
      {QXAUDIO_DATAFORMAT_DEFAULT, 100, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(QxAudioMsToBytes(c.format, c.ms), c.bytes);
    EXPECT_EQ(QxAudioBytesToMs(c.format, c.bytes), c.back_ms);
  }
  // 63 bytes are one whole millisecond of 32 bytes plus 31 more, and the rest is dropped.
  EXPECT_EQ(QxAudioBytesToMs(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 63), 1u);
}

TEST(AudioData, LengthGrowsCapacityAndDataIsCopied) {
  CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 3200);
  EXPECT_EQ(data.GetCapacity(), 3200u);
  EXPECT_EQ(data.GetLength(), 0u);
  char bytes[64];
  for (int i = 0; i < 64; ++i) bytes[i] = static_cast<char>(i);
  data.SetData(bytes, 64);
  // Changing the source after SetData shows that the block holds its own copy.
  bytes[0] = 99;
  EXPECT_EQ(data.GetLength(), 64u);
  EXPECT_EQ(data.GetLengthMs(), 2u);
  EXPECT_EQ(data.GetData()[0], 0);
  EXPECT_EQ(data.GetData()[63], 63);
  // A length above the capacity of 3200 raises the capacity to that length and keeps the bytes
  // already there.
  data.SetLength(5000);
  EXPECT_EQ(data.GetCapacity(), 5000u);
  EXPECT_EQ(data.GetData()[63], 63);
}

}  // namespace

namespace {

// The stream form of an audio block reads back; a cut form and an oversized count are refused and
// leave the block as it was.
TEST(AudioStreamObjects, AudioBlockReadsBackAndRefusesBadForms) {
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  block.SetData("\x01\x02\x03\x04", 4);
  std::stringstream whole;
  whole << block << CQxAudioTimestamp(1234);
  // Starts in another format, so the check below proves that the format came from the stream.
  CQxAudioData back(QXAUDIO_DATAFORMAT_CODEC);
  CQxAudioTimestamp stamp;
  whole >> back >> stamp;
  ASSERT_FALSE(whole.fail());
  EXPECT_EQ(back.GetDataFormat(), QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  ASSERT_EQ(back.GetLength(), 4ul);
  EXPECT_EQ(std::string(back.GetData(), 4), "\x01\x02\x03\x04");
  EXPECT_EQ(stamp.GetTime(), 1234u);

  std::stringstream form;
  form << block;
  const std::string bytes = form.str();
  std::string oversized = bytes;
  oversized[4] = oversized[5] = oversized[6] = '\x7f';  // a count far above the limit
  // The first form lacks the last audio byte and the second ends inside the count.
  for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), bytes.substr(0, 6), oversized}) {
    CQxAudioData poisoned(QXAUDIO_DATAFORMAT_CODEC);
    std::istringstream in(bad);
    in >> poisoned;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(poisoned.GetDataFormat(), QXAUDIO_DATAFORMAT_CODEC);
    EXPECT_EQ(poisoned.GetLength(), 0ul);
  }
}

}  // namespace
