// The recognizer parameter set's stream form.
#include <gtest/gtest.h>

#include <sstream>

#include "recognition/records/recognizer_parameters.h"

namespace {

// The sixteen values take four bytes each, 64 in all, so the language name set here has no place
// in the stream.
TEST(RecognizerParameters, StreamIsSixteenRawValuesWithoutLanguage) {
  CQxRecognizerParameters p;
  // Each field gets its own value, low byte first in the stream: field 1 is 0x01020301, written 01
  // 03 02 01, and field 16 ends the stream with 10 03 02 01.
  for (unsigned f = 1; f <= 16; ++f) p.Set(static_cast<CQxRecognizerParameters::Field>(f), 0x01020300 + f);
  p.SetLanguageName("English");
  std::ostringstream out;
  out << p;
  const std::string bytes = out.str();
  ASSERT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x03\x02\x01", 4));
  EXPECT_EQ(bytes.substr(60, 4), std::string("\x10\x03\x02\x01", 4));

  CQxRecognizerParameters back;
  // A different name set before reading shows that reading leaves the name alone.
  back.SetLanguageName("Deutsch");
  std::istringstream in(bytes);
  in >> back;
  EXPECT_TRUE(in);
  for (unsigned f = 1; f <= 16; ++f) {
    const auto field = static_cast<CQxRecognizerParameters::Field>(f);
    EXPECT_EQ(back.Get(field), p.Get(field)) << "field " << f;
  }
  EXPECT_EQ(back.GetLanguageName(), "Deutsch");
}

TEST(RecognizerParameters, ShortStreamFailsAndLeavesLaterValuesUnread) {
  CQxRecognizerParameters p;
  for (unsigned f = 1; f <= 16; ++f) p.Set(static_cast<CQxRecognizerParameters::Field>(f), 0xDEADBEEF);
  // Ten bytes hold two whole values, 7 and 0, and half of a third.
  std::string bytes(10, '\0');
  bytes[0] = 7;
  std::istringstream in(bytes);
  in >> p;
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(p.Get(CQxRecognizerParameters::kWorkListCapacity), 7u);
  EXPECT_EQ(p.Get(CQxRecognizerParameters::kTargetActiveNodes), 0u);
  EXPECT_EQ(p.Get(CQxRecognizerParameters::kLookaheadBeam), 0xDEADBEEFu);  // half-read value untouched
  EXPECT_EQ(p.Get(CQxRecognizerParameters::kCandidateCapacity), 0xDEADBEEFu);
}

}  // namespace
