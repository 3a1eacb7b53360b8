// Handler results and error ids: locking, saving with and without the lock, failing writers and
// readers; no exception leaves a handler and a failed save keeps the stored form.
#include <gtest/gtest.h>

#include <memory>

#include "recognition/store/local_storage.h"
#include "recognition/store/persistent_object_handler.h"
#include "recognition/store/testing/store_fixture.h"
#include "recognition/store/tests/test_record.h"

namespace {

// Exercises CQxPersistentObjectHandler on a CQxLocalStorage in a test folder, with TestRecord as
// an object that can be told to fail while it is written. Run gives each handler call a fresh
// error object and reports both the result and the recorded id, so the tests can tell a refusal
// from a plain "no". Locks are seen through the handler and stored forms through the folder, and
// the tests check that a failing call leaves both as they were.
class HandlerTest : public StoreFolderTest {
 protected:
  void SetUp() override {
    StoreFolderTest::SetUp();
    // Storage comes first because the handler is built on a raw pointer to it. The members are
    // declared in the same order, so the handler is also destroyed first.
    m_storage = std::make_unique<CQxLocalStorage>(CQxFileName(m_folder), CQxFileName(Path("pfiles.ini")));
    m_handler = std::make_unique<CQxPersistentObjectHandler<TestRecord>>(m_storage.get());
  }
  static CQxKey Key(const char* name) {
    CQxKey key;
    key.Append(CQxString(name));
    // The second part of the key shows up on disk as both folder and extension: the first object
    // saved in this set is SET\0.SET.
    key.Append(CQxString("SET"));
    return key;
  }
  // Runs one handler call with a fresh record; returns the result and *id the recorded id.
  template <class Call>
  unsigned long Run(Call call, unsigned long* id) {
    CQxPersistentManagerError error;
    unsigned long result = call(error);
    *id = error.GetErrorID();
    return result;
  }
  std::string Load(const char* name, unsigned long* id) {
    // A load that fails before reading leaves "poison" in the record, so callers can tell it from
    // an object that holds an empty text.
    TestRecord record("poison");
    Run([&](CQxPersistentManagerError& e) { return m_handler->Load(record, Key(name), e); }, id);
    return record.text.str();
  }

  std::unique_ptr<CQxLocalStorage> m_storage;
  std::unique_ptr<CQxPersistentObjectHandler<TestRecord>> m_handler;
};

TEST_F(HandlerTest, SaveNeedsTheLockUnlessCreating) {
  unsigned long id = 0;
  // The third argument says whether the save may create: with 0 the key must already be locked,
  // with 1 no lock is needed.
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Save(TestRecord("a"), Key("k"), 0, e); }, &id), 0u);
  EXPECT_EQ(id, QXSE_KEY_NOT_LOCKED);
  EXPECT_FALSE(CQxFileSystemDirectory(Path("SET")).IsOnDisk()) << "a refused save must not touch the storage";
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Save(TestRecord("a"), Key("k"), 1, e); }, &id), 1u);
  EXPECT_EQ(id, QXSE_NONE);
  EXPECT_EQ(m_handler->IsLocked(Key("k")), 0u) << "creating does not lock";
  EXPECT_EQ(Load("k", &id), "a");
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Lock(Key("k"), e); }, &id), 1u);
  // Locking is not counted. A second lock fails even for the same handler, and a single unlock
  // further down releases the key.
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Lock(Key("k"), e); }, &id), 0u);
  EXPECT_EQ(id, QXSE_KEY_LOCKED);
  EXPECT_EQ(m_handler->GetLockedKeys().Length(), 1u);
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Save(TestRecord("b"), Key("k"), 0, e); }, &id), 1u);
  EXPECT_EQ(Load("k", &id), "b");
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Delete(Key("k"), e); }, &id), 0u);
  EXPECT_EQ(id, QXSE_FILE_LOCKED) << "the storage keeps a locked key's stored form";
  EXPECT_EQ(Run([&](auto& e) { return m_handler->UnLock(Key("k"), e); }, &id), 1u);
  EXPECT_EQ(Run([&](auto& e) { return m_handler->UnLock(Key("k"), e); }, &id), 0u);
  EXPECT_EQ(id, QXSE_KEY_NOT_LOCKED);
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Delete(Key("k"), e); }, &id), 1u);
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Exist(Key("k"), e); }, &id), 0u);
  // Absence is a valid answer and not an error, so the result is 0 while the id stays QXSE_NONE.
  EXPECT_EQ(id, QXSE_NONE);
}

TEST_F(HandlerTest, FailedWritesKeepTheStoredForm) {
  unsigned long id = 0;
  // The good form has to be there first, since each fault below is judged by whether this text can
  // still be loaded.
  ASSERT_EQ(Run([&](auto& e) { return m_handler->Save(TestRecord("good"), Key("k"), 1, e); }, &id), 1u);
  const struct {
    const char* name;
    TestRecord::Fault fault;
  } kFaults[] = {{"throws", TestRecord::THROW_ON_WRITE},
                 {"fails the stream", TestRecord::FAIL_STREAM_ON_WRITE},
                 {"writes half, then throws", TestRecord::WRITE_HALF_THEN_THROW}};
  for (const auto& c : kFaults) {
    SCOPED_TRACE(c.name);
    // Saves with 1, so no lock is needed and the writing itself is the only thing that can fail.
    EXPECT_EQ(Run([&](auto& e) { return m_handler->Save(TestRecord("bad", c.fault), Key("k"), 1, e); }, &id), 0u);
    EXPECT_EQ(id, QXSE_WRITE_FAILED);
    EXPECT_EQ(Load("k", &id), "good");
    EXPECT_FALSE(OnDisk(Path("SET\\0.TMP"))) << "the temporary output must be discarded";
  }
}

TEST_F(HandlerTest, ReadFailuresAndStorageIds) {
  unsigned long id = 0;
  EXPECT_EQ(Load("missing", &id), "poison");
  EXPECT_EQ(id, QXSE_NO_FILE);
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Lock(Key("missing"), e); }, &id), 0u);
  EXPECT_EQ(id, QXSE_NO_FILE) << "only stored objects can be locked";
  EXPECT_EQ(m_handler->IsLocked(Key("missing")), 0u);
  TestRecord record;
  EXPECT_EQ(Run([&](auto& e) { return m_handler->LoadLock(record, Key("missing"), e); }, &id), 0u);
  // A LoadLock that cannot load must not leave its key in the list of locked keys.
  EXPECT_EQ(m_handler->GetLockedKeys().Length(), 0u);
  // A truncated stored form fails the read with 9 and leaves no stream open.
  ASSERT_EQ(Run([&](auto& e) { return m_handler->Save(TestRecord("a long text"), Key("k"), 1, e); }, &id), 1u);
  std::string bytes = ReadFile(Path("SET\\0.SET"));
  // Cuts the last 3 bytes, so the file exists and opens, but ends in the middle of the record.
  ASSERT_TRUE(QxWriteFileAtomically(Path("SET\\0.SET"), bytes.substr(0, bytes.size() - 3)));
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Load(record, Key("k"), e); }, &id), 0u);
  EXPECT_EQ(id, QXSE_READ_FAILED);
  ASSERT_TRUE(QxWriteFileAtomically(Path("SET\\0.SET"), bytes));
  EXPECT_EQ(Load("k", &id), "a long text") << "reaching the end of the file after a whole read is no failure";
  EXPECT_EQ(id, QXSE_NONE);
  // The object was saved through the handler only once, so there is no earlier form to go back to.
  EXPECT_EQ(Run([&](auto& e) { return m_handler->Recover(Key("k"), e); }, &id), 0u);
  EXPECT_EQ(id, QXSE_NO_BACKUP);
}

TEST_F(HandlerTest, UnlockInTheMiddleKeepsTheOrder) {
  unsigned long id = 0;
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_EQ(Run([&](auto& e) { return m_handler->Save(TestRecord(name), Key(name), 1, e); }, &id), 1u);
    ASSERT_EQ(Run([&](auto& e) { return m_handler->Lock(Key(name), e); }, &id), 1u);
  }
  // Removes the middle one of three locks. Filling the gap with the last entry would go unnoticed
  // here, but the list must close up to a, c with the length down to 2.
  ASSERT_EQ(Run([&](auto& e) { return m_handler->UnLock(Key("b"), e); }, &id), 1u);
  ASSERT_EQ(m_handler->GetLockedKeys().Length(), 2u);
  EXPECT_TRUE(m_handler->GetLockedKeys().Get(0) == Key("a"));
  EXPECT_TRUE(m_handler->GetLockedKeys().Get(1) == Key("c"));
}

}  // namespace
