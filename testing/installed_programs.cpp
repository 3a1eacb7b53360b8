/*
 * Builds a throwaway installation on disk and in the registry, runs programs from it and clears it
 * away. The constructor makes the private registry root, then the folder, the copies and the file
 * that ties the two together; its first failure goes into m_error and ends the set-up. Start keeps
 * process handles in m_processes, while servers that the broker launches are known only through
 * its registry records, so EndPrograms works through both. The destructor ends the programs before
 * it deletes the folder they run from.
 */
#include "testing/installed_programs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/basalk/instance.h"
#include "platform/telvancore.h"
#include "platform/telvancore/pipe_path.h"
#include "platform/focustap/testing/start_within_wine.h"
#include "platform/telvanport.h"

namespace {
// Tells apart several installations of one process, whose folder names share the process id and
// may share the label.
std::atomic<unsigned> g_installations{0};

// The process id in the broker's record of a server it started ("command line;process id"); 0 when none.
unsigned long RecordedProcessId(const CQxString& record) {
  const std::string& text = record.str();
  // Searches from the end, since the command line may itself hold semicolons: "a.exe x;y;1234"
  // gives 1234. Text without digits after the last semicolon gives 0, which callers take as no
  // process.
  const std::size_t cut = text.rfind(';');
  return cut == std::string::npos ? 0 : std::strtoul(text.c_str() + cut + 1, nullptr, 10);
}

// Ends process unless it stops within wait_ms; true when it had to be ended.
bool EndProcess(HANDLE process, unsigned long wait_ms) {
  if (WaitForSingleObject(process, wait_ms) != WAIT_TIMEOUT) return false;
  TerminateProcess(process, 1);
  // TerminateProcess returns before the process is gone; its files stay in use until then, and the
  // destructor deletes the folder right after.
  WaitForSingleObject(process, 5000);
  return true;
}

// True when the process runs a program of folder: a recorded id may since have been given to another.
bool IsInFolder(HANDLE process, const CQxString& folder) {
  char image[MAX_PATH] = {};
  DWORD size = sizeof(image);
  if (!QueryFullProcessImageNameA(process, 0, image, &size)) return false;
  // Compares only the first characters of the image path, as many as the folder has, ignoring
  // case. The folder's trailing backslash keeps "e2e-a-10-1\" from matching a program in
  // "e2e-a-10-12\".
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, image, static_cast<int>(folder.str().size()),
                        folder.GetText(), static_cast<int>(folder.str().size())) == CSTR_EQUAL &&
         size >= folder.str().size();
}

}  // namespace

QxInstalledPrograms::QxInstalledPrograms(const std::string& label, const std::vector<std::string>& programs) {
  // Comes first: the instance checked next and the root file written below both depend on this
  // root.
  m_registry.emplace(label);
  if (QxCurrentInstance().port_base == 0) {
    m_error = "no system instance of its own";
    return;
  }
  // Process ids come again, so a folder of the name may be left by an earlier run; one that cannot be
  // removed (Wine keeps a system hook's DLL mapped in the desktop process after the hook went) is
  // passed over.
  do {
    m_folder = QxGetProgramFolder() + CQxString("e2e-" + label + "-" + std::to_string(QxGetCurrentProcessId()) +
                                                "-" + std::to_string(++g_installations) + "\\");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
  } while (CQxFileSystemDirectory(m_folder).IsOnDisk());
  if (!CQxFileSystemDirectory(m_folder).CreateOnDisk()) {
    m_error = "cannot make " + m_folder.str();
    return;
  }
  // The named programs come first, then the DLLs found by the walk; each name is used relative to
  // both the program folder and the new one.
  std::vector<CQxString> files(programs.begin(), programs.end());
  CQxFileSystemDirectory(QxGetProgramFolder())
      .Walk(
          [&](const CQxFileName& entry, bool is_folder) {
            CQxString extension = entry.GetExtension();
            if (!is_folder && extension.toLower() == "dll") files.push_back(entry.GetFullName());
          },
          false);
  for (const CQxString& file : files) {
    // FALSE allows overwriting, so a DLL that is also listed in programs is copied twice without
    // an error.
    if (!CopyFileA((QxGetProgramFolder() + file).GetText(), (m_folder + file).GetText(), FALSE)) {
      m_error = "cannot copy " + file.str();
      return;
    }
  }
  if (!QxWriteFileAtomically(m_folder + CQxString(kQxRegistryRootFile),
                             "[Registry]\r\nRoot=" + m_registry->Path().str() + "\r\n")) {
    m_error = "cannot write the registry root file";
    return;
  }
  CQxRegistryKey root(m_registry->Path(), CQxRegistryKey::KEY_TYPE_MACHINE), kernel;
  if (!root.OpenSubKey(kQxKernelKey, kernel, 1) || !kernel.SetValue(kQxMessageBoxLogValue, MessageBoxLog()))
    m_error = "cannot set the message-box log";
}

QxInstalledPrograms::~QxInstalledPrograms() {
  EndPrograms(0, false);
  // Empty when the constructor gave up before naming a folder. m_registry outlives this body, so
  // EndPrograms could still read the broker's records from it.
  if (!m_folder.IsEmpty()) CQxFileSystemDirectory(m_folder).DeleteFromDisk();
}

bool QxInstalledPrograms::RecordServer(const std::string& server, const std::string& program,
                                       const std::string& arguments) {
  CQxString line = QxQuoteArgument(Path(program));
  // Arguments are appended as given; one that contains spaces must arrive already quoted.
  if (!arguments.empty()) line = line + CQxString(" " + arguments);
  CQxRegistryKey root(m_registry->Path(), CQxRegistryKey::KEY_TYPE_MACHINE), broker, servers;
  return root.OpenSubKey(kQxBrokerKey, broker, 1) && broker.OpenSubKey(kQxBrokerServersKey, servers, 1) &&
         servers.SetValue(CQxString(server), line);
}

HANDLE QxInstalledPrograms::Start(const std::string& program, const std::string& arguments) {
  CQxString path = Path(program);
  std::string line = QxQuoteArgument(path).str();
  if (!arguments.empty()) line += " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!QxStartWithinWine(line, [&] {
        return CreateProcessA(path.GetText(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, m_folder.GetText(),
                              &startup, &info);
      })) {
    ADD_FAILURE() << "cannot start " << line << ": error " << GetLastError();
    return nullptr;
  }
  CloseHandle(info.hThread);
  // Kept until EndPrograms closes it, so callers must not close the returned handle.
  m_processes.push_back(info.hProcess);
  return info.hProcess;
}

long QxInstalledPrograms::Run(const std::string& program, const std::string& arguments, unsigned long wait_ms,
                              std::string* output, bool with_errors) {
  const CQxString out_path = Path(program + ".out");
  // The child can write to the file only through an inheritable handle, and CreateProcessA below
  // passes TRUE for inheritance.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE out = CreateFileA(out_path.GetText(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    *output = "cannot make " + out_path.str() + ": error " + std::to_string(GetLastError());
    return -2;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = with_errors ? out : GetStdHandle(STD_ERROR_HANDLE);
  std::string line = QxQuoteArgument(Path(program)).str();
  if (!arguments.empty()) line += " " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started = QxStartWithinWine(line, [&] {
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, m_folder.GetText(), &startup,
                          &process);
  });
  // Saved before CloseHandle, which may change the last error.
  const DWORD start_error = GetLastError();
  CloseHandle(out);
  if (!started) {
    *output = "cannot start " + line + ": error " + std::to_string(start_error);
    return -2;
  }
  CloseHandle(process.hThread);
  const long code = ExitCode(process.hProcess, wait_ms);
  // The output is still read after a time-out, so the caller sees what the program wrote before it
  // hung.
  if (code == -1) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hProcess);
  std::ifstream in(out_path.GetText(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  *output = text.str();
  return code;
}

HANDLE QxInstalledPrograms::StartBroker(unsigned long timeout_ms) {
  HANDLE broker = Start("Mediast.exe");
  if (!broker) return nullptr;
  const std::string pipe = QxPipePath(kQxAppRegisterChannel);
  // Counts 10 per round, not the clock: 20000 gives at most 2000 rounds. WaitNamedPipeA returns at
  // once while no such pipe exists, so the Sleep below keeps the loop from spinning.
  for (unsigned long waited = 0; waited < timeout_ms; waited += 10) {
    if (WaitNamedPipeA(pipe.c_str(), 10)) return broker;
    // A broker that has ended will never make its pipe, so this reports its exit code instead of
    // using up the time.
    if (WaitForSingleObject(broker, 0) != WAIT_TIMEOUT) {
      ADD_FAILURE() << "Mediast.exe ended before its pipe came: exit code 0x" << std::hex
                    << static_cast<unsigned long>(ExitCode(broker, 0));
      return nullptr;
    }
    Sleep(10);
  }
  ADD_FAILURE() << "Mediast.exe's pipe did not come within " << timeout_ms << " ms";
  return nullptr;
}

HWND QxInstalledPrograms::WindowOf(HANDLE process, const char* title, unsigned long timeout_ms) {
  // Carries the search through EnumWindows' LPARAM, as a callback lambda cannot capture.
  struct Search {
    DWORD process_id;
    const char* title;
    HWND found;
  } search{GetProcessId(process), title, nullptr};
  for (const ULONGLONG deadline = GetTickCount64() + timeout_ms;;) {
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
          auto* s = reinterpret_cast<Search*>(context);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          char text[256] = {};
          GetWindowTextA(window, text, sizeof(text));
          if (owner != s->process_id || std::string(text) != s->title) return TRUE;
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    // Checked after the scan, so even a timeout_ms of 0 looks once. Running out of time returns
    // null without a test failure.
    if (search.found || GetTickCount64() >= deadline) return search.found;
    if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) {
      ADD_FAILURE() << "the program ended before its window \"" << title << "\" came: exit code 0x" << std::hex
                    << static_cast<unsigned long>(ExitCode(process, 0));
      return nullptr;
    }
    Sleep(50);
  }
}

bool QxInstalledPrograms::WaitUntilIdle(HANDLE process, HWND window, unsigned long timeout_ms) {
  DWORD_PTR answer = 0;
  // WaitForInputIdle reports only that start-up has finished once; the answered WM_NULL shows that
  // the window's thread handles messages now. Each step may take the full timeout_ms.
  return WaitForInputIdle(process, timeout_ms) == 0 &&
         SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeout_ms, &answer) != 0;
}

HANDLE QxInstalledPrograms::ServerProcess(const char* server) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker, processes;
  CQxString value;
  if (!root.OpenSubKey(kQxBrokerKey, broker, 0) || !broker.OpenSubKey(kQxBrokerProcessesKey, processes, 0) ||
      !processes.GetValue(server, value))
    return nullptr;
  const unsigned long id = RecordedProcessId(value);
  // These rights let the caller wait for the server and read its exit code, but not end it.
  return id ? OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, id) : nullptr;
}

long QxInstalledPrograms::ExitCode(HANDLE process, unsigned long wait_ms) {
  // A failed wait gives -1 just as a time-out does.
  if (WaitForSingleObject(process, wait_ms) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  // Codes with the top bit set turn negative, as long has 32 bits on Windows: 0xC0000005 becomes
  // -1073741819. The failure messages above cast back to unsigned for their hex output.
  return static_cast<long>(code);
}

void QxInstalledPrograms::EndPrograms(unsigned long wait_ms, bool straggler_fails) {
  for (HANDLE process : m_processes) {
    // EndProcess stands first in the condition so that it runs whatever straggler_fails says. The
    // wait applies to each process in turn, so three hung programs with 1000 ms take at least 3 s.
    if (EndProcess(process, wait_ms) && straggler_fails) ADD_FAILURE() << "a started program did not end";
    CloseHandle(process);
  }
  // Lets the destructor's call follow an explicit one without closing handles twice. A broker
  // started here has ended by now, so it adds no more servers while the records are read.
  m_processes.clear();
  // Servers the broker started, under Processes.
  CQxRegistryKey root(m_registry->Path(), CQxRegistryKey::KEY_TYPE_MACHINE), broker, processes;
  if (!root.OpenSubKey(kQxBrokerKey, broker, 0) || !broker.OpenSubKey(kQxBrokerProcessesKey, processes, 0)) return;
  CQxString name, value;
  for (unsigned long index = 0; processes.EnumValues(index, name); ++index) {
    if (!processes.GetValue(name, value)) continue;
    const unsigned long id = RecordedProcessId(value);
    HANDLE server = id ? OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)
                       : nullptr;
    if (!server) continue;
    // The folder check must precede EndProcess: a stale id may belong to an unrelated process,
    // which would otherwise be terminated.
    if (IsInFolder(server, m_folder) && EndProcess(server, wait_ms) && straggler_fails)
      ADD_FAILURE() << name.str() << " did not end";
    CloseHandle(server);
  }
}
