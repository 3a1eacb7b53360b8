// Phoneme and recognition-symbol inventories: special symbols, names, stream forms.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/lautmark.h"

namespace {

const char* const kNames[] = {"si", "AA", "AE"};

// Phoneme codes start at 1, so code c names kNames[c - 1]: 3 gives "AE" and 4 is past the end.
// Codes without a name return 0 and also clear the output string, which the preset "poison" makes
// visible.
TEST(PhonemeInventoryTest, NamesBelongToPhonemeCodesOnly) {
  CQxPhonemeInventory inventory(kNames, 3);
  EXPECT_EQ(CQxPhonemeInventory::GetSilencePhonemeID(), 1);
  EXPECT_NE(CQxPhonemeInventory::NotAnID(), CQxPhonemeInventory::WordBreak());
  const struct {
    signed char symbol;
    unsigned long want_result;
    const char* want_name;
  } kCases[] = {
      {1, 1, "si"}, {3, 1, "AE"}, {4, 0, ""}, {CQxPhonemeInventory::NotAnID(), 0, ""},
      {CQxPhonemeInventory::WordBreak(), 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.symbol));
    CQxString name = "poison";
    EXPECT_EQ(inventory.GetPhonemeString(c.symbol, name), c.want_result);
    EXPECT_EQ(name.str(), c.want_name);
  }
}

TEST(PhonemeInventoryTest, StreamRoundTripAndRefusals) {
  CQxPhonemeInventory inventory(kNames, 3);
  std::ostringstream out;
  out << inventory;
  // The image is the count followed by three names, each a length word and two characters: 4 + 3 *
  // 6 = 22 bytes.
  EXPECT_EQ(out.str(), std::string("\x03\0\0\0\x02\0\0\0si\x02\0\0\0AA\x02\0\0\0AE", 22));
  std::istringstream in(out.str());
  CQxPhonemeInventory back;
  ASSERT_TRUE(in >> back);
  CQxString name;
  EXPECT_EQ(back.GetPhonemeString(2, name), 1u);
  EXPECT_EQ(name.str(), "AA");

  // The first stream claims 128 phonemes, one more than a signed char can number from 1; the
  // second claims two and delivers only "si".
  for (const std::string& bad : {std::string("\x80\0\0\0", 4), std::string("\x02\0\0\0\x02\0\0\0si", 10)}) {
    std::istringstream bad_in(bad);
    CQxPhonemeInventory kept(kNames, 3);
    bad_in >> kept;
    EXPECT_FALSE(bad_in);
    EXPECT_EQ(kept.GetNumberOfPhonemes(), 3u) << "a failed read must leave the inventory as it was";
  }
}

TEST(RecSymInventoryTest, ContextFreeSymbolsFromPhonemesAndStreamForm) {
  CQxPhonemeInventory phonemes(kNames, 3);
  CQxRecSymInventory symbols(&phonemes);
  // The three phonemes have already become symbols 0 to 2, so this one gets number 3.
  symbols.AppendSymbol(2, 3, -1);
  ASSERT_EQ(symbols.GetNumOfRecSyms(), 4u);
  signed char p0 = 9, p1 = 9, p2 = 9;
  // The 9s are placeholders the call must overwrite. Symbol 1 stands for phoneme 2 and, being
  // context-free, reports NotAnID on both sides.
  symbols.GetUser(1, 1, p0, p1, p2);
  EXPECT_EQ(p0, 2);
  EXPECT_EQ(p1, CQxPhonemeInventory::NotAnID());
  EXPECT_EQ(p2, CQxPhonemeInventory::NotAnID());

  std::ostringstream out;
  out << symbols;
  std::istringstream in(out.str());
  CQxRecSymInventory back;
  ASSERT_TRUE(in >> back);
  back.GetUser(3, 1, p0, p1, p2);
  EXPECT_EQ(p0, 2);
  EXPECT_EQ(p1, 3);
  EXPECT_EQ(p2, -1);

  // Two symbols are announced, but the three bytes that follow are enough for one only.
  std::istringstream short_in(std::string("\x02\0\0\0\x01\x01\x01", 7));
  CQxRecSymInventory kept(&phonemes);
  short_in >> kept;
  EXPECT_FALSE(short_in);
  EXPECT_EQ(kept.GetNumOfRecSyms(), 3u);
}

}  // namespace
