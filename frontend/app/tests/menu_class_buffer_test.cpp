// The menu classes' buffer for the hook: names with their NULs and a closing NUL within 1,024 bytes,
// cut at the first name that does not fit.
#include "frontend/app/menu_class_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The buffer's bytes up to and including the closing double NUL.
std::string Listed(const QxMenuClassBuffer& buffer) {
  const std::string bytes(buffer.data(), buffer.size());
  const std::size_t end = bytes.find(std::string(2, '\0'));
  return end == std::string::npos ? "<no closing NULs>" : bytes.substr(0, end + 2);
}

TEST(MenuClassBufferTest, NamesFitUpToTheClosingNul) {
  // A name of 1,022 bytes with its NUL and the closing NUL fills the buffer; one of 1,023 does not fit.
  const std::string fits(1022, 'm'), too_long(1023, 'm');
  const std::string half(510, 'h');  // two of them with their NULs: 1,022 bytes
  const std::string more(511, 'h');  // two of them with their NULs: 1,024 bytes
  const struct {
    const char* name;
    std::vector<CQxString> names;
    std::string listed;
  } kCases[] = {
      {"empty list", {}, std::string(2, '\0')},
      {"two names", {"#32768", "MsoCommandBarPopup"}, std::string("#32768\0MsoCommandBarPopup\0\0", 27)},
      {"an empty name is left out", {"#32768", "", "Menu"}, std::string("#32768\0Menu\0\0", 13)},
      {"a name that just fits", {fits.c_str()}, fits + std::string(2, '\0')},
      {"one byte more ends the list", {too_long.c_str()}, std::string(2, '\0')},
      {"two names of 1,022 bytes together fit", {half.c_str(), half.c_str()}, half + '\0' + half + std::string(2, '\0')},
      {"names of 1,024 bytes with their NULs: the second is cut", {more.c_str(), more.c_str()},
       more + std::string(2, '\0')},
      {"a third name that no longer fits ends the list",
       {half.c_str(), half.c_str(), "x"},
       half + '\0' + half + std::string(2, '\0')},
      {"a long name ends the list before a short one", {"a", too_long.c_str(), "b"}, std::string("a\0\0", 3)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const QxMenuClassBuffer buffer = QxBuildMenuClassBuffer(c.names);
    EXPECT_EQ(Listed(buffer), c.listed);
    EXPECT_EQ(buffer[buffer.size() - 1], '\0');
    EXPECT_EQ(buffer[buffer.size() - 2], '\0');
  }
}

}  // namespace
