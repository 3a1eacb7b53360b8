// What the driver reports about recorded blocks: levels, VOR crossings, begin and end of speech and
// positions, paced by the intervals; the end of speech always follows a position report.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vocarell/input_monitor.h"

namespace {

constexpr unsigned long kBlockMs = 100;
constexpr size_t kBlockSamples = 1600;

// Block loudness: 'S' speech (mean 4096 = 20 % of full scale), 's' silence (mean 0).
std::vector<int16_t> Block(char kind) {
  std::vector<int16_t> samples(kBlockSamples);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = kind == 'S' ? (i % 2 == 0 ? 4096 : -4096) : 0;
  return samples;
}

// The reports as text: L<level> level, A above, B below, + begin, - end, P<ms> position.
std::string Describe(const std::vector<QxInputReport>& reports) {
  std::string text;
  for (const QxInputReport& r : reports) {
    if (!text.empty()) text += ' ';
    if (r.message == QXMCI_MSG_LEVEL) text += "L" + std::to_string(r.value);
    if (r.message == QXMCI_MSG_VOR) text += r.value == QXMCI_VOR_ABOVE ? "A" : "B";
    if (r.message == QXMCI_MSG_SPEECH) text += r.value == QXMCI_SPEECH_BEGIN ? "+" : "-";
    if (r.message == QXMCI_MSG_POSITION) text += "P" + std::to_string(r.value);
  }
  return text;
}

TEST(InputMonitorTest, ReportsFollowTheSettings) {
  const struct {
    const char* name;
    QxInputMonitorSettings settings;  // VOR level, end-of-speech timeout, level interval, position interval
    const char* blocks;
    std::vector<std::string> want;  // per block
  } kCases[] = {
      {"VOR off: level and position for every block", {0, 100, 0, 0}, "sS", {"L0 P100", "L4096 P200"}},
      {"intervals pace levels and positions", {0, 100, 200, 300}, "ssss", {"", "L0", "P300", "L0"}},
      {"no reports at all", {0, 100, kQxMciNoReports, kQxMciNoReports}, "sSs", {"", "", ""}},
      {"speech ends once the silence exceeds the timeout, after a position",
       {10, 100, kQxMciNoReports, kQxMciNoReports}, "sSSsssS",
       {"", "A +", "", "B", "P500 -", "", "A +"}},
      {"a due position is not repeated before the end", {10, 0, kQxMciNoReports, 0}, "Ss",
       {"A + P100", "B P200 -"}},
      {"a louder VOR level keeps the same audio silent", {21, 100, kQxMciNoReports, kQxMciNoReports}, "SSS",
       {"", "", ""}},
      {"VOR level 20 takes 20 % as speech", {20, 100, kQxMciNoReports, kQxMciNoReports}, "S", {"A +"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxInputMonitor monitor;
    unsigned long position = 0;
    ASSERT_EQ(std::string(c.blocks).size(), c.want.size());
    for (size_t i = 0; c.blocks[i] != 0; ++i) {
      SCOPED_TRACE("block " + std::to_string(i));
      position += kBlockMs;
      const std::vector<int16_t> samples = Block(c.blocks[i]);
      EXPECT_EQ(Describe(monitor.OnBlock(c.settings, samples.data(), samples.size(), kBlockMs, position)), c.want[i]);
    }
  }
}

TEST(InputMonitorTest, LevelIsTheMeanAbsoluteSample) {
  const struct { std::vector<int16_t> samples; unsigned long level; } kCases[] = {
      {{}, 0}, {{0, 0}, 0}, {{-32768, -32768}, 32768}, {{100, -300}, 200}, {{1, 2}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.samples));
    EXPECT_EQ(CQxInputMonitor::Level(c.samples.data(), c.samples.size()), c.level);
  }
}

}  // namespace
