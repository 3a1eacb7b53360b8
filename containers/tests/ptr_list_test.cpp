// The typed pointer list: forwarding to the untyped storage, identity search, and the one owning
// operation, which exists only for typed lists.
#include <gtest/gtest.h>

#include <sstream>

#include "containers/ptr_list.h"
#include "containers/tests/test_support.h"
#include "platform/basalk/object.h"

namespace {

// s_live rises in the constructor and falls in the destructor, so a test can tell whether a list
// operation deleted its pointees or only dropped the pointers.
class Counted : public CQxObject {
 public:
  explicit Counted(int id) : m_id(id) { ++s_live; }
  ~Counted() override { --s_live; }
  int Id() const { return m_id; }
  static inline int s_live = 0;

 private:
  int m_id;
};

// Has no CQxObject base, so it shows that DeleteAllObjects works for pointees of other class types
// too.
struct PlainRecord {
  int x;
};

using PtrList = CQxPtrList<Counted*>;

// What a typed list offers and what no list offers.
template <class L>
concept CanDeleteAllObjects = requires(L l) { l.DeleteAllObjects(); };
template <class L>
concept CanBeRead = requires(L l, std::istream& in) { l.Read(in); } || requires(L l, std::istream& in) { in >> l; };
static_assert(CanDeleteAllObjects<CQxPtrList<Counted*>>);
static_assert(CanDeleteAllObjects<CQxPtrList<PlainRecord*>>);
// The concept looks at the declaration alone, so the operation must be ruled out there for void*;
// a body that fails to compile would not turn this check false.
static_assert(!CanDeleteAllObjects<CQxPtrList<void*>>);
static_assert(!CanBeRead<CQxPtrList<Counted*>>);

TEST(PtrList, ForwardsStorageOperations) {
  Counted a(1), b(2), c(3), d(4);
  PtrList list;
  EXPECT_EQ(list.Length(), 0u);
  EXPECT_EQ(list.FindPointer(&a), -1);
  Counted* two[] = {&a, &b};
  list.Add(two, 2);
  list.Insert(&c, 100);  // appends as the third entry
  EXPECT_EQ(list.Get(2), &c);
  list.Insert(&d, 0);
  EXPECT_EQ(list.Length(), 4u);
  EXPECT_EQ(list[0], &d);
  EXPECT_EQ(list[-1], &c);  // a negative index is taken as a huge one: the last entry
  const PtrList& view = list;
  EXPECT_EQ(view[-1], &c);
  EXPECT_EQ(view.Get(99), &c);
  list.Delete(0);
  EXPECT_EQ(list[0], &a);
  // Three entries are left here (&a, &b, &c) and the next check expects none. The arguments are
  // therefore not a count of 2 at position 0, which would leave one entry; they fit the two ends
  // of the index range 0 to 2.
  list.Delete(2, 0);
  EXPECT_EQ(list.Length(), 0u);
  // Growing the empty list gives two null entries, and null can be searched for like any other
  // value: the first match is index 0.
  list.Reallocate(2);
  EXPECT_EQ(list.Get(1), nullptr);
  EXPECT_EQ(list.FindPointer(nullptr), 0);
  list.Clear();
  EXPECT_EQ(static_cast<Counted**>(list), nullptr);
}

TEST(PtrList, FindPointerGivesTheLowestIndex) {
  Counted a(1), b(2);
  PtrList list;
  Counted* entries[] = {&b, &a, &b};
  list.Add(entries, 3);
  EXPECT_EQ(list.FindPointer(&b), 0);
  EXPECT_EQ(list.FindPointer(&a), 1);
}

TEST(PtrList, CopiesShareThePointeesNotTheStorage) {
  Counted a(1), b(2);
  PtrList list;
  list.Insert(&a, -1);
  list.Insert(&b, -1);
  PtrList copy(list);
  PtrList assigned;
  assigned = list;
  EXPECT_EQ(copy == list, 1);
  EXPECT_EQ(assigned == list, 1);
  list.Delete(0);
  EXPECT_EQ(copy.Length(), 2u);
  PtrList reversed;
  reversed.Insert(&b, -1);
  reversed.Insert(&a, -1);
  // Both lists hold the same two pointers, {&b, &a} against {&a, &b}, so order counts in the
  // comparison.
  EXPECT_EQ(reversed != copy, 1);
}

TEST(PtrList, OwnershipOnlyThroughDeleteAllObjects) {
  Counted::s_live = 0;
  {
    PtrList borrowed;
    borrowed.Insert(new Counted(1), -1);
    Counted* kept = borrowed.Get(0);
    // Destroying the list leaves the pointee alive.
    {
      PtrList scoped(borrowed);
    }
    EXPECT_EQ(Counted::s_live, 1);
    // borrowed still holds this pointer, which is harmless because its destructor releases the
    // list's storage without looking at the entries.
    delete kept;
  }
  // After the two inserts the list is null, 2, null, null, 3, so DeleteAllObjects has to cope with
  // nulls between real objects.
  PtrList owning(3);  // three null entries
  owning.Insert(new Counted(2), 1);
  owning.Insert(new Counted(3), -1);
  EXPECT_EQ(Counted::s_live, 2);
  owning.DeleteAllObjects();
  EXPECT_EQ(Counted::s_live, 0);
  EXPECT_EQ(owning.Length(), 0u);
  EXPECT_EQ(static_cast<Counted**>(owning), nullptr);

  PtrList nulls(3);
  nulls.DeleteAllObjects();
  EXPECT_EQ(nulls.Length(), 0u);

  CQxPtrList<PlainRecord*> records;
  records.Insert(new PlainRecord{5}, -1);
  records.DeleteAllObjects();
  EXPECT_EQ(records.Length(), 0u);
}

TEST(PtrList, WritesCountAndRawValues) {
  PtrList list(2);
  // The lambda calls Write itself and hands over a string, which Image streams on unchanged.
  std::vector<uint8_t> image = Image([&] {
    std::ostringstream out(std::ios::binary);
    list.Write(out);
    return out.str();
  }());
  // A 4-byte count comes first, then one raw pointer per entry: 4 + 2 * 8 = 20 bytes with 8-byte
  // pointers. Finding 2 in the first byte shows that the count is stored low byte first.
  EXPECT_EQ(image.size(), 4 + 2 * sizeof(void*));
  EXPECT_EQ(image[0], 2);
}

}  // namespace
