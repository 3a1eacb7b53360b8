// Wave formats, format names and rounders.
#include <gtest/gtest.h>

#include "platform/audiary.h"

namespace {

TEST(WaveFormatTest, DataFormatsAndKnownFormats) {
  const CQxWAVEFormat pcm(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  EXPECT_EQ(pcm.GetFormatTag(), CQxWAVEFormat::kPcmTag);
  EXPECT_EQ(pcm.GetAvgBytesPerSec(), 32000u);
  EXPECT_EQ(pcm.GetDataFormat(), QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  // One PCM block of 2 bytes lasts a sixteenth of a millisecond, yet the alignment is reported as
  // 1 and not 0.
  EXPECT_EQ(pcm.GetBlockAlignmentMs(), 1u);
  // 16 bytes of fixed fields and the 2-byte size of an extension.
  EXPECT_EQ(pcm.GetBuffer().size(), 18u);
  EXPECT_EQ(CQxWAVEFormat(QXAUDIO_DATAFORMAT_CODEC).GetBlockAlignmentMs(), 10u);
  // A PCM format is known only if its fields agree: 11025 Hz at 2 bytes gives 22050 bytes per
  // second, so 22000 is turned down.
  const struct { const char* name; CQxWAVEFormat format; unsigned long known; } kCases[] = {
      {"fresh format", CQxWAVEFormat(), 0},
      {"PCM 16 kHz", pcm, 1},
      {"PCM 11025 Hz", CQxWAVEFormat(1, 1, 11025, 22050, 2, 16), 1},
      {"PCM with a wrong byte rate", CQxWAVEFormat(1, 1, 11025, 22000, 2, 16), 0},
      {"codec frames", CQxWAVEFormat(QXAUDIO_DATAFORMAT_CODEC), 1},
      {"some other tag", CQxWAVEFormat(0x55, 1, 16000, 2000, 1, 0), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.format.IsKnown(), c.known);
  }
}

TEST(WaveFormatTest, ConversionsRoundToWholeBlocks) {
  const CQxWAVEFormat format(1, 1, 11025, 22050, 2, 16);
  EXPECT_EQ(format.MsToBytes(100), 2205u);
  // 2206 bytes last about 100.05 ms.
  EXPECT_EQ(format.BytesToMs(2206), 101u);  // rounded up: a buffer is never reported short
  // The product does not fit in 32 bits; the result must be the largest value and not a wrapped
  // one.
  EXPECT_EQ(format.MsToBytes(0xFFFFFFFF), 0xFFFFFFFFu);
}

TEST(AudioRounderTest, ModesStepsAndPositionCodes) {
  // Halfway values go up: 30 lies between 20 and 40 and gives 40. Step 0 leaves the value as it
  // is. Position codes must pass through unchanged, since rounding 0xFFFFFFFE down to a multiple
  // of 20 would turn the code into an ordinary position.
  const struct { const char* name; unsigned long step; QXAUDIO_ROUNDMODE mode; unsigned long in, out; } kCases[] = {
      {"down", 20, QXAUDIO_ROUND_DOWN, 39, 20},    {"up", 20, QXAUDIO_ROUND_UP, 21, 40},
      {"up on a boundary", 20, QXAUDIO_ROUND_UP, 40, 40}, {"nearest below half", 20, QXAUDIO_ROUND_NEAREST, 29, 20},
      {"nearest at half", 20, QXAUDIO_ROUND_NEAREST, 30, 40}, {"step 0", 0, QXAUDIO_ROUND_UP, 33, 33},
      {"position code", 20, QXAUDIO_ROUND_DOWN, 0xFFFFFFFE, 0xFFFFFFFE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CQxAudioRounder(c.step, c.mode).Round(c.in), c.out);
  }
}

TEST(AudioFormatDescTest, NamesGiveTheirValues) {
  EXPECT_EQ(CQxAudioFormatDesc("QXAUDIO_DATAFORMAT_PCM16_16KHZ").GetValue(), 3u);
  EXPECT_EQ(CQxAudioFormatDesc("QXAUDIO_ROUND_UP").GetValue(), 1u);
  // Names are matched with their case, so the lower-case spelling is unknown.
  EXPECT_EQ(CQxAudioFormatDesc("qxaudio_round_up").GetValue(), CQxAudioFormatDesc::kUnknownValue);
}

}  // namespace
