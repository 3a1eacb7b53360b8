// qxkernelcheck: exercises the kernel on this machine (registry, named objects, files, threads)
// and prints what it did. Exit code 0 when every step worked.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <sstream>

#include "platform/basalk.h"

namespace {

int g_failures = 0;

void Report(const char* step, bool ok, const CQxString& detail) {
  std::printf("%-28s %s  %s\n", step, ok ? "ok  " : "FAIL", detail.GetText());
  if (!ok) ++g_failures;
}

std::atomic<int> g_calls{0};

unsigned long CountToThree(void*) { return ++g_calls < 3 ? 1 : 0; }

}  // namespace

int main() {
  std::printf("Lumetra Brevo kernel check\n");
  std::printf("program folder: %s\n", QxGetProgramFolder().GetText());
  std::printf("registry root:  %s\n\n", CQxRegistryKey::GetRootPath().GetText());

  {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER);
    CQxRegistryKey check;
    bool opened = root.OpenSubKey("KernelCheck", check, 1);
    CQxString stamp = QxDateTimeText(), back;
    bool ok = opened && check.SetValue("Last Run", stamp) && check.GetValue("Last Run", back) && back == stamp;
    Report("registry write/read", ok, "HKCU\\...\\KernelCheck \"Last Run\" = " + back);
    Report("registry delete subkey", root.DeleteSubKey("KernelCheck") != 0, "KernelCheck removed");
  }
  {
    CQxSemaphore first("Lumetra Kernel Check Semaphore", 1, 1);
    CQxSemaphore second("Lumetra Kernel Check Semaphore", 1, 1);
    bool existed = GetLastError() == 183;
    Report("named semaphore", first.IsValid() && existed, "second create reported 'already exists'");
    CQxSharedMemory block("Lumetra Kernel Check Memory", 64);
    Report("shared memory", block.IsValid() && !block.Existed(), "64-byte block created");
  }
  {
    CQxString path = QxGetTempFileName("");
    std::ostringstream bytes;
    bytes << CQxString("kernel check") << CQxVersionHeader(1, "Check");
    bool written = !path.IsEmpty() && QxWriteFileAtomically(path, bytes.str());
    std::string back;
    bool read = QxReadWholeFile(path, &back) && back == bytes.str();
    CQxFileSystemFile file{CQxFileName(path)};
    bool deleted = file.DeleteFromDisk() && !file.IsOnDisk();
    Report("file write/read/delete", written && read && deleted, path);
  }
  {
    CQxThread thread(CountToThree, nullptr, 1);
    bool ended = thread.WaitForTermination(5000) == QXWAIT_SIGNALED;
    Report("thread", ended && g_calls == 3, "procedure called " + CQxString(std::to_string(g_calls.load())) + " times");
  }
  Report("operating system", TheOS().GetSystemType() != 0, "temp folder " + TheOS().GetTempDirectoryName());

  std::printf("\n%s\n", g_failures ? "kernel check FAILED" : "kernel check passed");
  return g_failures ? 1 : 0;
}
