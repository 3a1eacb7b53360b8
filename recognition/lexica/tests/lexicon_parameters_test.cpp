// The parameters block and word-class records.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "recognition/lexica/lexicon_parameters.h"
#include "recognition/lexica/string_scrambler.h"
#include "recognition/lexica/tests/lexica_test_support.h"
#include "recognition/lexica/word_class.h"

namespace {

// Pins the stream form of the lexicon parameters and of word-class records. Each test compares
// written bytes with a hand-built image, then reads bytes back and compares the values. The
// word-class test also cuts a record short to see what the target object keeps.
TEST(LexiconParametersTest, DefaultBlock) {
  CQxLexiconParameters p;
  EXPECT_EQ(p.GetIrregularCharacters().Length(), 20u);
  EXPECT_EQ(p.GetIrregularCharacters()[19], '"');
  std::ostringstream out;
  p.Write(out);
  // The length 24 is passed because the literal contains zero bytes, which would end a plain C
  // string early.
  const std::string want = StreamBytes(p.GetRegularCharacters()) + StreamBytes(p.GetIrregularCharacters()) +
                           Bin("\x50\xC3\x30\x75\x01\0\xFF\0\0\x01\x0F\x01\x10\x01\xFF\xFB\0\0\0\x01\x01\x01\x02\x01", 24);
  EXPECT_EQ(out.str(), want) << Hex(out.str());

  CQxLexiconParameters changed;
  changed.SetUpperLexiconTreshold(7);
  // A shorter text moves every later field, so the read works only if it follows the stored
  // length.
  changed.SetRegularCharacters("xyz");
  changed.SetGAP_ID(9);
  std::ostringstream changed_out;
  changed.Write(changed_out);
  std::istringstream in(changed_out.str());
  CQxLexiconParameters back;
  back.Read(in);
  ASSERT_TRUE(in);
  EXPECT_EQ(back.GetUpperLexiconTreshold(), 7);
  EXPECT_EQ(back.GetGAP_ID(), 9);
  EXPECT_EQ(back.GetRegularCharacters().str(), "xyz");
  EXPECT_EQ(back.GetLowerLexiconTreshold(), 30000);
}

TEST(WordClassTest, RecordsRoundTripWithScrambledNames) {
  for (const char* name : {"", "Names of persons", "\xC4rger"}) {
    SCOPED_TRACE(name);
    const CQxWordClass c(5, name, 1);
    const std::string bytes = StreamBytes(c);
    // The expected name is scrambled in a copy, in place, since only the name is scrambled and the
    // id and flag stay plain.
    CQxString scrambled = name;
    ScrambleBuffer(scrambled.GetBuffer(), scrambled.Length());
    EXPECT_EQ(bytes, Bin("\x05\0\x01\0", 4) + StreamBytes(scrambled)) << Hex(bytes);
    EXPECT_EQ(c.GetClassName().str(), name) << "writing leaves the class unchanged";
    std::istringstream in(bytes);
    CQxWordClass back;
    ASSERT_TRUE(in >> back);
    EXPECT_EQ(back == c, 1);
    EXPECT_EQ(back != CQxWordClass(5, name, 0), 1);
  }
  // The name claims 9 bytes but only 2 follow, so the read fails and must leave the old name in
  // place.
  std::istringstream cut(Bin("\x05\0\x01\0\x09\0\0\0ab", 10));
  CQxWordClass kept(3, "kept", 0);
  cut >> kept;
  EXPECT_FALSE(cut);
  EXPECT_EQ(kept.GetClassName().str(), "kept");
}

}  // namespace
