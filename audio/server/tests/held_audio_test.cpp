// What a recorder holds for the output that joins late: everything in order within the limit; beyond
// it the oldest audio goes with its time stamp and the ends of stream before it; a failing output stops
// the replay.
#include "audio/server/held_audio.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An output that writes what it is put as text: "T<time>", "D<ms>", "E"; fails at the fail_at-th put.
class Transcript : public CQxExternalData {
 public:
  explicit Transcript(int fail_at = 0) : CQxExternalData("transcript", nullptr, nullptr), m_fail_at(fail_at) {}
  unsigned long PutData(const CQxAudioData& data) override { return Put("D" + std::to_string(data.GetLengthMs())); }
  unsigned long PutEOS(unsigned long) override { return Put("E"); }
  unsigned long PutTimestamp(unsigned long time) override { return Put("T" + std::to_string(time)); }
  std::string text;

 private:
  unsigned long Put(const std::string& item) {
    if (++m_puts == m_fail_at) {
      m_error = kQxSenderSendFailed;
      return 0;
    }
    text += item + " ";
    return 1;
  }
  int m_fail_at;
  int m_puts = 0;
};

CQxAudioData Block(unsigned long ms) {
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  block.SetLength(QxAudioMsToBytes(QXAUDIO_DATAFORMAT_PCM16_16KHZ, ms));
  return block;
}

// Three 60 ms blocks, the first ending an utterance.
void HoldThreeBlocks(CQxHeldAudio* held) {
  held->HoldTimestamp(0);
  held->HoldData(Block(60));
  held->HoldEOS();
  held->HoldTimestamp(60);
  held->HoldData(Block(60));
  held->HoldTimestamp(120);
  held->HoldData(Block(60));
}

TEST(HeldAudioTest, KeepsTheNewestAudioWithinItsLimit) {
  struct Case {
    unsigned long limit_ms;
    const char* transcript;
    unsigned long held_ms;
  } cases[] = {
      {180, "T0 D60 E T60 D60 T120 D60 ", 180},
      {179, "T60 D60 T120 D60 ", 120},
      {60, "T120 D60 ", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit_ms);
    CQxHeldAudio held(c.limit_ms);
    HoldThreeBlocks(&held);
    Transcript output;
    EXPECT_TRUE(held.PutInto(output));
    EXPECT_EQ(output.text, c.transcript);
    EXPECT_EQ(held.GetHeldMs(), c.held_ms);
  }
}

TEST(HeldAudioTest, AFailingOutputStopsTheReplayAndClearEmpties) {
  CQxHeldAudio held;
  HoldThreeBlocks(&held);
  Transcript failing(3);
  EXPECT_FALSE(held.PutInto(failing));
  EXPECT_EQ(failing.text, "T0 D60 ");
  EXPECT_EQ(failing.GetErrorCode(), kQxSenderSendFailed);
  held.Clear();
  EXPECT_TRUE(held.IsEmpty());
  EXPECT_EQ(held.GetHeldMs(), 0u);
  Transcript output;
  EXPECT_TRUE(held.PutInto(output));
  EXPECT_EQ(output.text, "");
}

}  // namespace
