// The installations of multi-process tests: a folder of the same name that an earlier run could not
// remove is passed over. Alone in its program: the first installation of a process takes the number 1.
#include "testing/installed_programs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InstalledProgramsTest, AFolderLeftWithAFileHeldOpenIsPassedOver) {
  const CQxString left =
      QxGetProgramFolder() + CQxString("e2e-left-" + std::to_string(QxGetCurrentProcessId()) + "-1\\");
  ASSERT_TRUE(CQxFileSystemDirectory(left).CreateOnDisk());
  // Held without sharing, as a program that still maps a library of the folder holds it.
  const HANDLE held = CreateFileA((left + CQxString("basalk.dll")).GetText(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  {
    QxInstalledPrograms install("left", {});
    EXPECT_TRUE(install.IsReady()) << install.Error();
    EXPECT_NE(install.Folder(), left);
    EXPECT_TRUE(CQxFileSystemFile(install.Path("basalk.dll")).IsOnDisk());
  }
  CloseHandle(held);
  EXPECT_TRUE(CQxFileSystemDirectory(left).DeleteFromDisk());
}

}  // namespace
