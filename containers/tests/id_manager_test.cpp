// The id manager: the order in which ids go out (visible in every stored file), reuse of freed ids,
// restored ids, and deletion of items exactly once.
#include <gtest/gtest.h>

#include <vector>

#include "containers/id_manager.h"

namespace {

struct Item {
  static inline int s_live = 0;
  Item() { ++s_live; }
  ~Item() { --s_live; }
};

std::vector<unsigned> Take(CQxIDManager<Item>* ids, int n) {
  std::vector<unsigned> out;
  for (int i = 0; i < n; ++i) {
    unsigned short id = 0;
    if (ids->AssignID(&id, nullptr) == 0) break;
    out.push_back(id);
  }
  return out;
}

TEST(IDManager, HandsOutAscendingThenTheLowestLast) {
  const struct {
    unsigned short first, end;
  } kRanges[] = {{272, 64512}, {1, 256}, {64512, 65535}, {7, 8}};
  for (const auto& r : kRanges) {
    SCOPED_TRACE(testing::Message() << r.first << ".." << r.end);
    CQxIDManager<Item> ids(r.first, r.end);
    std::vector<unsigned> got = Take(&ids, 70000);
    std::vector<unsigned> want;
    for (unsigned id = r.first + 1u; id < r.end; ++id) want.push_back(id);
    want.push_back(r.first);
    EXPECT_EQ(got, want);
    unsigned short poisoned = 0xBEEF;
    EXPECT_EQ(ids.AssignID(&poisoned, nullptr), 0u);
    EXPECT_EQ(poisoned, 0xBEEF);
    EXPECT_EQ(ids.GetFreeCount(), 0u);
  }
}

TEST(IDManager, FreedIdsAndRestoredIds) {
  CQxIDManager<Item> ids(272, 64512);
  EXPECT_EQ(Take(&ids, 2), (std::vector<unsigned>{273, 274}));
  ids.FreeID(273);
  EXPECT_EQ(Take(&ids, 2), (std::vector<unsigned>{273, 275}));  // last freed, first reused

  CQxIDManager<Item> loaded(272, 64512);
  loaded.SetID(300, nullptr);
  loaded.SetID(274, nullptr);
  EXPECT_EQ(Take(&loaded, 3), (std::vector<unsigned>{273, 275, 276}));
  // Ids freed without a ring join the ascending order at the next rebuild.
  CQxIDManager<Item> small(1, 6);
  EXPECT_EQ(Take(&small, 5), (std::vector<unsigned>{2, 3, 4, 5, 1}));
  small.FreeID(4);
  small.FreeID(2);
  EXPECT_EQ(Take(&small, 3), (std::vector<unsigned>{4, 2}));  // 2 is the entry point: out last
  EXPECT_EQ(small.GetFreeCount(), 0u);
}

TEST(IDManager, Tests) {
  CQxIDManager<Item> ids(1, 256);
  for (unsigned short id : {1, 100, 255}) EXPECT_EQ(ids.IsFreeID(id), 1u);
  unsigned short id = 0;
  ids.AssignID(&id, nullptr);
  EXPECT_EQ(ids.IsFreeID(id), 0u);
  EXPECT_EQ(ids.IsValidID(id), 1u);  // in use with a null item
  EXPECT_EQ(ids.IsValidID(3), 0u);
  EXPECT_EQ(ids.IsValidID(0), 0u);
  EXPECT_EQ(ids.IsValidID(256), 0u);
  EXPECT_EQ(ids.IsIDInRange(255), 1u);
  EXPECT_EQ(ids.IsIDInRange(256), 0u);
  Item item;
  ids.ResetID(id, &item);
  EXPECT_EQ(ids.GetItem(id), &item);
  EXPECT_EQ(ids.GetItem(3), nullptr);
}

TEST(IDManager, DeletesEachItemOnce) {
  Item::s_live = 0;
  CQxIDManager<Item> ids(10, 20);
  unsigned short a = 0, b = 0, c = 0;
  ids.AssignID(&a, new Item);
  ids.AssignID(&b, nullptr);
  ids.AssignID(&c, new Item);
  ids.SetID(10, new Item);
  EXPECT_EQ(Item::s_live, 3);
  ids.DeleteItem(a);
  EXPECT_EQ(Item::s_live, 2);
  EXPECT_EQ(ids.IsFreeID(a), 1u);
  ids.DeleteItem(a);  // a free id: nothing happens
  ids.FreeID(a);
  EXPECT_EQ(ids.GetFreeCount(), 7u);
  ids.DeleteAll();
  EXPECT_EQ(Item::s_live, 0);
  EXPECT_EQ(ids.GetFreeCount(), 10u);
  for (unsigned short id = 10; id < 20; ++id) EXPECT_EQ(ids.IsFreeID(id), 1u);

  Item kept;
  ids.SetID(12, &kept);
  ids.FreeAll();  // items stay alive
  EXPECT_EQ(Item::s_live, 1);
}

}  // namespace
