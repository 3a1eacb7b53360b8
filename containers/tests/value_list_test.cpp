// The exact-size value list: element-wise operations only, every element destroyed exactly once,
// equality through the element's operator!=, storage from array new.
#include <gtest/gtest.h>

#include <functional>

#include "containers/tests/test_support.h"
#include "containers/value_list.h"
#include "platform/basalk/object.h"

namespace {

using ValueListOf = CQxValueList<Tracked>;

// After each test all elements must be gone, and none may have been destroyed twice.
class ValueList : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(Tracked::s_live, 0);
    EXPECT_EQ(Tracked::s_bad_destructions, 0);
  }
};

// The list stores the temporary by assignment, as Tracked has no copy constructor.
void Fill(ValueListOf* list, std::initializer_list<int> values) {
  for (int v : values) list->Insert(Tracked(v), -1);
}

// Each row applies one operation to a newly filled list and checks the exact result. Reallocate to
// 4 ends in 0, 0 because a default Tracked holds 0, and Delete(7) on three elements is clamped to
// index 2. Inserting a list into itself works because Insert fills the new array before the old
// one is released.
TEST_F(ValueList, OperationsGiveExactContents) {
  const struct {
    const char* name;
    std::initializer_list<int> start;
    std::function<void(ValueListOf*)> op;
    std::vector<int> want;
  } kCases[] = {
      {"insert at -1 appends", {1, 2}, [](ValueListOf* l) { l->Insert(Tracked(7), -1); }, {1, 2, 7}},
      {"insert at count + 5 appends", {1, 2}, [](ValueListOf* l) { l->Insert(Tracked(7), 7); }, {1, 2, 7}},
      {"insert three at 1",
       {1, 2},
       [](ValueListOf* l) {
         // The ints convert through Tracked's non-explicit constructor, which builds each array
         // element in place without a copy.
         const Tracked x[] = {10, 11, 12};
         l->Insert(x, 3, 1);
       },
       {1, 10, 11, 12, 2}},
      {"insert one at 0 into empty", {}, [](ValueListOf* l) { l->Insert(Tracked(4), 0); }, {4}},
      {"insert own elements", {1, 2}, [](ValueListOf* l) { l->Insert(*l, 2, 1); }, {1, 1, 2, 2}},
      {"add", {1}, [](ValueListOf* l) {
         const Tracked x[] = {5, 6};
         l->Add(x, 2);
       }, {1, 5, 6}},
      {"add nothing", {1}, [](ValueListOf* l) { l->Add(nullptr, 0); }, {1}},
      {"delete past the end", {1, 2, 3}, [](ValueListOf* l) { l->Delete(7); }, {1, 2}},
      {"delete first", {1, 2, 3}, [](ValueListOf* l) { l->Delete(0); }, {2, 3}},
      {"delete on empty", {}, [](ValueListOf* l) { l->Delete(0); }, {}},
      {"delete the only element", {1}, [](ValueListOf* l) { l->Delete(0); }, {}},
      {"reallocate to 4", {1, 2}, [](ValueListOf* l) { l->Reallocate(4); }, {1, 2, 0, 0}},
      {"reallocate to 1", {1, 2}, [](ValueListOf* l) { l->Reallocate(1); }, {1}},
      {"reallocate to 0", {1, 2}, [](ValueListOf* l) { l->Reallocate(0); }, {}},
      {"self-assignment", {1, 2}, [](ValueListOf* l) { *l = *l; }, {1, 2}},
      {"assign empty", {1, 2}, [](ValueListOf* l) { *l = ValueListOf(); }, {}},
      {"remove all", {1, 2}, [](ValueListOf* l) { l->RemoveAll(); }, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ValueListOf list;
    Fill(&list, c.start);
    c.op(&list);
    EXPECT_EQ(Values(list), c.want);
    EXPECT_EQ(Data(list) == nullptr, list.Length() == 0);
  }
}

TEST_F(ValueList, CopiesAreIndependent) {
  ValueListOf source;
  Fill(&source, {1, 2, 3});
  ValueListOf copy(source);
  ValueListOf assigned;
  // Starts with an element of its own, so the assignment must replace content and not just fill an
  // empty list.
  Fill(&assigned, {9});
  assigned = source;
  // Changing and then clearing the source would show in the copies if they shared its array.
  source.Get(0) = Tracked(100);
  source.Clear();
  EXPECT_EQ(Values(copy), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Values(assigned), (std::vector<int>{1, 2, 3}));
}

TEST_F(ValueList, EqualityStopsAtTheFirstDifference) {
  ValueListOf ab, a, xb, ab2, empty1, empty2;
  Fill(&ab, {1, 2});
  Fill(&ab2, {1, 2});
  Fill(&a, {1});
  Fill(&xb, {3, 2});
  // Different counts settle the result before any element is compared.
  EXPECT_EQ(ab == a, 0);
  // With both counts 0 the loop has nothing to compare, and the lists are equal.
  EXPECT_EQ(empty1 == empty2, 1);
  Tracked::s_compares = 0;
  EXPECT_EQ(ab == ab2, 1);
  // Equal lists need one operator!= call per index, here two.
  EXPECT_EQ(Tracked::s_compares, 2);
  Tracked::s_compares = 0;
  // The list's operator!= is the negation of its operator==, which returns at index 0 (1 against
  // 3). The second pair is never compared, hence a count of 1.
  EXPECT_EQ(ab != xb, 1);
  EXPECT_EQ(Tracked::s_compares, 1);
}

// An element type derived from CQxObject must still get its storage from array new.
class ObjectElement : public CQxObject {
 public:
  static inline int s_class_news = 0;
  // Plain new ObjectElement[n] would pick this operator and raise the counter; only an allocation
  // that names the global operator goes past it.
  static void* operator new[](std::size_t size) {
    ++s_class_news;
    return ::operator new[](size);
  }
  static void operator delete[](void* p) noexcept { ::operator delete[](p); }
  // The list's virtual members use !=, << and >>, and may be instantiated along with the class, so
  // the element needs all three although this test calls none of them.
  friend int operator!=(const ObjectElement&, const ObjectElement&) { return 0; }
  friend std::ostream& operator<<(std::ostream& out, const ObjectElement&) { return out; }
  friend std::istream& operator>>(std::istream& in, ObjectElement&) { return in; }
};

TEST_F(ValueList, ObjectElementsUseArrayNewOfTheirType) {
  ObjectElement::s_class_news = 0;
  CQxValueList<ObjectElement> list;
  // Reallocate builds an array of three and Delete then builds one of two, so two allocations are
  // covered, and neither may use the class's operator.
  list.Reallocate(3);
  list.Delete(0);
  EXPECT_EQ(ObjectElement::s_class_news, 0);
}

}  // namespace
