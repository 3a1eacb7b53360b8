// Named sets: one element per name, found, added and removed by name.
#include <gtest/gtest.h>

#include "platform/tessary.h"

namespace {

TEST(NamedSetTest, NamesAreUnique) {
  CQxUserList users;
  EXPECT_EQ(users.Find("Anna"), -1);
  EXPECT_EQ(users.Add(CQxUser("Anna", 1)), 1u);
  EXPECT_EQ(users.Add(CQxUser("Bob", 0)), 1u);
  // This Anna has sex 0 and the first has 1, so the GetSex check below can tell which one was
  // kept.
  EXPECT_EQ(users.Add(CQxUser("Anna", 0)), 0u) << "a second element of one name must be refused";
  EXPECT_EQ(users.Insert(CQxUser("Anna", 0)), 0u);
  EXPECT_EQ(users.Insert(CQxUser("Carl", 0)), 1u);
  ASSERT_EQ(users.Length(), 3u);
  EXPECT_EQ(users.Find("Carl"), 2);
  EXPECT_EQ(users.Find("Anna"), 0);
  EXPECT_EQ(users[0].GetSex(), 1u) << "the refused element must not replace the first";
  EXPECT_EQ(users.Remove("Nobody"), 0u);
  EXPECT_EQ(users.Remove("Anna"), 1u);
  EXPECT_EQ(users.Find("Anna"), -1);
  // Removing Anna from index 0 closes the gap: Carl moves from 2 to 1, so an index from Find is
  // stale after a Remove.
  EXPECT_EQ(users.Find("Carl"), 1);
}

}  // namespace
