// The store cache: state x operation -> result and id, in the order in which the checks are made;
// eviction, flush, destruction and the item's stream form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "recognition/store/cache.h"
#include "recognition/store/key.h"
#include "recognition/store/tests/test_record.h"

namespace {

// Counts its deletions, to see which objects the cache destroys.
struct Counted : public TestRecord {
  using TestRecord::TestRecord;
  // Runs for every Counted that is destroyed, whether by eviction, deletion or the cache's own
  // destructor, so a test can count the objects a cache gave up.
  ~Counted() override { ++deleted; }
  static int deleted;
};
// Shared by all tests of the program and not reset between them; a test that reads it sets it to 0
// right before the step it measures.
int Counted::deleted = 0;

using Cache = CQxCache<Counted, CQxKey>;

CQxKey Key(const std::string& name) {
  CQxKey key;
  key.Append(CQxString(name));
  key.Append(CQxString("PHI"));
  return key;
}

// The record is allocated here and deleted nowhere in these tests: the cache takes it over and
// destroys it when it drops the item or goes away itself. The local item is only a carrier and
// leaves the record alone when it goes out of scope.
void Put(Cache* cache, const std::string& name) {
  CQxCacheItem<Counted, CQxKey> item(new Counted(name.c_str()), Key(name));
  cache->Insert(item);
}

// The values index kStateNames, so a new state needs its name at the same position.
enum State { ABSENT, FREE, REGISTERED, LOCKED, FROZEN, LOCKED_AND_REGISTERED, CLAIMED_REGISTERED, CLAIMED_FROZEN };
const char* const kStateNames[] = {"absent", "free", "registered", "locked", "frozen", "locked and registered",
                                   "claimed, registered", "claimed, frozen"};

// Brings the item "k" of an empty cache into the given state through the cache's public calls. It
// returns void because gtest's ASSERT macros need that; a failed setup therefore ends only this
// function, and the calling test goes on.
void Enter(Cache* cache, State state) {
  CQxPersistentManagerError e;
  const CQxKey k = Key("k");
  if (state != ABSENT) Put(cache, "k");
  switch (state) {
    case REGISTERED: cache->Register(k, e); break;
    case LOCKED: cache->Lock(k, e); break;
    case FROZEN: cache->Freeze(k, e); break;
    case LOCKED_AND_REGISTERED: cache->Register(k, e); cache->Lock(k, e); break;
    // The hold has to come before the claim: ClaimReload on an item that nobody holds removes it
    // at once, and nothing would be left to be in the claimed state.
    case CLAIMED_REGISTERED: cache->Register(k, e); cache->ClaimReload(k, e); break;
    case CLAIMED_FROZEN: cache->Freeze(k, e); cache->ClaimReload(k, e); break;
    default: break;
  }
  ASSERT_EQ(e.GetErrorID(), 0u) << "setting up " << kStateNames[state];
}

// The values index kOpNames in the same way as the states index theirs.
enum Op { FIND, REGISTER, UNLOAD, LOCK, UNLOCK, IS_LOCKED, FREEZE, UNFREEZE, IS_FREEZED, CLAIM, DELETE };
const char* const kOpNames[] = {"Find", "Register", "UnLoad", "Lock", "UnLock", "IsLocked", "Freeze", "UnFreeze",
                                "IsFreezed", "ClaimReload", "Delete"};

// Find and Register answer with a pointer, the others with a number; turning the pointer into 1 or
// 0 lets one result column serve all operations.
unsigned long Apply(Cache* cache, Op op, CQxPersistentManagerError& e) {
  const CQxKey k = Key("k");
  switch (op) {
    case FIND: return cache->Find(k, e) ? 1 : 0;
    case REGISTER: return cache->Register(k, e) ? 1 : 0;
    case UNLOAD: return cache->UnLoad(k, e);
    case LOCK: return cache->Lock(k, e);
    case UNLOCK: return cache->UnLock(k, e);
    case IS_LOCKED: return cache->IsLocked(k, e);
    case FREEZE: return cache->Freeze(k, e);
    case UNFREEZE: return cache->UnFreeze(k, e);
    case IS_FREEZED: return cache->IsFreezed(k, e);
    case CLAIM: return cache->ClaimReload(k, e);
    case DELETE: return cache->Delete(k, e);
  }
  return 0;
}

// Each row puts a new cache into a state, applies one operation and checks the answer, the error
// id and the item. The ids as the rows use them: 1 not cached, 2 reload claimed, 3 registered, 4
// not registered, 5 locked, 6 not locked, 7 frozen, 8 not frozen.
TEST(CacheTest, StateTimesOperation) {
  enum After { GONE, KEPT, CLAIMED };  // the item afterwards
  const struct {
    State state;
    Op op;
    unsigned long result;
    // 0 means that no error was recorded. A result of 0 is not always a failure: IsLocked on a
    // free item answers 0 with id 0.
    unsigned long id;
    After after;
  } kRows[] = {
      // Not cached: every keyed operation answers 1.
      {ABSENT, FIND, 0, 1, GONE}, {ABSENT, REGISTER, 0, 1, GONE}, {ABSENT, UNLOAD, 0, 1, GONE},
      {ABSENT, LOCK, 0, 1, GONE}, {ABSENT, IS_LOCKED, 0, 1, GONE}, {ABSENT, IS_FREEZED, 0, 1, GONE},
      {ABSENT, CLAIM, 0, 1, GONE}, {ABSENT, DELETE, 0, 1, GONE},
      // Register: no item, reload claimed (held: 2; not held: removed, then 1).
      {FREE, REGISTER, 1, 0, KEPT}, {CLAIMED_REGISTERED, REGISTER, 0, 2, CLAIMED},
      {CLAIMED_REGISTERED, FIND, 1, 0, CLAIMED},
      // Lock: no item, reload claimed, freezes, locked; registrations do not stand in the way.
      {CLAIMED_REGISTERED, LOCK, 0, 2, CLAIMED}, {CLAIMED_FROZEN, LOCK, 0, 2, CLAIMED}, {FROZEN, LOCK, 0, 7, KEPT},
      {LOCKED, LOCK, 0, 5, KEPT}, {REGISTERED, LOCK, 1, 0, KEPT},
      // Freeze: no item, reload claimed, locked.
      {CLAIMED_FROZEN, FREEZE, 0, 2, CLAIMED}, {LOCKED, FREEZE, 0, 5, KEPT}, {FROZEN, FREEZE, 1, 0, KEPT},
      {REGISTERED, FREEZE, 1, 0, KEPT},
      // Releases without the hold.
      {FREE, UNLOAD, 0, 4, KEPT}, {FREE, UNLOCK, 0, 6, KEPT}, {FREE, UNFREEZE, 0, 8, KEPT},
      {REGISTERED, UNLOAD, 1, 0, KEPT}, {LOCKED, UNLOCK, 1, 0, KEPT}, {FROZEN, UNFREEZE, 1, 0, KEPT},
      // The release that leaves a claimed item unheld drops it.
      {CLAIMED_REGISTERED, UNLOAD, 1, 0, GONE}, {CLAIMED_FROZEN, UNFREEZE, 1, 0, GONE},
      {LOCKED, IS_LOCKED, 1, 0, KEPT}, {FREE, IS_LOCKED, 0, 0, KEPT}, {FROZEN, IS_FREEZED, 1, 0, KEPT},
      // Delete: no item, locked, registrations, freezes; refused removals claim the reload.
      {LOCKED_AND_REGISTERED, DELETE, 0, 5, CLAIMED}, {REGISTERED, DELETE, 0, 3, CLAIMED},
      {FROZEN, DELETE, 0, 7, CLAIMED}, {FREE, DELETE, 1, 0, GONE},
      // ClaimReload: held items are claimed, free ones go at once.
      {FREE, CLAIM, 1, 0, GONE}, {FROZEN, CLAIM, 1, 0, CLAIMED}, {LOCKED, CLAIM, 1, 0, CLAIMED},
  };
  // For example, {REGISTERED, DELETE, 0, 3, CLAIMED}: Put and Register set up "k", Delete answers
  // 0 with id 3, and the item is still there with m_reload_claimed at 1.
  for (const auto& row : kRows) {
    SCOPED_TRACE(std::string(kOpNames[row.op]) + " on " + kStateNames[row.state]);
    Cache cache;
    Enter(&cache, row.state);
    // A record of its own for the operation, since an id left from the setup would hide the one
    // under test.
    CQxPersistentManagerError e;
    EXPECT_EQ(Apply(&cache, row.op, e), row.result);
    EXPECT_EQ(e.GetErrorID(), row.id);
    const auto* item = cache.GetItem(Key("k"));
    switch (row.after) {
      case GONE: EXPECT_EQ(item, nullptr); break;
      // The null check must be fatal because the item is dereferenced right after it; a failure
      // here ends the whole test, not just this row.
      case KEPT: ASSERT_NE(item, nullptr); EXPECT_EQ(item->m_reload_claimed, 0u); break;
      case CLAIMED: ASSERT_NE(item, nullptr); EXPECT_EQ(item->m_reload_claimed, 1u); break;
    }
  }
}

TEST(CacheTest, ClaimedFreeItemIsDroppedByRegister) {
  Cache cache;
  Enter(&cache, CLAIMED_FROZEN);
  CQxPersistentManagerError e;
  // The item is claimed but still frozen, so Register refuses it with 2 and leaves it in the
  // cache.
  EXPECT_EQ(cache.Register(Key("k"), e), nullptr);
  EXPECT_EQ(e.GetErrorID(), 2u);
  // Releasing the last hold succeeds and drops the claimed item, which is why the count is 0
  // afterwards. The record still holds the 2 from Register.
  EXPECT_EQ(cache.UnFreeze(Key("k"), e), 1u);
  EXPECT_EQ(cache.GetCount(), 0u);
}

TEST(CacheTest, FirstIdInTheCallersRecordWins) {
  Cache cache;
  Enter(&cache, FROZEN);
  CQxPersistentManagerError e;
  // Lock on a frozen item would report 7; with 99 already in the record, that 7 must not replace
  // it.
  e.SetErrorID(99);
  EXPECT_EQ(cache.Lock(Key("k"), e), 0u);
  EXPECT_EQ(e.GetErrorID(), 99u);
}

TEST(CacheTest, FullCacheEvictsWhatNobodyHolds) {
  CQxPersistentManagerError e;
  {
    Cache cache;
    for (int i = 0; i < 10; ++i) Put(&cache, std::to_string(i));
    // Reset after the ten insertions, so that only what the eleventh one evicts is counted.
    Counted::deleted = 0;
    Put(&cache, "new");
    // Has to be read inside the block: the cache's destructor would add "new" to the count.
    EXPECT_EQ(Counted::deleted, 10);
    EXPECT_EQ(cache.GetCount(), 1u);
  }
  Cache cache;
  for (int i = 0; i < 10; ++i) {
    Put(&cache, std::to_string(i));
    cache.Register(Key(std::to_string(i)), e);
  }
  // With all ten items registered there is nothing to evict, so the cache grows past ten: ten held
  // items and the new one make 11. Each held item is claimed instead and goes with its last
  // release.
  Put(&cache, "new");
  EXPECT_EQ(cache.GetCount(), 11u) << "held items stay";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cache.GetItem(Key(std::to_string(i)))->m_reload_claimed, 1u);
  EXPECT_EQ(e.GetErrorID(), 0u);
}

TEST(CacheTest, FlushRemovesFreeItemsAndClaimsHeldOnes) {
  Cache cache;
  // Neither 0 nor 1, so the checks below show that Flush writes the answer itself.
  unsigned long all = 7;
  CQxPersistentManagerError e;
  EXPECT_EQ(cache.Flush(&all, e), 1u);
  EXPECT_EQ(all, 1u);
  Put(&cache, "a");
  Put(&cache, "b");
  Put(&cache, "c");
  cache.Freeze(Key("c"), e);
  // Flush returns 1 although the frozen "c" stays. That something was left is told by all being 0
  // and by id 7 in the record.
  EXPECT_EQ(cache.Flush(&all, e), 1u);
  EXPECT_EQ(all, 0u);
  EXPECT_EQ(e.GetErrorID(), 7u);
  EXPECT_EQ(cache.GetCount(), 1u);
  EXPECT_EQ(cache.GetItem(Key("c"))->m_reload_claimed, 1u);
}

TEST(CacheTest, DestructionDeletesHeldObjectsToo) {
  Counted::deleted = 0;
  {
    Cache cache;
    CQxPersistentManagerError e;
    Put(&cache, "a");
    Put(&cache, "b");
    // One object is locked and the other frozen, to show that neither kind of hold keeps the
    // destructor from deleting it.
    cache.Lock(Key("a"), e);
    cache.Freeze(Key("b"), e);
  }
  EXPECT_EQ(Counted::deleted, 2);
}

TEST(CacheTest, ItemStreamsBack) {
  TestRecord object("content");
  // The item does not delete its object, so a record on the stack will do as long as no cache
  // receives the item.
  CQxCacheItem<TestRecord, CQxKey> item(&object, Key("k"));
  item.m_locked = 1;
  item.m_registrations = 3;
  item.m_freezes = 0;
  item.m_reload_claimed = 1;
  std::stringstream stream;
  stream << item;
  CQxCacheItem<TestRecord, CQxKey> back;
  stream >> back;
  ASSERT_FALSE(stream.fail());
  ASSERT_NE(back.m_object, nullptr);
  EXPECT_EQ(back.m_object->text, CQxString("content"));
  EXPECT_TRUE(back.m_key == item.m_key);
  EXPECT_EQ(back.m_locked, 1u);
  EXPECT_EQ(back.m_registrations, 3);
  EXPECT_EQ(back.m_reload_claimed, 1u);
  // Reading an item allocates a new object, and without a cache to take it over the test has to
  // delete it.
  delete back.m_object;
}

}  // namespace
