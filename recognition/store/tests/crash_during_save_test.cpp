// A process killed at random moments of a save loop, once it has saved: every time, the store must
// load a whole record of a version the killed process saved.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>

#include "recognition/store/local_storage.h"
#include "recognition/store/persistent_object_handler.h"
#include "recognition/store/tests/crash_record.h"
#include "testing/installed_programs.h"

namespace {

constexpr int kKills = 12;
constexpr unsigned long kVersionsPerRun = 1000000;  // run k saves versions from k * this on

TEST(CrashDuringSave, StoreLoadsTheOldOrANewVersion) {
  QxInstalledPrograms programs("crashsave", {"qxstoresaver.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  const CQxString folder = programs.Path("store\\");
  ASSERT_TRUE(CQxFileSystemDirectory(folder).CreateOnDisk());
  auto load = [&](CrashRecord* record) {
    CQxLocalStorage storage(CQxFileName(folder), CQxFileName(folder + CQxString("pfiles.ini")));
    CQxPersistentObjectHandler<CrashRecord> handler(&storage);
    CQxPersistentManagerError error;
    return handler.Load(*record, CrashRecord::Key(), error) != 0;
  };
  {
    CQxLocalStorage storage(CQxFileName(folder), CQxFileName(folder + CQxString("pfiles.ini")));
    CQxPersistentObjectHandler<CrashRecord> handler(&storage);
    CQxPersistentManagerError error;
    ASSERT_EQ(handler.Save(CrashRecord::Of(0), CrashRecord::Key(), 1, error), 1u);
  }
  std::mt19937 random(20261214);
  for (int kill = 1; kill <= kKills; ++kill) {
    SCOPED_TRACE(kill);
    const unsigned long first = kill * kVersionsPerRun;
    // Without the trailing backslash, which would quote the closing quote.
    const std::string quoted = "\"" + folder.str().substr(0, folder.str().size() - 1) + "\"";
    HANDLE saver = programs.Start("qxstoresaver.exe", quoted + " " + std::to_string(first));
    ASSERT_NE(saver, nullptr);
    const CQxString saved_once = folder + CQxString("saved-" + std::to_string(first));
    for (int wait = 0; wait < 1000 && !CQxFileSystemFile(CQxFileName(saved_once)).IsOnDisk(); ++wait) Sleep(20);
    Sleep(random() % 120);  // a save lasts some tens of milliseconds
    TerminateProcess(saver, 9);
    ASSERT_EQ(WaitForSingleObject(saver, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(saver, &code);
    ASSERT_EQ(code, 9u) << "the saver stopped by itself";
    CrashRecord record;
    ASSERT_TRUE(load(&record)) << "nothing loads";
    ASSERT_TRUE(record.IsWhole()) << "a mixed record: " << record.head << " / " << record.tail;
    EXPECT_GE(record.head, first) << "the version saved before the kill is lost";
  }
}

}  // namespace
