// The exact-size scalar list: positions, clamping, exact storage, raw-byte equality.
#include <gtest/gtest.h>

#include <functional>

#include "containers/scalar_value_list.h"
#include "containers/tests/test_support.h"

namespace {

using ScalarList = CQxScalarValueList<long>;

// Position -1 appends, so the list keeps the order of the values; an empty initializer gives a
// list without storage.
ScalarList Make(std::initializer_list<long> values) {
  ScalarList list;
  for (long v : values) list.Insert(v, -1);
  return list;
}

// Each row runs one operation on a new list built from start and compares the whole content with
// want. The rows that insert a list into itself need the old elements to stay readable until the
// new content is complete: {1, 2} with both its items inserted at 1 gives 1, then 1, 2, then the
// old 2.
TEST(ScalarValueList, OperationsGiveExactContents) {
  const long kTwo[] = {8, 9};
  const struct {
    const char* name;
    std::initializer_list<long> start;
    std::function<void(ScalarList*)> op;
    // Scalars widens each element to long long, so the expected values use that type as well.
    std::vector<long long> want;
  } kCases[] = {
      {"insert at -1 appends", {1, 2}, [](ScalarList* l) { l->Insert(7, -1); }, {1, 2, 7}},
      {"insert at count appends", {1, 2}, [](ScalarList* l) { l->Insert(7, 2); }, {1, 2, 7}},
      {"insert past count appends", {1, 2}, [](ScalarList* l) { l->Insert(7, 50); }, {1, 2, 7}},
      {"insert at 0 prepends", {1, 2}, [](ScalarList* l) { l->Insert(7, 0); }, {7, 1, 2}},
      {"insert block in the middle", {1, 2}, [&](ScalarList* l) { l->Insert(kTwo, 2, 1); }, {1, 8, 9, 2}},
      {"insert null block", {1}, [](ScalarList* l) { l->Insert(nullptr, 2, 0); }, {1}},
      {"insert zero items", {1}, [&](ScalarList* l) { l->Insert(kTwo, 0, 0); }, {1}},
      {"add appends", {1}, [&](ScalarList* l) { l->Add(kTwo, 2); }, {1, 8, 9}},
      {"add own elements", {1, 2}, [](ScalarList* l) { l->Add(*l, 2); }, {1, 2, 1, 2}},
      {"insert own elements", {1, 2}, [](ScalarList* l) { l->Insert(*l, 2, 1); }, {1, 1, 2, 2}},
      {"delete first", {1, 2, 3}, [](ScalarList* l) { l->Delete(0); }, {2, 3}},
      {"delete far past the end removes the last", {1, 2, 3}, [](ScalarList* l) { l->Delete(1000); }, {1, 2}},
      {"delete on empty", {}, [](ScalarList* l) { l->Delete(0); }, {}},
      {"delete the only element", {5}, [](ScalarList* l) { l->Delete(0); }, {}},
      {"reallocate up adds zeros", {1, 2, 3}, [](ScalarList* l) { l->Reallocate(5); }, {1, 2, 3, 0, 0}},
      {"reallocate down keeps the first", {1, 2, 3}, [](ScalarList* l) { l->Reallocate(2); }, {1, 2}},
      {"reallocate to 0 empties", {1, 2, 3}, [](ScalarList* l) { l->Reallocate(0); }, {}},
      {"clear", {1, 2}, [](ScalarList* l) { l->Clear(); }, {}},
      {"self-assignment", {1, 2}, [](ScalarList* l) { *l = *l; }, {1, 2}},
      {"assignment", {1, 2}, [](ScalarList* l) { *l = Make({4, 5, 6}); }, {4, 5, 6}},
      {"assignment of empty", {1, 2}, [](ScalarList* l) { *l = ScalarList(); }, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScalarList list = Make(c.start);
    c.op(&list);
    EXPECT_EQ(Scalars(list), c.want);
    // Storage is exact: null exactly when empty.
    EXPECT_EQ(Data(list) == nullptr, list.Length() == 0);
  }
}

TEST(ScalarValueList, ConstructorsAndCopies) {
  ScalarList zeros(3);
  EXPECT_EQ(Scalars(zeros), (std::vector<long long>{0, 0, 0}));
  ScalarList none(0);
  EXPECT_EQ(Data(none), nullptr);
  ScalarList source = Make({4, 5});
  ScalarList copy(source);
  // Get returns a reference into the list's own storage. The write changes source alone, and copy
  // must still read 4, 5.
  source.Get(0) = 40;
  EXPECT_EQ(Scalars(copy), (std::vector<long long>{4, 5}));
  // The braces matter: with parentheses this line would declare a function instead of a list.
  ScalarList empty_copy{ScalarList()};
  EXPECT_EQ(Data(empty_copy), nullptr);
}

TEST(ScalarValueList, IndexingClamps) {
  ScalarList list = Make({10, 20, 30});
  EXPECT_EQ(list.Get(3), 30);
  // Index 103 is far past the count of 3 and is clamped to the last element, index 2.
  EXPECT_EQ(list.Get(103), 30);
  // A negative index gives the first element here, while the pointer list gives its last entry for
  // -1. Code moved from one list type to the other must not rely on either result.
  EXPECT_EQ(list[-5], 10);
  EXPECT_EQ(list[1], 20);
  const ScalarList& view = list;
  EXPECT_EQ(view[7], 30);
  ScalarList empty;
  // Get on an empty list still returns something that can be written to. The 5 stored here must
  // neither add an element nor come back from the next Get, which has to read 0.
  empty.Get(0) = 5;  // belongs to no list
  EXPECT_EQ(empty.Length(), 0u);
  EXPECT_EQ(empty.Get(0), 0);
}

// A record whose own comparison claims everything is equal: the list must compare bytes.
struct Liar {
  short a;
  bool operator==(const Liar&) const { return true; }
  bool operator!=(const Liar&) const { return false; }
};

TEST(ScalarValueList, EqualityComparesCountsAndRawBytes) {
  EXPECT_EQ(ScalarList() == ScalarList(), 1);
  EXPECT_EQ(Make({1, 2}) == Make({1, 2}), 1);
  EXPECT_EQ(Make({1, 2}) == Make({1, 2, 3}), 0);
  EXPECT_EQ(Make({1, 2}) != Make({1, 2, 3}), 1);
  EXPECT_EQ(Make({1, 2}) == Make({2, 1}), 0);
  // The two values differ in their bytes (1 against 2) while Liar's operator== returns true. The
  // expected 0 can only come from a comparison that bypasses the element's own operators.
  CQxScalarValueList<Liar> a, b;
  a.Insert(Liar{1}, -1);
  b.Insert(Liar{2}, -1);
  EXPECT_EQ(a == b, 0);
}

}  // namespace
