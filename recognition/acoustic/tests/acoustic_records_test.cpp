// The small records: durations split into their parts, and the source description's stream form.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/basalk.h"
#include "recognition/acoustic/sound_file_info.h"
#include "recognition/acoustic/time_info.h"

namespace {

// Checks two small value types by their visible results. A time in milliseconds is compared part
// by part, and a source description goes through a stringstream and back, then through streams
// that end too early. The targets of the reads are filled beforehand, so a read that changes too
// much or too little shows.
TEST(TimeInfoTest, SplitsIntoParts) {
  const struct {
    const char* name;
    CQxTimeInfo time;
    unsigned long valid, hours, minutes, seconds, ms;
  } kCases[] = {
      {"1 h 2 min 5 s 4 ms", CQxTimeInfo(3725004), 1, 1, 2, 5, 4},
      {"zero", CQxTimeInfo(0), 1, 0, 0, 0, 0},
      {"largest time", CQxTimeInfo(0xFFFFFFFEul), 1, 1193, 2, 47, 294},
      {"no time", CQxTimeInfo(), 0, 0, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.time.IsValidTime(), c.valid);
    EXPECT_EQ(c.time.Hours(), c.hours);
    EXPECT_EQ(c.time.Minutes(), c.minutes);
    EXPECT_EQ(c.time.Seconds(), c.seconds);
    EXPECT_EQ(c.time.Millisecs(), c.ms);
  }
}

TEST(SoundFileInfoTest, StreamKeepsKindAndFramesButNoSections) {
  CQxSoundFileInfo info;
  info.SetType(1);
  info.SetFrames(7, 900);
  CQxSoundfileSectionList sections;
  sections.Insert(CQxSoundfileSection(100, 200), -1);
  info.SetSoundfileSectionList(sections);
  std::stringstream stream;
  stream << info;
  EXPECT_EQ(stream.str().size(), 12u) << "kind, start and end frame only";
  CQxSoundFileInfo back;
  // The target starts with a section, so the length of 0 expected below proves that reading clears
  // the list.
  back.SetSoundfileSectionList(sections);
  stream >> back;
  EXPECT_FALSE(stream.fail());
  EXPECT_EQ(back.Type(), 1u);
  EXPECT_EQ(back.StartFrame(), 7u);
  EXPECT_EQ(back.EndFrame(), 900u);
  EXPECT_EQ(back.GetSoundfileSectionList().Length(), 0u);

  // Each shorter prefix, from 0 to 11 bytes, must fail.
  for (std::size_t cut = 0; cut < 12; ++cut) {
    SCOPED_TRACE(cut);
    CQxSoundFileInfo poisoned;
    poisoned.SetFrames(0xdead, 0xbeef);
    std::istringstream partial(stream.str().substr(0, cut));
    partial >> poisoned;
    EXPECT_TRUE(partial.fail());
    EXPECT_EQ(poisoned.StartFrame(), 0xdeadu) << "a short read must leave the record alone";
  }
}

}  // namespace
