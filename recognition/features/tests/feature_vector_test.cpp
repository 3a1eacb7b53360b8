// Quantisation of float frames into the 32-byte feature vector.
#include <gtest/gtest.h>

#include <limits>

#include "recognition/features/feature_vector.h"

namespace {

// Values are rounded and then shifted by 128, so byte 0 stands for -128 and byte 255 for 127. For
// example -0.5 rounds up to 0 and gives 128, while -0.51 rounds to -1 and gives 127. NaN needs its
// own rule because converting it to an integer is undefined.
TEST(PackComponent, RoundsHalfUpAndClips) {
  constexpr struct { float component; int byte; } kCases[] = {
      {-128.5f, 0}, {-200.0f, 0}, {-128.0f, 0}, {-127.6f, 0}, {-127.5f, 1}, {-0.5f, 128}, {-0.51f, 127},
      {0.0f, 128},  {0.49f, 128}, {0.5f, 129},  {126.4f, 254}, {126.5f, 255}, {1000.0f, 255},
      {std::numeric_limits<float>::infinity(), 255}, {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.component);
    EXPECT_EQ(QxPackComponent(c.component), c.byte);
  }
}

TEST(PackFeature, ComponentsBeyondTheFrameAreZero) {
  CQxVectorTpl<float> frame(31);
  for (unsigned long k = 0; k < 31; ++k) frame[k] = static_cast<float>(k);
  CQxVector<unsigned char, 32> packed;
  // Without the poison, a last byte that QxPackFeature left unwritten could happen to be 0 and
  // pass.
  for (unsigned long k = 0; k < 32; ++k) packed[k] = 0xAA;  // poison
  QxPackFeature(frame, &packed);
  for (unsigned long k = 0; k < 31; ++k) EXPECT_EQ(packed[k], 128 + k) << k;
  EXPECT_EQ(packed[31], 0);
}

}  // namespace
