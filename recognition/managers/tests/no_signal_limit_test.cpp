// Runs of audio without signal shortened to the limit: zeros within a block, across blocks, until a
// reset; an utterance's quiet end searched as such a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recognition/managers/no_signal_limit.h"

namespace {

// Samples as text: '0' a zero sample, a letter a sample with signal (its value), '.' one byte 'x'.
std::string Bytes(const std::string& samples) {
  std::string bytes;
  for (char c : samples) {
    if (c == '.') bytes += 'x';
    else if (c == '0') bytes += std::string(2, '\0');
    else bytes += std::string{c, 0};
  }
  return bytes;
}

TEST(NoSignalLimitTest, RunsWithoutSignalAreShortenedToTheLimit) {
  const struct {
    const char* name;
    unsigned long limit;
    std::vector<std::string> blocks;  // reset between blocks where one is empty
    std::vector<std::string> kept;
  } kCases[] = {
      {"no limit", 0, {"a0000b"}, {"a0000b"}},
      {"short runs stay", 2, {"a00b0c"}, {"a00b0c"}},
      {"a long run inside", 2, {"a00000b"}, {"a00b"}},
      {"leading and trailing runs", 2, {"0000ab0000"}, {"00ab00"}},
      {"a run across blocks", 2, {"a0", "000", "0b"}, {"a0", "0", "b"}},
      {"a whole block dropped", 1, {"a0", "00", "b"}, {"a0", "", "b"}},
      {"a reset starts a new run", 2, {"a000", "", "000b"}, {"a00", "", "00b"}},
      {"an odd last byte joins the next block", 1, {"a.", ".b"}, {"a", "..b"}},
      {"without a limit an odd byte passes", 0, {"a.", ".b"}, {"a.", ".b"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxNoSignalLimit limit(c.limit);
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
      if (c.blocks[i].empty()) {
        limit.Reset();
        continue;
      }
      const std::string block = Bytes(c.blocks[i]);
      std::string kept = "poison";
      kept.clear();
      limit.Apply(block.data(), static_cast<unsigned long>(block.size()), &kept);
      EXPECT_EQ(kept, Bytes(c.kept[i])) << "block " << i;
    }
  }
}

// 16-bit samples of 10 ms windows: each part is that many windows whose samples swing between +level
// and -level, or zeros for level 0.
struct Part {
  int level;
  unsigned long windows;
};
std::string Windows(const std::vector<Part>& parts) {
  std::string bytes;
  for (const Part& p : parts)
    for (unsigned long i = 0; i < p.windows * CQxNoSignalLimit::kWindowSamples; ++i) {
      const short sample = static_cast<short>(i % 2 ? -p.level : p.level);
      bytes.append(reinterpret_cast<const char*>(&sample), 2);
    }
  return bytes;
}

// A synthetic utterance: speech at a peak of 1000 (or 8000), then a quiet end at several levels, ended.
// The quiet end is searched as zeros, at most the limit of two windows, where its peak times the divisor
// stays below the utterance's peak; louder audio after it passes as it came.
TEST(NoSignalLimitTest, QuietEndOfAnUtteranceIsSearchedAsSilence) {
  constexpr unsigned long kLimit = 2 * CQxNoSignalLimit::kWindowSamples;
  const struct {
    const char* name;
    unsigned long divisor;
    std::vector<Part> utterance, kept;
  } kCases[] = {
      {"a quiet end far below the peak", 32, {{1000, 3}, {20, 5}}, {{1000, 3}, {0, 2}}},
      {"just below 1/32 of the peak", 32, {{1000, 3}, {31, 5}}, {{1000, 3}, {0, 2}}},
      {"at 1/32 of the peak it is speech", 32, {{1000, 3}, {32, 5}}, {{1000, 3}, {32, 5}}},
      {"an end shorter than the limit", 32, {{1000, 3}, {20, 1}}, {{1000, 3}, {0, 1}}},
      {"the level is the utterance's own", 32, {{8000, 3}, {160, 5}}, {{8000, 3}, {0, 2}}},
      {"louder speech raises the level", 32, {{400, 2}, {20, 2}, {1000, 1}, {20, 3}},
       {{400, 2}, {20, 2}, {1000, 1}, {0, 2}}},
      {"a quiet pause inside passes", 32, {{1000, 3}, {20, 4}, {100, 1}}, {{1000, 3}, {20, 4}, {100, 1}}},
      {"zeros and quiet audio are one run", 32, {{1000, 3}, {0, 1}, {20, 3}}, {{1000, 3}, {0, 2}}},
      {"a louder divisor cuts more", 8, {{1000, 3}, {100, 5}}, {{1000, 3}, {0, 2}}},
      {"divisor 0: only zeros", 0, {{1000, 3}, {20, 5}, {0, 4}}, {{1000, 3}, {20, 5}, {0, 2}}},
      {"silence alone", 32, {{0, 4}}, {{0, 2}}},
      {"quiet audio alone passes", 32, {{20, 4}}, {{20, 4}}},
      {"past a second the older part passes", 32, {{1000, 1}, {20, 150}}, {{1000, 1}, {20, 50}, {0, 2}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string audio = Windows(c.utterance), want = Windows(c.kept);
    // Whole, and in odd blocks that split samples and windows: the same audio passed on.
    for (const std::size_t block : {audio.size(), std::size_t{333}}) {
      SCOPED_TRACE("blocks of " + std::to_string(block) + " bytes");
      CQxNoSignalLimit limit(kLimit, c.divisor);
      std::string kept;
      for (std::size_t at = 0; at < audio.size(); at += block)
        limit.Apply(audio.data() + at, static_cast<unsigned long>(std::min(block, audio.size() - at)), &kept);
      limit.End(&kept);
      EXPECT_EQ(kept.size(), want.size());
      EXPECT_TRUE(kept == want) << "the audio passed on differs";
    }
  }
}

// The end of an utterance inside a window: its open window counts as the window it would be; a zero
// run that ended the speech goes on into the quiet end; a reset drops what was held.
TEST(NoSignalLimitTest, OpenWindowsZeroRunsAndResetsAtTheEnd) {
  constexpr unsigned long kLimit = 2 * CQxNoSignalLimit::kWindowSamples;
  const std::string speech = Windows({{1000, 2}});
  const std::string loud_half = Windows({{1000, 1}}).substr(0, 100);
  const std::string quiet_half = Windows({{20, 1}}).substr(0, 100);
  // A window of speech that ends in 100 zero samples.
  std::string ending_in_zeros = Windows({{1000, 1}}).substr(0, 120);
  ending_in_zeros += std::string(200, '\0');
  const struct {
    const char* name;
    std::string audio;
    bool reset_before_end;
    std::string kept;
  } kCases[] = {
      {"a loud open window passes", speech + loud_half, false, speech + loud_half},
      {"a quiet open window is the end", speech + quiet_half, false, speech + std::string(100, '\0')},
      {"a zero run goes on into the end", ending_in_zeros + Windows({{20, 3}}), false,
       ending_in_zeros + std::string(2 * (kLimit - 100), '\0')},
      {"a reset drops the held end", speech + Windows({{20, 3}}), true, speech},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxNoSignalLimit limit(kLimit, 32);
    std::string kept;
    limit.Apply(c.audio.data(), static_cast<unsigned long>(c.audio.size()), &kept);
    if (c.reset_before_end) limit.Reset();
    limit.End(&kept);
    EXPECT_EQ(kept.size(), c.kept.size());
    EXPECT_TRUE(kept == c.kept) << "the audio passed on differs";
  }
}

}  // namespace
