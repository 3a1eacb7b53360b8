// Annotation lists: setting replaces a name's value, values read as numbers or text, and the stream
// form reads back what it wrote while every truncation fails and leaves the list as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/tessary.h"

namespace {

TEST(AnnotationListTest, SetReplacesAndValuesReadAsNumbers) {
  CQxAnnotationList list;
  list.Set("A", "12");
  list.Set("B", "notepad.exe");
  list.Set("A", "-7x");
  ASSERT_EQ(list.Length(), 2u);
  EXPECT_EQ(list.Find("A")->Integer(), -7);
  EXPECT_EQ(list.Find("B")->Integer(), 0);
  EXPECT_STREQ(list.Find("B")->String().GetText(), "notepad.exe");
  EXPECT_EQ(list.Find("C"), nullptr);
}

TEST(AnnotationListTest, StreamFormReadsBackAndRefusesTruncation) {
  CQxAnnotationList list;
  list.Set("A", "4242");
  list.Set("C", "");
  std::stringstream stream;
  stream << list;
  const std::string bytes = stream.str();
  CQxAnnotationList back;
  ASSERT_TRUE(stream >> back);
  ASSERT_EQ(back.Length(), 2u);
  EXPECT_STREQ(back[0].GetName().GetText(), "A");
  EXPECT_STREQ(back[0].String().GetText(), "4242");
  EXPECT_STREQ(back[1].GetName().GetText(), "C");
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    std::istringstream part(bytes.substr(0, cut));
    CQxAnnotationList poisoned;
    poisoned.Set("D", "poison");
    EXPECT_FALSE(part >> poisoned) << cut;
    ASSERT_EQ(poisoned.Length(), 1u) << cut;
    EXPECT_STREQ(poisoned[0].String().GetText(), "poison") << cut;
  }
}

}  // namespace
