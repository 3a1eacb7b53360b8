// Format strings: the stream form is the plain string list's (what clients already send), the layout
// part stays with the reader, a saved copy restores the whole set, and layout marks name their word.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/tessary.h"

namespace {

TEST(FormatStringsTest, StreamFormIsThePlainStringList) {
  CQxFormatStrings strings(0, 4);
  CQxChunkValueList<CQxString> plain(0, 4);
  for (const char* s : {",", "dd.mm.yyyy", ""}) {
    strings.Append(s);
    plain.Append(s);
  }
  strings.SetLayoutText(QXLW_TAB, "<TAB>");
  strings.SetSeparator('_');
  std::stringstream mine, theirs;
  mine << strings;
  theirs << plain;
  EXPECT_EQ(mine.str(), theirs.str());

  CQxFormatStrings back;
  back.SetLayoutText(QXLW_NEW_LINE, "<NL>");
  ASSERT_TRUE(mine >> back);
  ASSERT_EQ(back.Length(), 3u);
  EXPECT_EQ(back[1].str(), "dd.mm.yyyy");
  EXPECT_EQ(back.GetLayoutText(QXLW_NEW_LINE).str(), "<NL>") << "the layout is not streamed";
  EXPECT_EQ(back.GetLayoutText(QXLW_TAB).str(), "\t");
  EXPECT_EQ(back.GetSeparator(), ' ');
}

TEST(FormatStringsTest, SavedCopyRestoresTheSharedSet) {
  CQxFormatStrings& shared = TheFormatStrings();
  const CQxFormatStrings saved = shared;
  shared = CQxFormatStrings(" ", "<TAB>", "<PARA>", "<NL>");
  shared.Append("x");
  shared.SetLayoutMark(QXLW_SPACE, 0x10);
  shared.SetSeparator(0);
  EXPECT_NE(shared, saved);
  shared = saved;
  EXPECT_EQ(shared, saved);
  EXPECT_EQ(TheFormatStrings().GetLayoutText(QXLW_PARAGRAPH).str(), "\r\n\r\n");
  EXPECT_EQ(TheFormatStrings().GetLayoutMark(QXLW_SPACE), CQxFormatStrings::kDefaultMarks[QXLW_SPACE]);
}

TEST(FormatStringsTest, LayoutMarksNameTheirWord) {
  const struct {
    uint32_t flags;
    long want;
  } kRows[] = {
      {0, -1},
      {0x00040000, -1},               // a formatting flag only
      {0x00800000, QXLW_SPACE},
      {0x01000000 | 0x00040000, QXLW_TAB},
      {0x02000000, QXLW_PARAGRAPH},
      {0x04000000, QXLW_NEW_LINE},
      {0x01000000 | 0x04000000, QXLW_TAB},  // the first mark wins
  };
  const CQxFormatStrings strings;
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.flags);
    EXPECT_EQ(strings.LayoutWordOf(row.flags), row.want);
  }
  CQxFormatStrings unmarked;
  unmarked.SetLayoutMark(QXLW_SPACE, 0);
  EXPECT_EQ(unmarked.LayoutWordOf(0x00800000), -1) << "a mark of 0 marks nothing";
}

}  // namespace
