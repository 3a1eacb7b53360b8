/*
 * Starts and ends processes and builds the command lines for them. QxStartApplicationSync splits
 * off the program, resolves it to a full path, puts the line together again with quoting and runs
 * CreateProcessA through the retry loop. QxResolveProgram shares the first two steps, so both
 * settle on the same program. The rest are small helpers around Windows calls.
 */
#include "platform/basalk/process.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/basalk/file_name.h"

namespace {

// Splits a command line into its program (unquoted) and the rest as written.
void SplitCommandLine(const std::string& line, std::string* program, std::string* rest) {
  std::size_t i = line.find_first_not_of(" \t");
  // A blank line leaves both outputs as they were; the callers pass empty strings and so see no
  // program.
  if (i == std::string::npos) return;
  std::size_t end;
  if (line[i] == '"') {
    // Without a closing quote the program runs to the end of the line and the rest is empty.
    end = line.find('"', i + 1);
    *program = line.substr(i + 1, (end == std::string::npos ? line.size() : end) - i - 1);
    end = end == std::string::npos ? line.size() : end + 1;
  } else {
    end = line.find_first_of(" \t", i);
    if (end == std::string::npos) end = line.size();
    *program = line.substr(i, end - i);
  }
  std::size_t next = line.find_first_not_of(" \t", end);
  *rest = next == std::string::npos ? "" : line.substr(next);
}

// The absolute path of a program as split from a command line; empty for none.
std::string ResolveProgram(const std::string& program) {
  if (program.empty()) return program;
  CQxFileName name(program);
  if (name.IsAbsolute()) return program;
  if (!name.GetFolder().IsEmpty()) return std::string();  // relative folders are never resolved
  // A bare name such as "x.exe" is tied to the programs' folder, so neither the current directory
  // nor the search path decides what runs.
  return QxGetProgramFolder().str() + program;
}

}  // namespace

CQxString QxQuoteArgument(const CQxString& argument) {
  const std::string& a = argument.str();
  // An empty argument must be quoted too, or it would vanish from the command line.
  if (!a.empty() && a.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : a) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote, so they are held back until the next character
    // is known. One backslash before a quote becomes 1 * 2 + 1 = 3: two for the backslash and one
    // to escape the quote.
    if (c == '"') quoted.append(backslashes * 2 + 1, '\\');
    else quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled because the closing quote follows; a single one would escape
  // it and the argument would run on.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return CQxString(quoted);
}

CQxString QxResolveProgram(const CQxString& command_line) {
  std::string program, rest;
  SplitCommandLine(command_line.str(), &program, &rest);
  return CQxString(ResolveProgram(program));
}

int QxStartProcessAttempts(const std::function<int()>& start, const std::function<void(unsigned long)>& retried) {
  for (int attempt = 1;; ++attempt) {
    const int started = start();
    if (started) return started;
    // Read at once, before retried or another call can change the thread's last error.
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 3) return started;
    if (retried) retried(error);
  }
}

unsigned long QxStartApplicationSync(const CQxString& command_line, unsigned long timeout_ms,
                                     const CQxString& arguments) {
  std::string program, rest;
  SplitCommandLine(command_line.str(), &program, &rest);
  program = ResolveProgram(program);
  if (program.empty()) return 0;
  std::string line = QxQuoteArgument(CQxString(program)).str();
  // The rest is added as written and may hold several arguments, while arguments is quoted into a
  // single one: -x 1 and a b give -x 1 "a b".
  if (!rest.empty()) line += " " + rest;
  if (!arguments.IsEmpty()) line += " " + QxQuoteArgument(arguments).str();

  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!QxStartProcessAttempts(
          [&] {
            return CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &info);
          },
          nullptr))
    return 0;
  // The result is not used: the process id is returned even when the wait times out or the program
  // has no message queue.
  WaitForInputIdle(info.hProcess, timeout_ms);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return info.dwProcessId;
}

unsigned long QxTerminateProcess(unsigned long process_id, unsigned long exit_code) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, process_id);
  if (!process) return 0;
  BOOL ok = TerminateProcess(process, exit_code);
  CloseHandle(process);
  return ok ? 1 : 0;
}

unsigned long QxGetCurrentProcessId() { return GetCurrentProcessId(); }

void QxSleep(unsigned long milliseconds) { Sleep(milliseconds); }

CQxString QxGetProgramFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  // A path that does not fit is cut and reported with the full buffer size, so it is treated as a
  // failure and gives the empty string.
  if (length == 0 || length >= sizeof(path)) return CQxString();
  return CQxFileName(CQxString(path, length)).GetFolder();
}

CQxString QxDateTimeText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  return CQxString(text);
}
