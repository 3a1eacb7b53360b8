// The AVI reader and the animation window over clips made here: the depths that play, the one that
// does not, and clips whose sizes and counts lie or that end early; playing, repeating and stopping.
#include "frontend/app/avi_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/app/animation_wnd.h"
#include "frontend/app/art/avi_clip_writer.h"
#include "testing/message_pump.h"

namespace {

// Builds small clips in memory, spoils chosen bytes, and checks what the parser and the animation
// window make of them. Clip gives the clip writer a palette from Grey and one block of pixels per
// frame; Find and PutU32 then locate a chunk by its tag and overwrite a field behind it. The
// parser tests compare sizes, counts and frame addresses with the bytes they came from. The window
// tests need a fixed order: the host window, the animation window, a loaded clip, then Play, after
// which the current frame is sampled while messages are pumped.
std::vector<uint32_t> Grey(int bits) {
  std::vector<uint32_t> colours;
  // Above 8 bits a pixel holds its own colour, so the clip gets no colour table.
  if (bits > 8) return colours;
  const int count = 1 << bits;
  for (int i = 0; i < count; ++i) {
    // The ramp runs from exactly 0 to 255: one bit gives 0 and 255, four bits give steps of 17,
    // eight bits give i itself. With at least one bit, count is 2 or more and the divisor is never
    // zero.
    const uint32_t v = static_cast<uint32_t>(i * 255 / (count - 1));
    colours.push_back(v << 16 | v << 8 | v);
  }
  return colours;
}

// frames of width by height at bits per pixel, frame i filled with the byte i.
std::string Clip(int bits, int frames, int width = 8, int height = 6, uint32_t frame_time_us = 10000) {
  QxAviClipPicture picture;
  picture.width = width;
  picture.height = height;
  picture.bits_per_pixel = bits;
  picture.colours = Grey(bits);
  picture.frame_time_us = frame_time_us;
  std::vector<std::string> pixels;
  // The fill byte lets a test tell from a frame's first pixel byte which frame it is looking at.
  for (int i = 0; i < frames; ++i)
    pixels.push_back(std::string(QxAviRowBytes(width, bits) * height, static_cast<char>(i)));
  return QxWriteAviClip(picture, pixels);
}

// Searches raw bytes instead of walking the chunks, with nth counted from 0; npos when there are
// fewer. The pixels are filled with small numbers, so they cannot spell a tag.
size_t Find(const std::string& clip, const char* tag, int nth = 0) {
  size_t at = clip.find(tag);
  while (nth-- > 0 && at != std::string::npos) at = clip.find(tag, at + 1);
  return at;
}

// Overwrites four bytes in place, so the length and all other offsets stay as they were. memcpy is
// used because the offset need not be aligned; the caller must keep at + 4 within the clip.
void PutU32(std::string* clip, size_t at, uint32_t value) { std::memcpy(clip->data() + at, &value, 4); }

bool Parse(const std::string& clip, CQxAviClip* out) {
  return QxParseAviClip(reinterpret_cast<const unsigned char*>(clip.data()), clip.size(), out);
}

TEST(AviClipTest, DepthsOfOneFourAndEightBitsAreFoundFrameByFrame) {
  for (int bits : {1, 4, 8}) {
    SCOPED_TRACE(bits);
    const std::string clip = Clip(bits, 3);
    CQxAviClip parsed;
    ASSERT_TRUE(Parse(clip, &parsed));
    EXPECT_EQ(parsed.frame_time_us, 10000u);
    // The colour table is full for each depth: 2, 16 and 256 entries.
    EXPECT_EQ(parsed.colour_count, 1u << bits);
    EXPECT_EQ(parsed.width, 8);
    EXPECT_EQ(parsed.height, 6);
    EXPECT_EQ(parsed.frame_bytes, QxAviRowBytes(8, bits) * 6);
    ASSERT_EQ(parsed.frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const auto* start = reinterpret_cast<const unsigned char*>(clip.data());
      // The 8 skips the chunk's tag and size. The parsed frames point into the clip's own bytes,
      // so the string must outlive the parsed result.
      EXPECT_EQ(parsed.frames[i], start + Find(clip, "00db", i) + 8);
      EXPECT_EQ(*parsed.frames[i], i);
    }
    EXPECT_EQ(parsed.format->bmiHeader.biBitCount, bits);
  }
}

TEST(AviClipTest, BrokenClipsAreRefusedAndLeaveTheResultAlone) {
  const std::string good = Clip(8, 3);
  // These offsets are taken once from the good clip and hold for the copies too, as long as a case
  // does not move bytes in front of them.
  const size_t riff_size = 4, avih = Find(good, "avih"), strf = Find(good, "strf");
  const size_t last_frame = Find(good, "00db", 2);
  // Offsets count from a chunk's tag: 8 bytes of tag and size, then the field, so avih + 24 is the
  // frame count and strf + 8 + 16 the compression. Some values aim at arithmetic: a frame size of
  // 0xFFFFFFF8 plus its 8-byte header wraps to 0 in 32 bits, and 0x10000000 rows of 8 bytes make
  // 0x80000000, negative as a signed 32-bit number. A format of 40 + 4 * 255 bytes is one colour
  // short of 256.
  const struct {
    const char* name;
    std::function<void(std::string*)> spoil;
  } kCases[] = {
      {"24 bits per pixel", [](std::string* c) { *c = Clip(24, 3); }},
      {"not RIFF", [](std::string* c) { (*c)[0] = 'X'; }},
      {"only the RIFF header", [](std::string* c) { c->resize(8); }},
      {"empty", [](std::string* c) { c->clear(); }},
      {"cut inside the last frame", [&](std::string* c) { c->resize(last_frame + 20); }},
      {"cut inside the last frame's header", [&](std::string* c) { c->resize(last_frame + 6); }},
      {"RIFF size ends before the last frame", [&](std::string* c) { PutU32(c, riff_size, last_frame); }},
      {"the main header counts a frame more", [&](std::string* c) { PutU32(c, avih + 24, 4); }},
      {"the main header counts four billion frames", [&](std::string* c) { PutU32(c, avih + 24, 0xFFFFFFFFu); }},
      {"no frames", [&](std::string* c) { PutU32(c, avih + 24, 0); }},
      {"a main header reaching past the end", [&](std::string* c) { PutU32(c, avih + 4, 0x7FFFFFF0u); }},
      {"no main header", [&](std::string* c) { std::memcpy(c->data() + avih, "xxxx", 4); }},
      {"no stream format", [&](std::string* c) { std::memcpy(c->data() + strf, "xxxx", 4); }},
      {"a format reaching past the end", [&](std::string* c) { PutU32(c, strf + 4, 0xFFFFFFF0u); }},
      {"a format too short for its colour table", [&](std::string* c) { PutU32(c, strf + 4, 40 + 4 * 255); }},
      {"a format too short for its header", [&](std::string* c) { PutU32(c, strf + 4, 20); }},
      {"compressed", [&](std::string* c) { PutU32(c, strf + 8 + 16, BI_RLE8); }},
      {"zero width", [&](std::string* c) { PutU32(c, strf + 8 + 4, 0); }},
      {"rows far beyond the clip", [&](std::string* c) { PutU32(c, strf + 8 + 8, 0x10000000u); }},
      {"a frame shorter than its rows", [&](std::string* c) { PutU32(c, Find(*c, "00db", 1) + 4, 8); }},
      {"a frame reaching past the end", [&](std::string* c) { PutU32(c, last_frame + 4, 0xFFFFFFF8u); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an unspoilt copy, so damage never adds up.
    std::string clip = good;
    c.spoil(&clip);
    CQxAviClip parsed;
    // A marker no clip here contains: if the parser wrote into the result before finding the
    // fault, the check after the call would show it.
    parsed.frame_time_us = 0xDEADBEEF;
    EXPECT_FALSE(Parse(clip, &parsed));
    EXPECT_EQ(parsed.frame_time_us, 0xDEADBEEFu);
    EXPECT_TRUE(parsed.frames.empty());
  }
}

TEST(AviClipTest, ARiffSizeBeyondTheBytesIsBoundedByThem) {
  std::string clip = Clip(4, 2);
  // Only the outer size may overstate. It is cut to the bytes at hand and both frames are found,
  // while the chunk sizes inside are refused when they reach past the end.
  PutU32(&clip, 4, 0xFFFFFFF0u);
  CQxAviClip parsed;
  ASSERT_TRUE(Parse(clip, &parsed));
  EXPECT_EQ(parsed.frames.size(), 2u);
}

// A top-level window holding the animation window.
class AnimationTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the test's body, so no test creates a child of a missing host
  // window.
  void SetUp() override { ASSERT_TRUE(host_.Create("animation host")); }
  CFrameWnd host_;
};

TEST_F(AnimationTest, ClipsOfOneFourAndEightBitsPlayAndTwentyFourIsRefused) {
  const struct {
    int bits;
    bool plays;
  } kCases[] = {{1, true}, {4, true}, {8, true}, {24, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bits);
    // 37 ms a frame: the pump's 20 ms samples cannot fall into step with the frames and skip one.
    const std::string clip = Clip(c.bits, 4, 12, 10, 37000);
    CQxAnimationWnd animation;
    ASSERT_EQ(animation.Create(RECT{5, 7, 50, 50}, &host_), 1);
    EXPECT_EQ(animation.Create(RECT{5, 7, 50, 50}, &host_), 0);  // exists already
    const int loaded = animation.LoadClip(reinterpret_cast<const unsigned char*>(clip.data()), clip.size());
    // The depth is refused at loading, so Play finds no clip and answers 0 as well.
    EXPECT_EQ(loaded, c.plays ? 1 : 0);
    EXPECT_EQ(animation.Play(0, -1, -1, 0), c.plays ? 1 : 0);
    if (!c.plays) continue;
    RECT place{};
    GetWindowRect(animation.GetSafeHwnd(), &place);
    // The window's rectangle comes in screen coordinates, while Create was given a place inside
    // the host. The rectangle is converted as two points.
    MapWindowPoints(nullptr, host_.GetSafeHwnd(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 5);
    EXPECT_EQ(place.top, 7);
    // Create asked for 45 by 43; the window has taken the clip's 12 by 10 and kept only the
    // corner.
    EXPECT_EQ(place.right - place.left, 12);
    EXPECT_EQ(place.bottom - place.top, 10);
    // Every frame comes round, and again: the clip repeats endlessly.
    std::vector<int> seen(4, 0);
    EXPECT_TRUE(QxPumpUntil([&] {
      ++seen[animation.GetCurrentFrame()];
      return seen[0] > 1 && seen[1] && seen[2] && seen[3];
    }));
    EXPECT_TRUE(animation.IsRunning());
    animation.Stop();
    // No messages are pumped after Stop, so playing must be over when it returns.
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_FALSE(animation.IsPlaying());
  }
}

TEST_F(AnimationTest, RangesAndRepeats) {
  // Frames of 100 ms, so that sampling the frame as it plays sees each one on a loaded machine too.
  const std::string clip = Clip(8, 5, 8, 6, 100000);
  const struct {
    const char* name;
    // A last frame of -1 means the clip's last. Repeats count the passes after the first, so 0
    // plays once and 1 plays twice.
    long first, last, repeats;
    // The frames after limiting to the clip: with five frames a first frame of 9 becomes 4, and so
    // does a last one.
    long start_frame, end_frame;
  } kCases[] = {
      {"the whole clip once", 0, -1, 0, 0, 4},
      {"twice", 0, -1, 1, 0, 4},
      {"frames 1 to 3", 1, 3, 0, 1, 3},
      {"a first frame beyond the clip starts at its last", 9, -1, 0, 4, 4},
      {"a last frame beyond the clip ends at its last", 2, 9, 0, 2, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxAnimationWnd animation;
    ASSERT_EQ(animation.Create(RECT{0, 0, 20, 20}, &host_), 1);
    ASSERT_EQ(animation.LoadClip(reinterpret_cast<const unsigned char*>(clip.data()), clip.size()), 1);
    ASSERT_EQ(animation.Play(c.first, c.last, c.repeats, 0), 1);
    // The first frame is set before the playing thread starts.
    std::vector<long> frames{animation.GetCurrentFrame()};
    EXPECT_TRUE(QxPumpUntil([&] {
      const long frame = animation.GetCurrentFrame();
      // Notes changes only, so a frame sampled several times in a row gives one entry.
      if (frames.back() != frame) frames.push_back(frame);
      return !animation.IsRunning();
    }));
    EXPECT_EQ(frames.front(), c.start_frame);
    EXPECT_EQ(frames.back(), c.end_frame);
    // Frames in between are checked against the range, not for their order.
    for (long frame : frames) {
      EXPECT_GE(frame, c.start_frame);
      EXPECT_LE(frame, c.end_frame);
    }
    animation.Stop();
  }
}

TEST_F(AnimationTest, NothingPlaysWithoutAClipAndAClipLoadsOnce) {
  const std::string clip = Clip(8, 2);
  const auto* bytes = reinterpret_cast<const unsigned char*>(clip.data());
  CQxAnimationWnd animation;
  EXPECT_EQ(animation.LoadClip(bytes, clip.size()), 0);  // no window yet
  ASSERT_EQ(animation.Create(RECT{0, 0, 20, 20}, &host_), 1);
  EXPECT_EQ(animation.Play(0, -1, -1, 0), 0);
  // A number without a clip fails, and must leave the window able to take the clip loaded next.
  EXPECT_EQ(animation.Load(999, "AVI"), 0);
  ASSERT_EQ(animation.LoadClip(bytes, clip.size()), 1);
  // A window holding a clip refuses another, even the same one; Unload has to come first.
  EXPECT_EQ(animation.LoadClip(bytes, clip.size()), 0);
  animation.Unload();
  EXPECT_EQ(animation.Play(0, -1, -1, 0), 0);
}

TEST_F(AnimationTest, TheProgramsClipPlays) {
  CQxAnimationWnd animation;
  ASSERT_EQ(animation.Create(RECT{0, 0, 64, 64}, &host_), 1);
  ASSERT_EQ(animation.Load(255, "AVI"), 1);
  EXPECT_EQ(animation.GetFrameCount(), 16);
  EXPECT_EQ(animation.GetClip().format->bmiHeader.biBitCount, 8);
  // Sixteen frames of 100000 microseconds make one pass last 1.6 seconds.
  EXPECT_EQ(animation.GetClip().frame_time_us, 100000u);
}

}  // namespace
