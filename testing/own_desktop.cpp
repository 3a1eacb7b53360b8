// qxowndesktop.exe <program> [<argument>...]: runs a test program on a desktop of its own and ends with
// its exit code. What Windows keeps once per desktop (the foreground window and keyboard focus, the
// keyboard's state and typed keys, the pointer, global hooks, the windows that FindWindow and broadcasts
// reach, such as a task bar) is then the program's alone and that of the programs it starts, which
// inherit the desktop; so tests that type, focus and hook run side by side.
// Wine starts a desktop's process (explorer.exe /desktop) from the first program that needs a window
// there, with that program's standard streams, and ends it some seconds after the last window program
// is gone: qxdesktophold.exe, started first with detached streams, is that program, so that CTest does
// not wait on the desktop process after the test.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/focustap/testing/start_within_wine.h"

namespace {

// The command line after this program's own name.
const char* Arguments(const char* line) {
  bool quoted = false;
  for (; *line != '\0'; ++line) {
    if (*line == '"') quoted = !quoted;
    if (!quoted && (*line == ' ' || *line == '\t')) break;
  }
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

// Starts line on desktop; with detached, its standard streams lead nowhere.
HANDLE Start(std::string line, const std::string& desktop, bool detached) {
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.lpDesktop = const_cast<char*>(desktop.c_str());
  SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
  HANDLE nowhere = INVALID_HANDLE_VALUE;
  if (detached) {
    nowhere = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                          OPEN_EXISTING, 0, nullptr);
    if (nowhere == INVALID_HANDLE_VALUE) return nullptr;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nowhere;
  }
  PROCESS_INFORMATION info{};
  const BOOL started = QxStartWithinWine(line, [&] {
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
  });
  if (nowhere != INVALID_HANDLE_VALUE) CloseHandle(nowhere);
  if (!started) return nullptr;
  CloseHandle(info.hThread);
  return info.hProcess;
}

}  // namespace

int main() {
  const std::string program_line = Arguments(GetCommandLineA());
  if (program_line.empty()) {
    std::fprintf(stderr, "usage: qxowndesktop <program> [<argument>...]\n");
    return 2;
  }
  const std::string name = "QxTest-" + std::to_string(GetCurrentProcessId());
  const HDESK desk = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  char station[128] = {};
  DWORD length = 0;
  // A process's threads start on the desktop of the thread that started the process; only its first thread
  // moves to the one its start names. This thread is on the new desktop too, so that all of them are.
  if (desk == nullptr || !SetThreadDesktop(desk) ||
      !GetUserObjectInformationA(GetProcessWindowStation(), UOI_NAME, station, sizeof(station), &length)) {
    std::fprintf(stderr, "qxowndesktop: no desktop of its own: error %lu\n", GetLastError());
    return 2;
  }
  const std::string desktop = std::string(station) + "\\" + name;
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof(self));
  std::string hold_path(self);
  hold_path = hold_path.substr(0, hold_path.find_last_of('\\') + 1) + "qxdesktophold.exe";
  // The holder ends with this program however it ends (a test's time-out kills it): its job is closed then.
  const HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job == nullptr || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
    std::fprintf(stderr, "qxowndesktop: no job for the desktop's holder: error %lu\n", GetLastError());
    return 2;
  }
  const HANDLE hold = Start("\"" + hold_path + "\"", desktop, true);
  if (hold != nullptr && !AssignProcessToJobObject(job, hold)) {
    std::fprintf(stderr, "qxowndesktop: the desktop's holder is in no job: error %lu\n", GetLastError());
    TerminateProcess(hold, 1);
    return 2;
  }
  // Idle once its window stands, and with it the desktop's process.
  if (hold == nullptr || WaitForInputIdle(hold, 60000) != 0) {
    std::fprintf(stderr, "qxowndesktop: the desktop's holder did not start: error %lu\n", GetLastError());
    if (hold != nullptr) TerminateProcess(hold, 1);
    return 2;
  }
  DWORD code = 2;
  // Under load Wine's loader now and then fails to initialise one of its own libraries in a new process
  // (the process ends with STATUS_DLL_INIT_FAILED before the program's entry point): none of the
  // program ran, so it is started again, at most 3 times, each such failure printed.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    const HANDLE program = Start(program_line, desktop, false);
    if (program == nullptr) {
      std::fprintf(stderr, "qxowndesktop: cannot start %s: error %lu\n", program_line.c_str(), GetLastError());
      break;
    }
    // Shown only with a failed test's output: a test that hangs before its first case tells this apart
    // from a start that never came back.
    std::fprintf(stderr, "qxowndesktop: the test runs on %s\n", desktop.c_str());
    WaitForSingleObject(program, INFINITE);
    GetExitCodeProcess(program, &code);
    CloseHandle(program);
    if (code != static_cast<DWORD>(STATUS_DLL_INIT_FAILED)) break;
    std::fprintf(stderr, "qxowndesktop: the program ended in Wine's start-up (0x%lx)\n", code);
  }
  CloseHandle(hold);
  CloseHandle(job);
  CloseDesktop(desk);
  return static_cast<int>(code);
}
