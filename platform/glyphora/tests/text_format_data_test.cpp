// Text-format data: item list and stream form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/glyphora.h"

namespace {

TEST(TextFormatDataTest, ItemsStreamAsCountThenSpellingAndFlags) {
  CQxTextFormatItemList items;
  items.Append(CQxTextFormatItem("Qx", 0x00040000));
  CQxTextFormatData data;
  data.SetFormatItemList(items);
  std::ostringstream out;
  out << data;
  // The explicit length is needed because the bytes contain NULs: 4 for the count, 4 for the
  // spelling's length, 2 for "Qx" and 4 for the flags make 14.
  const std::string want("\x01\0\0\0" "\x02\0\0\0Qx" "\0\0\x04\0", 14);
  EXPECT_EQ(out.str(), want);

  std::istringstream in(want);
  CQxTextFormatData back;
  ASSERT_TRUE(in >> back);
  ASSERT_EQ(back.GetFormatItemList().Length(), 1u);
  EXPECT_EQ(back.GetFormatItemList().Get(0).GetSpelling().str(), "Qx");
  EXPECT_EQ(back.GetFormatItemList().Get(0).GetFlags(), 0x00040000u);

  // Twelve bytes end in the middle of the flags, so the item is incomplete and must not reach the
  // list.
  std::istringstream cut(want.substr(0, 12));
  CQxTextFormatData refused;
  cut >> refused;
  EXPECT_FALSE(cut);
  EXPECT_EQ(refused.GetFormatItemList().Length(), 0u);
}

}  // namespace
