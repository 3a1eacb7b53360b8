// Multimedia error names: the table both ways, unknown values and names, the long form.
#include <gtest/gtest.h>

#include "audio/core/mm_error_desc.h"

namespace {

TEST(MMErrorDescTest, NamesAndValuesMapBothWays) {
  const struct { unsigned long value; const char* name; } kCases[] = {
      {0, "MMSYSERR_NOERROR"}, {4, "MMSYSERR_ALLOCATED"}, {13, "MMSYSERR_INVALIDALIAS"},
      {32, "WAVERR_BADFORMAT"}, {35, "WAVERR_SYNC"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The poison text makes a GetName that leaves its argument untouched fail, for value 0 as
    // well.
    CQxString name = "poison";
    CQxMMErrorDesc(c.value).GetName(name);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(CQxMMErrorDesc(CQxString(c.name)).GetValue(), c.value);
    // Equality must not depend on which constructor built the object, from the number or from the
    // name.
    EXPECT_TRUE(CQxMMErrorDesc(c.value) == CQxMMErrorDesc(CQxString(c.name)));
  }
}

TEST(MMErrorDescTest, UnknownValuesAndNames) {
  CQxString name;
  // 14 falls in the gap between the 13 and 32 of the cases above.
  CQxMMErrorDesc(14).GetName(name);
  EXPECT_EQ(name, "UNKNOWN");
  // The way back is lost for such values: 14 gives "UNKNOWN", but "UNKNOWN" gives kUnknownValue,
  // not 14.
  EXPECT_EQ(CQxMMErrorDesc(CQxString("UNKNOWN")).GetValue(), CQxMMErrorDesc::kUnknownValue);
  EXPECT_EQ(CQxMMErrorDesc().GetValue(), 0u);
  EXPECT_TRUE(CQxMMErrorDesc(14) != CQxMMErrorDesc(15));  // both "UNKNOWN", values differ
}

TEST(MMErrorDescTest, LongFormHasTheNumberInParentheses) {
  CQxString text;
  CQxMMErrorDesc(4).GetNameEx(text);
  EXPECT_EQ(text, "MMSYSERR_ALLOCATED (4)");
}

}  // namespace
