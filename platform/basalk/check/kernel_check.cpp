// qxkernelcheck: exercises the kernel on this machine (registry, named objects, files, threads)
// and prints what it did. Exit code 0 when every step worked.
// It touches nothing that another program uses, so that any number of checks and tests can run at
// once: the registry steps run below a registry root of its own (removed at the end), and the names
// of its kernel objects carry its process id.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <sstream>

#include "platform/basalk.h"

namespace {

// The check's own registry root is a key of its own below this one.
constexpr const char* kCheckRootParent = "SOFTWARE\\Vandrel\\Lumetra Brevo Tests";

int g_failures = 0;

void Report(const char* step, bool ok, const CQxString& detail) {
  std::printf("%-28s %s  %s\n", step, ok ? "ok  " : "FAIL", detail.GetText());
  if (!ok) ++g_failures;
}

std::atomic<int> g_calls{0};

unsigned long CountToThree(void*) { return ++g_calls < 3 ? 1 : 0; }

}  // namespace

int main() {
  const CQxString unique(std::to_string(QxGetCurrentProcessId()));
  std::printf("Lumetra Brevo kernel check\n");
  std::printf("program folder: %s\n", QxGetProgramFolder().GetText());
  std::printf("registry root:  %s\n", CQxRegistryKey::GetRootPath().GetText());
  const CQxString check_root = CQxString(kCheckRootParent) + CQxString("\\qxkernelcheck-") + unique;
  CQxRegistryKey::SetRootOverride(check_root);
  std::printf("check root:     %s\n\n", CQxRegistryKey::GetRootPath().GetText());

  {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER);
    {
      CQxRegistryKey check;
      bool opened = root.OpenSubKey("KernelCheck", check, 1);
      CQxString stamp = QxDateTimeText(), back;
      bool ok = opened && check.SetValue("Last Run", stamp) && check.GetValue("Last Run", back) && back == stamp;
      Report("registry write/read", ok, "HKCU\\...\\KernelCheck \"Last Run\" = " + back);
    }
    CQxRegistryKey gone;
    bool deleted = root.DeleteSubKey("KernelCheck") != 0 && !root.OpenSubKey("KernelCheck", gone, 0);
    Report("registry delete subkey", deleted, "KernelCheck removed");
  }
  {
    // Each create must tell whether the object existed: the first not, the second must.
    const CQxString semaphore_name = CQxString("Lumetra Kernel Check Semaphore ") + unique;
    CQxSemaphore first(semaphore_name, 1, 1);
    bool first_new = first.IsValid() && GetLastError() != ERROR_ALREADY_EXISTS;
    CQxSemaphore second(semaphore_name, 1, 1);
    bool second_existed = second.IsValid() && GetLastError() == ERROR_ALREADY_EXISTS;
    Report("named semaphore", first_new && second_existed,
           "first create new, second create reported 'already exists'");
    const CQxString memory_name = CQxString("Lumetra Kernel Check Memory ") + unique;
    CQxSharedMemory block(memory_name, 64);
    bool block_new = block.IsValid() && !block.Existed();
    CQxSharedMemory again(memory_name, 64);
    bool again_existed = again.IsValid() && again.Existed();
    bool shared = false;
    if (block_new && again_existed) {
      static_cast<char*>(block.GetPointer())[0] = 'Q';
      shared = static_cast<const char*>(again.GetPointer())[0] == 'Q';
    }
    Report("shared memory", block_new && again_existed && shared, "64-byte block created, opened again and shared");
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

  CQxRegistryKey::SetRootOverride("");
  {
    // Only the per-user hive was used.
    CQxRegistryKey parent(kCheckRootParent, CQxRegistryKey::KEY_TYPE_USER), gone;
    const CQxString name = CQxString("qxkernelcheck-") + unique;
    bool removed = parent.DeleteSubKey(name) != 0 && !parent.OpenSubKey(name, gone, 0);
    Report("registry clean-up", removed, "check root removed");
  }

  std::printf("\n%s\n", g_failures ? "kernel check FAILED" : "kernel check passed");
  return g_failures ? 1 : 0;
}
