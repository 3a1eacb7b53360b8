// An installation of the system's programs for multi-process tests: the named programs and every DLL of
// the build's program folder copied into a folder of its own, with a qxrgroot.ini that points them at a
// private registry root (which this process uses too) that gives them a system instance of their own
// (their pipes, kernel objects and ports are theirs alone, so installations run side by side), message
// boxes logged to a file instead of shown, and helpers to record servers for the broker, start programs
// and wait for the broker's pipe.
// At the end it ends what still runs (see EndPrograms) and deletes the folder and the registry root.
#ifndef TESTING_INSTALLED_PROGRAMS_H
#define TESTING_INSTALLED_PROGRAMS_H

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/basalk.h"
#include "testing/registry_root.h"

class QxInstalledPrograms {
 public:
  // label names the folder ("e2e-<label>-<pid>-<n>" in the build's program folder) and the registry root.
  QxInstalledPrograms(const std::string& label, const std::vector<std::string>& programs);
  ~QxInstalledPrograms();
  QxInstalledPrograms(const QxInstalledPrograms&) = delete;
  QxInstalledPrograms& operator=(const QxInstalledPrograms&) = delete;

  // False (with the reason in Error()) when the folder, a copy, a registry value or the instance could
  // not be made.
  bool IsReady() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

  // With a trailing backslash.
  const CQxString& Folder() const { return m_folder; }
  CQxString Path(const std::string& relative) const { return m_folder + CQxString(relative); }
  // The file that message boxes of the installed programs are logged to.
  CQxString MessageBoxLog() const { return Path("boxes.log"); }

  // Records under the broker's "Servers" key the command line that starts server: the installed
  // program, quoted, then arguments. False when the value could not be written.
  bool RecordServer(const std::string& server, const std::string& program, const std::string& arguments = "");

  // Starts an installed program in the folder; the handle stays owned here. Null on failure, which
  // the test fails with the Windows error.
  HANDLE Start(const std::string& program, const std::string& arguments = "");
  // Starts the broker and waits until its registration pipe takes clients; its handle (owned here), or
  // null, with a failure that says why, when it did not start or its pipe did not come. The installation's root must be the latest
  // private root made (its pipe is named after the current instance).
  HANDLE StartBroker(unsigned long timeout_ms = 20000);
  // Runs an installed program to its end (waiting up to wait_ms) with its standard output, and its
  // error output when with_errors, in the file program + ".out" of the folder; its exit code (-1 when it
  // did not end in time, -2 when the output file or the process could not be made, the output then
  // saying why) and the output.
  long Run(const std::string& program, const std::string& arguments, unsigned long wait_ms, std::string* output,
           bool with_errors = true);
  // The top-level window titled title of process, waiting up to timeout_ms for it; null when none came
  // (a failure naming the exit code when the process ended first).
  // Titles are not unique: other tests' programs may show the same one. The wait stands for a program
  // that hangs: a start beside a second suite took over 20 s.
  static HWND WindowOf(HANDLE process, const char* title, unsigned long timeout_ms = 60000);
  // Waits up to timeout_ms until process waits for input with nothing left to do and the thread of
  // window has answered a message sent to it; false when either did not happen in time.
  static bool WaitUntilIdle(HANDLE process, HWND window, unsigned long timeout_ms);
  // The process that the broker started for server, as it recorded it under "Processes" (the caller
  // closes it); null when there is none.
  static HANDLE ServerProcess(const char* server);
  // The exit code, or -1 when the process did not end within wait_ms.
  static long ExitCode(HANDLE process, unsigned long wait_ms);

  // Waits up to wait_ms for each program started here and each server the broker recorded under
  // "Processes", then ends those still running; each one ended that way is a test failure when
  // straggler_fails. The destructor calls EndPrograms(0, false).
  void EndPrograms(unsigned long wait_ms, bool straggler_fails);

 private:
  std::string m_error;
  CQxString m_folder;
  std::optional<QxPrivateRegistryRoot> m_registry;
  std::vector<HANDLE> m_processes;
};

#endif  // TESTING_INSTALLED_PROGRAMS_H
