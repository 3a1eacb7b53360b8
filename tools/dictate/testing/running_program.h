// Which of the system's programs still run, for the tools that end them and check they are gone.
#ifndef TOOLS_DICTATE_TESTING_RUNNING_PROGRAM_H
#define TOOLS_DICTATE_TESTING_RUNNING_PROGRAM_H

#include <windows.h>
#include <tlhelp32.h>

#include <initializer_list>
#include <string>

// The first of names that a running process has as its program file; empty when none.
inline std::string QxRunningOf(std::initializer_list<const char*> names) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return "the process list";
  std::string running;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more && running.empty(); more = Process32Next(snapshot, &entry))
    for (const char* name : names)
      if (lstrcmpiA(entry.szExeFile, name) == 0) running = name;
  CloseHandle(snapshot);
  return running;
}

#endif  // TOOLS_DICTATE_TESTING_RUNNING_PROGRAM_H
