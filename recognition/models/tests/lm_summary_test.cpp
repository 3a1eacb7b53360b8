/*
 * Writes and reads the summary that stands at the head of a language model file. The stream holds
 * a version header and a 28-byte body with the counters; computed values such as beta and the id
 * range are not part of it. Reading accepts versions 1 to 3 and a body without header, throws for
 * other headers, and merely fails the stream when the body is short.
 */
#include "recognition/models/lm_summary.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"
#include "platform/basalk/version_header.h"
#include "recognition/models/lm_codes.h"

namespace {

CQxLMSummary FilledSummary() {
  CQxLMSummary s;
  // Every field gets a different value, so two fields swapped on the way would show; the negative
  // flags also check that the sign survives.
  s.SetFlags(-2);
  s.SetLmSize(300);
  s.SetNumberUnigrams(11);
  s.SetNumberBigrams(12);
  s.SetNumberTrigrams(13);
  s.SetUnigramCountSum(14);
  s.SetBigramCountSum(15);
  s.SetTrigramCountSum(16);
  return s;
}

void ExpectSameCounters(const CQxLMSummary& got, const CQxLMSummary& want) {
  EXPECT_EQ(got.GetFlags(), want.GetFlags());
  EXPECT_EQ(got.GetLmSize(), want.GetLmSize());
  EXPECT_EQ(got.GetNumberUnigrams(), want.GetNumberUnigrams());
  EXPECT_EQ(got.GetNumberBigrams(), want.GetNumberBigrams());
  EXPECT_EQ(got.GetNumberTrigrams(), want.GetNumberTrigrams());
  EXPECT_EQ(got.GetUnigramCountSum(), want.GetUnigramCountSum());
  EXPECT_EQ(got.GetBigramCountSum(), want.GetBigramCountSum());
  EXPECT_EQ(got.GetTrigramCountSum(), want.GetTrigramCountSum());
}

}  // namespace

TEST(LMSummaryTest, RoundTripKeepsCountersAndLeavesComputedFields) {
  std::stringstream io;
  io << FilledSummary();
  CQxLMSummary read;
  // These values are set before reading and must come out untouched, since the stream does not
  // carry them.
  read.SetBeta(1.5);
  read.SetBigramDiscountValue(0.25);
  read.SetSmallest(4);
  read.SetLargest(9);
  io >> read;
  ASSERT_TRUE(io);
  ExpectSameCounters(read, FilledSummary());
  EXPECT_EQ(read.GetFileVersion(), 3u);
  EXPECT_EQ(read.GetBeta(), 1.5);
  EXPECT_EQ(read.GetBigramDiscountValue(), 0.25);
  EXPECT_EQ(read.GetSmallest(), 4);
  EXPECT_EQ(read.GetLargest(), 9);
}

TEST(LMSummaryTest, RefusesForeignAndUnknownFiles) {
  constexpr struct {
    const char* name;
    uint32_t version;
    // A wrong name is reported as such although its version 3 would be valid; with the right name,
    // the versions just outside the range are refused.
    const char* why;
  } kCases[] = {{"User Lexicon", 3, "Wrong filetype"},
                {"Language Model", 4, "Unknown file version"},
                {"Language Model", 0, "Unknown file version"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.name << " v" << c.version);
    std::stringstream io;
    io << CQxVersionHeader(c.version, c.name, 54, 1002);
    CQxLMSummary s;
    try {
      io >> s;
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), kQxLmWrongFile);
      EXPECT_EQ(e.GetParameters(), c.why);
      EXPECT_EQ(e.GetClassName(), "Language Model");
    }
  }
}

TEST(LMSummaryTest, OlderVersionsAndHeaderlessBodiesAreRead) {
  for (uint32_t version : {1u, 2u}) {
    std::stringstream io;
    io << CQxVersionHeader(version, "Language Model", 54, 1002);
    std::ostringstream body_image;
    body_image << FilledSummary();
    // The last 28 bytes are the body without its header. Appended to an older header they read
    // correctly, so the body layout is the same in versions 1, 2 and 3.
    io << body_image.str().substr(body_image.str().size() - 28);
    CQxLMSummary s;
    io >> s;
    ASSERT_TRUE(io);
    EXPECT_EQ(s.GetFileVersion(), version);
    ExpectSameCounters(s, FilledSummary());
  }
  std::ostringstream image;
  image << FilledSummary();
  // Nothing announces the missing header, so the reader has to notice that and still take the body
  // from its first byte.
  std::stringstream bare(image.str().substr(image.str().size() - 28));
  CQxLMSummary s;
  bare >> s;
  ASSERT_TRUE(bare);
  ExpectSameCounters(s, FilledSummary());
  EXPECT_EQ(s.GetFileVersion(), 0u) << "a bare body keeps the file version";
}

TEST(LMSummaryTest, ShortBodyFailsTheStream) {
  std::ostringstream image;
  image << FilledSummary();
  // Three bytes are missing at the end, which leaves the last field incomplete. No exception is
  // thrown, so a caller has to test the stream.
  std::stringstream cut(image.str().substr(0, image.str().size() - 3));
  CQxLMSummary s;
  cut >> s;
  EXPECT_FALSE(cut);
  EXPECT_EQ(s.GetUnigramCountSum(), 14u) << "fields before the cut are read";
}
