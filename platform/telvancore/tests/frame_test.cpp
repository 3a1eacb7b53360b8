/*
 * Checks the frame codec on plain byte strings, without a pipe or socket. A message is encoded and
 * then decoded in two steps: the fixed-size head, which yields the length of what follows, then
 * that remainder. The failure tests damage copies of one good frame at known offsets, and also
 * require that a failed decode leaves its output argument as it was.
 */
#include "platform/telvancore/frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

CQxMessage Sample() {
  CQxMessage m(4000);
  m.SetFunctionID(4);
  m.SetDirection(QXDIR_SERVER_TO_APP);
  m.Sender().SetApplicationID("*1ROZADODER");
  m.Receiver().SetApplicationID("APP1");
  m.Receiver().SetObjectID("*2ALL");
  m << CQxString("body");
  return m;
}

// Overwrites four bytes in place, lowest byte first: 0x12345678 becomes 78 56 34 12. The string
// must already reach to at + 3.
void PutU32(std::string* s, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(FrameTest, RoundTrip) {
  CQxMessage sent = Sample();
  std::string frame = QxEncodeFrame(sent);
  uint32_t rest = 0;
  ASSERT_TRUE(QxDecodeFrameHead(frame.data(), &rest));
  EXPECT_EQ(rest, frame.size() - kQxFrameHeadBytes);
  CQxMessage got(0);
  ASSERT_TRUE(QxDecodeFrameRest(frame.substr(kQxFrameHeadBytes), &got));
  EXPECT_EQ(got.GetFunctionID(), 4u);
  EXPECT_EQ(got.GetDirection(), 1u);
  EXPECT_EQ(got.Sender(), sent.Sender());
  EXPECT_EQ(got.Receiver(), sent.Receiver());
  EXPECT_EQ(got.Body(), sent.Body());
}

TEST(FrameTest, MalformedHeadsAreRejected) {
  std::string good = QxEncodeFrame(Sample());
  const struct { const char* name; std::size_t at; uint32_t value; } kCases[] = {
      {"bad magic", 0, 0x12345678},
      {"length over the limit", 4, kQxMaxFrameBytes + 1},
      {"huge length", 4, 0xFFFFFFFF},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string frame = good;
    PutU32(&frame, c.at, c.value);
    uint32_t rest = 0xdeadbeef;
    EXPECT_FALSE(QxDecodeFrameHead(frame.data(), &rest));
    EXPECT_EQ(rest, 0xdeadbeefu);
  }
}

TEST(FrameTest, MalformedRestsLeaveTheMessageUntouched) {
  std::string rest = QxEncodeFrame(Sample()).substr(kQxFrameHeadBytes);
  std::string body_too_long = rest;
  // The sample's body is a 4-byte string length and 4 characters, 8 bytes at the very end, so its
  // length field is the 4 bytes before them.
  PutU32(&body_too_long, rest.size() - 8 - 4, 9);  // body length field says 9, 8 follow
  std::string string_too_long = rest;
  PutU32(&string_too_long, 8, 0x7FFFFFFF);  // sender application id claims 2 GB
  const struct { const char* name; std::string bytes; } kCases[] = {
      {"empty", ""},
      {"cut in the header", rest.substr(0, 6)},
      {"cut in the body", rest.substr(0, rest.size() - 1)},
      {"trailing bytes", rest + "x"},
      {"body length too long", body_too_long},
      {"string length too long", string_too_long},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxMessage got(0);
    // Differs from the sample's id 4, so a decoder that stored the header before finding a fault
    // further on would be caught.
    got.SetFunctionID(99);
    EXPECT_FALSE(QxDecodeFrameRest(c.bytes, &got));
    EXPECT_EQ(got.GetFunctionID(), 99u);
    EXPECT_EQ(got.Length(), 0u);
  }
}

}  // namespace
