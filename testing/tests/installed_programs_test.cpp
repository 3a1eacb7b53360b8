// The installations of multi-process tests: a folder of the same name that an earlier run could not
// remove is passed over. Alone in its program: the first installation of a process takes the number 1.
// A window waited for from a program that ended says so at once, with the exit code.
#include "testing/installed_programs.h"

#include <gtest/gtest-spi.h>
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

TEST(InstalledProgramsTest, AWindowOfAProgramThatEndedFailsAtOnceWithItsExitCode) {
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  char line[] = "cmd.exe /c exit 7";
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  CloseHandle(info.hThread);
  ASSERT_EQ(WaitForSingleObject(info.hProcess, 30000), WAIT_OBJECT_0);
  const ULONGLONG start = GetTickCount64();
  HWND window = nullptr;
  EXPECT_NONFATAL_FAILURE(window = QxInstalledPrograms::WindowOf(info.hProcess, "Never", 60000), "exit code 0x7");
  EXPECT_EQ(window, nullptr);
  EXPECT_LT(GetTickCount64() - start, 10000u) << "the wait ends with the program";
  CloseHandle(info.hProcess);
}

}  // namespace
