// Playback shaping by the device-wide values: neutral values leave the samples alone, the ends of each
// range do what platform/vocarell.h says, results clip instead of wrapping, and a stream cut into blocks
// sounds the same as the whole stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/vocarell/playback_effects.h"

namespace {

constexpr unsigned long kRateHz = 16000;

// The fixed seed gives the same samples on each call, so a failure repeats. The range is
// symmetric: with peak 32767 the lowest sample is -32767, never INT16_MIN.
std::vector<int16_t> Noise(size_t count, int16_t peak) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sample(-peak, peak);
  std::vector<int16_t> samples(count);
  for (auto& s : samples) s = static_cast<int16_t>(sample(random));
  return samples;
}
std::vector<int16_t> Constant(size_t count, int16_t value) { return std::vector<int16_t>(count, value); }
// Full scale at the highest frequency: +max, min, +max, min, ...
std::vector<int16_t> Alternating(size_t count) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = i % 2 == 0 ? INT16_MAX : INT16_MIN;
  return samples;
}

// Each call starts a new stream and passes the input as a single block, which is why the block
// test below can use the result as its reference.
std::vector<int16_t> Shape(const QxDeviceWideValues& values, const std::vector<int16_t>& in) {
  CQxPlaybackEffects effects(kRateHz);
  std::vector<int16_t> out = {1, 2, 3};  // poison: replaced, not appended to
  effects.Process(values, in.data(), in.size(), &out);
  return out;
}

// One row of the table: check receives the input and the shaped output, so an expectation can be
// computed from the input instead of being listed.
struct Case {
  const char* name;
  QxDeviceWideValues values;  // tone, speed, volume
  std::vector<int16_t> in;
  std::function<void(const std::vector<int16_t>& in, const std::vector<int16_t>& out)> check;
};

TEST(PlaybackEffectsTest, ValuesShapeTheSamplesAsDocumented) {
  // Compares length and samples. Neutral values give tilt 0, gain 1 and step 1, so every output
  // position is a whole number and nothing is interpolated.
  const auto unchanged = [](const std::vector<int16_t>& in, const std::vector<int16_t>& out) { EXPECT_EQ(out, in); };
  const Case kCases[] = {
      {"neutral values", {50, 50, 100}, Noise(4000, 32767), unchanged},
      {"values above the range count as 100", {50, 50, 250}, Noise(4000, 32767), unchanged},
      {"volume 0 is silence", {50, 50, 0}, Noise(4000, 32767),
       [](const auto& in, const auto& out) { EXPECT_EQ(out, Constant(in.size(), 0)); }},
      {"volume 50 halves every sample", {50, 50, 50}, Noise(4000, 32767),
       [](const auto& in, const auto& out) {
         // The length is asserted before the loop indexes out by in's size. A failed ASSERT leaves
         // only this lambda, so the remaining cases still run.
         ASSERT_EQ(out.size(), in.size());
         // std::lround takes halves away from zero, as the shaping does: 5 gives 3 and -5 gives
         // -3.
         for (size_t i = 0; i < in.size(); ++i)
           ASSERT_EQ(out[i], std::lround(in[i] / 2.0)) << "at " << i << " of " << in[i];
       }},
      {"speed 100 plays at double speed", {50, 100, 100}, Noise(4000, 32767),
       [](const auto& in, const auto& out) {
         // The step is 2, so 4000 samples are read at positions 1, 3, up to 3999, which makes 2000
         // outputs; position 1 is in[0], hence in[2 * i].
         ASSERT_EQ(out.size(), in.size() / 2);
         for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], in[2 * i]) << "at " << i;
       }},
      {"speed 0 plays at half speed", {50, 0, 100}, Noise(4000, 32767),
       [](const auto& in, const auto& out) {
         // The step is 0.5: positions 1, 1.5, up to 4000 give 7999 outputs.
         ASSERT_EQ(out.size(), 2 * in.size() - 1);  // the last midpoint waits for the next block
         for (size_t i = 0; i + 1 < in.size(); ++i) {
           ASSERT_EQ(out[2 * i], in[i]) << "at " << i;
           ASSERT_EQ(out[2 * i + 1], std::lround((in[i] + in[i + 1]) / 2.0)) << "at " << i;
         }
       }},
      {"speed 25 takes 2^-0.5 of the input per output sample", {50, 25, 100}, Noise(16000, 32767),
       [](const auto& in, const auto& out) { EXPECT_NEAR(out.size(), in.size() * std::sqrt(2.0), 1.0); }},
      {"tone 100 doubles the highs and clips them at full scale", {100, 50, 100}, Alternating(4000),
       [](const auto& in, const auto& out) {
         ASSERT_EQ(out.size(), in.size());
         // The first 100 samples are left out while the low-pass moves away from its initial 0.
         // After that, equality with the full-scale input shows that each doubled peak stopped at
         // its own end of the range; a wrapped one would differ.
         for (size_t i = 100; i < out.size(); ++i) ASSERT_EQ(out[i], in[i]) << "wrapped at " << i;
       }},
      {"tone 100 takes away a constant level", {100, 50, 100}, Constant(4000, 10000),
       [](const auto&, const auto& out) { EXPECT_LE(std::abs(out.back()), 2); }},
      {"tone 0 doubles a constant level and clips it", {0, 50, 100}, Constant(4000, 20000),
       [](const auto&, const auto& out) { EXPECT_EQ(out.back(), INT16_MAX); }},
      // The one-pole low-pass still passes a fifth of the highest frequency: doubled, under 40 %.
      {"tone 0 damps the highest frequency", {0, 50, 100}, Alternating(4000),
       [](const auto&, const auto& out) { EXPECT_LT(std::abs(out.back()), 0.4 * INT16_MAX); }},
      {"no samples give none", {0, 0, 30}, {}, [](const auto&, const auto& out) { EXPECT_TRUE(out.empty()); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.check(c.in, Shape(c.values, c.in));
  }
}

TEST(PlaybackEffectsTest, BlocksOfOneStreamSoundLikeTheWhole) {
  // The speeds give steps 0.5, 2, about 0.84, 1.52 and 0.57, so block seams fall both on samples
  // and between them. The last two rows also move the tone, which makes the result depend on the
  // filter state kept between calls.
  const QxDeviceWideValues kValues[] = {{50, 0, 100}, {50, 100, 100}, {50, 37, 100}, {0, 80, 60}, {90, 10, 100}};
  const std::vector<int16_t> in = Noise(10000, 20000);
  for (const auto& values : kValues) {
    SCOPED_TRACE("tone " + std::to_string(values.tone) + " speed " + std::to_string(values.speed) + " volume " +
                 std::to_string(values.volume));
    const std::vector<int16_t> whole = Shape(values, in);
    CQxPlaybackEffects effects(kRateHz);
    std::vector<int16_t> joined, out;
    // 10000 samples make six blocks of 1600 and a last one of 400, so a shorter final block is
    // covered too.
    for (size_t at = 0; at < in.size(); at += 1600) {
      effects.Process(values, in.data() + at, std::min<size_t>(1600, in.size() - at), &out);
      // Process() replaces out on each call, so the pieces have to be collected here.
      joined.insert(joined.end(), out.begin(), out.end());
    }
    // The comparison is exact: a sample lost or doubled at one seam would shift all that follow
    // it.
    EXPECT_EQ(joined, whole);
  }
}

}  // namespace
