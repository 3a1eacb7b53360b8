// The core's raw-audio front end: warm-up, steady output, draining.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "recognition/core/core_audio_front_end.h"

namespace {

TEST(CoreAudioFrontEnd, WarmsUpFor26BlocksThenGivesTwoVectorsPerBlockAndDrains) {
  CQxCoreAudioFrontEnd front_end;
  front_end.Start();
  std::vector<int16_t> block(320);
  for (int i = 0; i < 320; ++i) block[i] = static_cast<int16_t>(3000 * std::sin(i * 0.3));
  uint8_t out[2][32];
  uint32_t times[2] = {0xdeadbeef, 0xdeadbeef};
  unsigned total = 0;
  for (uint32_t call = 1; call <= 40; ++call) {
    SCOPED_TRACE(call);
    const unsigned n = front_end.Block(block.data(), 320, call * 20, out, times);
    EXPECT_EQ(n, call <= 26 ? 0u : 2u);
    if (call == 27) {
      EXPECT_EQ(times[0], 40u);  // the second block's first frame: 25 blocks behind
    }
    total += n;
  }
  front_end.SetStop();
  unsigned drained = 0;
  for (int call = 0; call < 26; ++call) drained += front_end.Block(nullptr, 320, 0, out, times);
  EXPECT_EQ(total + drained, 78u);  // 39 blocks with frames
  EXPECT_EQ(drained, 50u);
}

}  // namespace
