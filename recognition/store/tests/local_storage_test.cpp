// Local storage: stream bookkeeping and its error ids, locks, deletion, backup and restore, the
// sweep of leftovers, and the commit's crash matrix.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "recognition/store/local_storage.h"
#include "recognition/store/persistent_manager_error.h"
#include "recognition/store/testing/store_fixture.h"

namespace {

// Drives CQxLocalStorage over a folder on disk with one key, m_key, whose object is stored as
// ARF\0.ARF. A write runs from OpenOutputStream to Commit or Discard and a read from
// OpenInputStream to Close. A refused call throws a numeric id, which IdOf turns into a return
// value. Stored() reads the object back and Files() lists what lies on disk, so tests can check
// the content and the absence of leftovers together. Reopen plays a restart over the same folder
// and file table.
class LocalStorageTest : public StoreFolderTest {
 protected:
  // The base SetUp has to run first, because Reopen builds its paths from the folder. The last key
  // part, ARF, reappears as the folder and the extension of the stored file.
  void SetUp() override {
    StoreFolderTest::SetUp();
    Reopen();
    m_key.Append(CQxString("Anna"));
    m_key.Append(CQxString("English"));
    m_key.Append(CQxString("ARF"));
  }
  // A new storage over the same folder, as after a restart.
  void Reopen() {
    // The old storage must be gone before the new one is built. Assigning alone would construct
    // the new one while the old still had its streams and files open.
    m_storage.reset();
    m_storage = std::make_unique<CQxLocalStorage>(CQxFileName(m_folder), CQxFileName(Path("pfiles.ini")));
  }
  // The id a storage call throws, or 0.
  static unsigned long IdOf(const std::function<void()>& call) {
    // Exceptions of other types pass through and fail the test, so a 0 means that the call
    // returned normally.
    try {
      call();
    } catch (unsigned long id) {
      return id;
    }
    return 0;
  }
  // Needs a key without an open output stream, since opening a second one throws QXSE_STREAM_OPEN.
  void Store(const char* content) {
    *&m_storage->OpenOutputStream(m_key) << content;
    m_storage->CommitOutputStream(m_key);
  }
  std::string Stored() {
    std::istream& in = m_storage->OpenInputStream(m_key);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The content is copied out before this call. Without the close, the next Stored() would throw
    // QXSE_STREAM_OPEN.
    m_storage->CloseInputStream(m_key);
    return content;
  }
  // Every file below the data folder except the file table.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    CQxFileSystemDirectory(m_folder).Walk(
        [&](const CQxFileName& entry, bool is_folder) {
          // Cutting off the folder's own length leaves a relative path such as ARF\0.ARF, the form
          // the expected lists use.
          std::string path = entry.GetOSString().str().substr(m_folder.Length());
          if (!is_folder && path != "pfiles.ini") files.push_back(path);
        },
        true);
    // Sorting makes the result independent of the order of the walk; expected lists must be
    // written in sorted order.
    std::sort(files.begin(), files.end());
    return files;
  }

  std::unique_ptr<CQxLocalStorage> m_storage;
  CQxKey m_key;
};

TEST_F(LocalStorageTest, StreamsLocksAndTheirIds) {
  CQxLocalStorage& s = *m_storage;
  EXPECT_EQ(IdOf([&] { s.OpenInputStream(m_key); }), QXSE_NO_FILE);
  EXPECT_EQ(IdOf([&] { s.CommitOutputStream(m_key); }), QXSE_STREAM_NOT_OPEN);
  EXPECT_EQ(IdOf([&] { s.LockFile(m_key); }), QXSE_NO_FILE);
  EXPECT_EQ(s.FileExists(m_key), 0u);
  s.OpenOutputStream(m_key) << "first";
  // The refused second open leaves the first stream usable, as the commit below still stores
  // "first".
  EXPECT_EQ(IdOf([&] { s.OpenOutputStream(m_key); }), QXSE_STREAM_OPEN);
  EXPECT_EQ(s.FileExists(m_key), 0u) << "nothing is stored before the commit";
  s.CommitOutputStream(m_key);
  EXPECT_EQ(Files(), (std::vector<std::string>{"ARF\\0.ARF"}));
  EXPECT_EQ(Stored(), "first");
  // Reading while a new form is written sees the old one.
  s.OpenOutputStream(m_key) << "second";
  EXPECT_EQ(Stored(), "first");
  s.DiscardOutputStream(m_key);
  // A second discard finds no open stream and must pass silently, unlike a second commit or close.
  // A thrown id would end the test here.
  s.DiscardOutputStream(m_key);
  EXPECT_EQ(Stored(), "first");
  s.OpenInputStream(m_key);
  EXPECT_EQ(IdOf([&] { s.OpenInputStream(m_key); }), QXSE_STREAM_OPEN);
  s.CloseInputStream(m_key);
  EXPECT_EQ(IdOf([&] { s.CloseInputStream(m_key); }), QXSE_STREAM_NOT_OPEN);
  EXPECT_EQ(IdOf([&] { s.UnlockFile(m_key); }), QXSE_FILE_NOT_LOCKED);
  s.LockFile(m_key);
  EXPECT_EQ(IdOf([&] { s.LockFile(m_key); }), QXSE_FILE_LOCKED);
  EXPECT_EQ(IdOf([&] { s.DeleteFile(m_key); }), QXSE_FILE_LOCKED);
  // No backup exists at this point, so the id also shows that the lock is checked before the
  // backup is looked for.
  EXPECT_EQ(IdOf([&] { s.RestoreFile(m_key); }), QXSE_FILE_LOCKED);
  // A lock keeps out deletion, restore and a second lock, but not reading.
  EXPECT_EQ(Stored(), "first");
  s.UnlockFile(m_key);
  s.DeleteFile(m_key);
  EXPECT_EQ(s.FileExists(m_key), 0u);
  EXPECT_EQ(IdOf([&] { s.DeleteFile(m_key); }), QXSE_NO_FILE);
  EXPECT_TRUE(Files().empty());
}

TEST_F(LocalStorageTest, UnlockAllReleasesEveryLock) {
  Store("x");
  m_storage->LockFile(m_key);
  EXPECT_EQ(m_storage->UnlockAllFiles(), 1u);
  // There is no EXPECT here because a lock left over would throw QXSE_FILE_LOCKED, which fails the
  // test.
  m_storage->LockFile(m_key);
}

TEST_F(LocalStorageTest, BackupAndRestoreNeverDestroyTheStoredFile) {
  CQxLocalStorage& s = *m_storage;
  EXPECT_EQ(IdOf([&] { s.BackupFile(m_key); }), QXSE_NO_FILE);
  Store("v1");
  EXPECT_EQ(IdOf([&] { s.RestoreFile(m_key); }), QXSE_NO_BACKUP);
  EXPECT_EQ(s.BackupFile(m_key), 1u);
  Store("v2");
  EXPECT_EQ(s.BackupFile(m_key), 1u) << "a second backup replaces the first";
  Store("v3");
  // The second backup was taken at "v2" and "v3" was stored after it, so the restore has to bring
  // back "v2".
  EXPECT_EQ(s.RestoreFile(m_key), 1u);
  EXPECT_EQ(Stored(), "v2");
  // A restore that cannot copy leaves the stored file whole.
  Store("v4");
  s.OpenInputStream(m_key);  // Windows refuses to replace a file that is open
  EXPECT_EQ(IdOf([&] { s.RestoreFile(m_key); }), QXSE_RESTORE_FAILED);
  s.CloseInputStream(m_key);
  EXPECT_EQ(Stored(), "v4");
  // The failed restore must leave no temporary file and must keep the backup for another try.
  EXPECT_EQ(Files(), (std::vector<std::string>{"ARF\\0.ARF", "BACKUP\\ARF\\0.ARF"}));
}

TEST_F(LocalStorageTest, SweepRemovesLeftoversAndKeepsEveryObject) {
  Store("kept");
  ASSERT_TRUE(CQxFileSystemDirectory(Path("ULX\\deep")).CreateOnDisk());
  // The names cover a data-type folder, a nested folder, the top folder and extensions in mixed
  // case.
  for (const char* leftover : {"ARF\\0.TMP", "ULX\\deep\\5.tmp", "ULX\\qx12.tmp", "7.TmP"})
    ASSERT_TRUE(QxWriteFileAtomically(Path(leftover), "leftover"));
  ASSERT_TRUE(QxWriteFileAtomically(Path("ULX\\4.ULX"), "other object"));
  // 4.ULX exists beside this file, so the .DEL form is superseded and goes. 9.DEL has no such
  // partner and is renamed to 9.ULX.
  ASSERT_TRUE(QxWriteFileAtomically(Path("ULX\\4.DEL"), "older form of 4"));
  ASSERT_TRUE(QxWriteFileAtomically(Path("ULX\\9.DEL"), "only copy of 9"));
  // Outside a data-type folder the stored name cannot be told: deleted.
  ASSERT_TRUE(CQxFileSystemDirectory(Path("BACKUP\\ARF")).CreateOnDisk());
  ASSERT_TRUE(CQxFileSystemDirectory(Path("NOTES")).CreateOnDisk());
  for (const char* marked : {"3.DEL", "ULX\\deep\\6.del", "BACKUP\\ARF\\2.DEL", "NOTES\\1.DEL"})
    ASSERT_TRUE(QxWriteFileAtomically(Path(marked), "marked"));
  EXPECT_EQ(m_storage->RemoveTemporaryFiles(), 1u);
  // The exact list proves both halves: leftovers and undecidable .DEL files are gone, and the
  // three objects remain.
  EXPECT_EQ(Files(), (std::vector<std::string>{"ARF\\0.ARF", "ULX\\4.ULX", "ULX\\9.ULX"}));
  EXPECT_EQ(ReadFile(Path("ULX\\4.ULX")), "other object");
  EXPECT_EQ(ReadFile(Path("ULX\\9.ULX")), "only copy of 9") << "the only copy must be moved back, not deleted";
  EXPECT_EQ(Stored(), "kept");
}

TEST_F(LocalStorageTest, SweepLeavesAnOpenWriteAlone) {
  Store("old");
  // The sweep has to pass over the temporary file of a stream that is still open, or the commit
  // below would have nothing to put in place.
  m_storage->OpenOutputStream(m_key) << "new";
  m_storage->RemoveTemporaryFiles();
  m_storage->CommitOutputStream(m_key);
  EXPECT_EQ(Stored(), "new");
}

// A commit stopped after each of its steps, then a restart and the sweep: the key holds the old or
// the new form whole, and nothing else is left.
TEST_F(LocalStorageTest, CrashMatrixOfTheCommit) {
  // 5000 equal bytes cannot be confused with the three bytes of "old", and a partly written file
  // shows up in the comparison.
  const std::string kNew(5000, 'n');
  const struct {
    const char* stopped_after;
    bool stored_before;
    // Brings the folder into the state a stopped commit leaves. It either stops using the storage
    // midway or builds the files by hand, and receives the new content as its argument.
    std::function<void(const std::string&)> crash;
    const char* want;  // "old", "new" or "none"
  } kRows[] = {
      {"open of the first write", false,
       [this](const std::string&) { this->m_storage->OpenOutputStream(this->m_key); }, "none"},
      {"half of the first write", false,
       [this](const std::string& n) { this->m_storage->OpenOutputStream(this->m_key) << n.substr(0, 7); },
       "none"},
      {"open", true, [this](const std::string&) { this->m_storage->OpenOutputStream(this->m_key); }, "old"},
      {"half of the write", true,
       [this](const std::string& n) { this->m_storage->OpenOutputStream(this->m_key) << n.substr(0, 7); },
       "old"},
      {"the whole write, before the commit", true,
       [this](const std::string& n) { this->m_storage->OpenOutputStream(this->m_key) << n; }, "old"},
      {"flush and close, before the replace", true,
       [this](const std::string& n) { ASSERT_TRUE(QxWriteFileAtomically(this->Path("ARF\\0.TMP"), n)); },
       "old"},
      {"the replace", true,
       [this](const std::string& n) {
         this->m_storage->OpenOutputStream(this->m_key) << n;
         this->m_storage->CommitOutputStream(this->m_key);
       },
       "new"},
      {"an older commit's move aside", true,
       [this](const std::string& n) {
         // State after this row: 0.DEL holds "old", 0.TMP the new form, and 0.ARF is missing. The
         // sweep must drop the .TMP and move the .DEL back, which gives "old".
         ASSERT_TRUE(CQxFileSystemFile(CQxFileName(this->Path("ARF\\0.ARF"))).Move(CQxFileName(this->Path("ARF\\0.DEL")), 1));
         ASSERT_TRUE(QxWriteFileAtomically(this->Path("ARF\\0.TMP"), n));
       },
       "old"},
      {"an older commit's move in", true,
       [this](const std::string& n) {
         // Here the new form is already at 0.ARF, so the .DEL beside it is outdated and the sweep
         // removes it.
         ASSERT_TRUE(CQxFileSystemFile(CQxFileName(this->Path("ARF\\0.ARF"))).Move(CQxFileName(this->Path("ARF\\0.DEL")), 1));
         ASSERT_TRUE(QxWriteFileAtomically(this->Path("ARF\\0.ARF"), n));
       },
       "new"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.stopped_after);
    // Each row starts from an empty folder, so the object gets number 0 again and the expected
    // file name holds for all rows.
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
    ASSERT_TRUE(CQxFileSystemDirectory(m_folder).CreateOnDisk());
    Reopen();
    if (row.stored_before) Store("old");
    // An ASSERT inside a crash function returns from that function alone; the rest of the row
    // still runs.
    row.crash(kNew);
    Reopen();  // the crashed process's streams are gone
    m_storage->RemoveTemporaryFiles();
    std::string want = row.want;
    if (want == "none") {
      EXPECT_EQ(m_storage->FileExists(m_key), 0u);
      EXPECT_TRUE(Files().empty());
    } else {
      // ASSERT stops here if the object is missing, because Stored() would otherwise throw
      // QXSE_NO_FILE.
      ASSERT_EQ(m_storage->FileExists(m_key), 1u) << "the object was lost";
      EXPECT_EQ(Stored(), want == "old" ? std::string("old") : kNew) << "the object is torn or stale";
      EXPECT_EQ(Files(), (std::vector<std::string>{"ARF\\0.ARF"}));
    }
  }
}

}  // namespace
