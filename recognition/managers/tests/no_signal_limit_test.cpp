// Runs of audio without signal shortened to the limit: within a block, across blocks, until a reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/managers/no_signal_limit.h"

namespace {

// Samples as text: '0' a zero sample, a letter a sample with signal (its value), '.' an odd last byte.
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
      {"an odd last byte stays", 1, {"000."}, {"0."}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxNoSignalLimit limit(c.limit);
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
      if (c.blocks[i].empty()) {
        limit.Reset();
        continue;
      }
      std::string block = Bytes(c.blocks[i]);
      block.resize(limit.Apply(block.data(), static_cast<unsigned long>(block.size())));
      EXPECT_EQ(block, Bytes(c.kept[i])) << "block " << i;
    }
  }
}

}  // namespace
