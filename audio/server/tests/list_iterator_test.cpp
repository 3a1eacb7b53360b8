/*
 * Checks that a list iterator steps past either end of its list only to one position, where it
 * answers null, and can step back in from there.
 */
#include <gtest/gtest.h>

#include "audio/server/list_iterator.h"
#include "containers/value_list.h"

namespace {

using List = CQxValueList<int>;
using Iterator = CQxListIterator<int, List>;

TEST(ListIteratorTest, EmptyList) {
  List list;
  Iterator it(list);
  EXPECT_EQ(it.GetValue(), nullptr);
  EXPECT_EQ(it.IsEndOfList(), 1u);
  EXPECT_EQ(it.First(), nullptr);
  EXPECT_EQ(it.Last(), nullptr);
  EXPECT_EQ(it.GetPosition(), -1);
  EXPECT_EQ(it.IsEndOfList(), 0u);
}

TEST(ListIteratorTest, MovesAndStopsAtBothEnds) {
  List list;
  for (int v : {10, 11, 12}) list.Insert(v, -1);
  Iterator it(list);
  // An index past the end stops at 3, the element count, so one step back reaches 12.
  EXPECT_EQ(it[7], nullptr);
  EXPECT_EQ(it.GetPosition(), 3);
  EXPECT_EQ(*--it, 12);
  it.First();
  EXPECT_EQ(it--, nullptr);
  EXPECT_EQ(it.GetPosition(), -1);
  EXPECT_EQ(*++it, 10);
  EXPECT_EQ(*it++, 11);  // the postfix form answers the element reached
  EXPECT_EQ(it[-5], nullptr);
  EXPECT_EQ(it.GetPosition(), -1);
}

}  // namespace
