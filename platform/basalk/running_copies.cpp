/*
 * Takes a snapshot of the system's processes and compares the full image path of each one it can
 * open with the wanted path. A process that has ended or cannot be opened is left out, so an empty
 * list does not prove that no other copy runs.
 */
#include "platform/basalk/running_copies.h"

#include <windows.h>
#include <tlhelp32.h>

std::vector<unsigned long> QxOtherProcessesOf(const CQxString& program) {
  std::vector<unsigned long> found;
  char wanted[MAX_PATH];
  if (program.IsEmpty() || !GetFullPathNameA(program.GetText(), MAX_PATH, wanted, nullptr)) return found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    // Process id 0 is the system idle process, which has no program file.
    if (entry.th32ProcessID == 0 || entry.th32ProcessID == GetCurrentProcessId()) continue;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (!process) continue;
    char image[MAX_PATH], full[MAX_PATH];
    DWORD size = sizeof(image);
    if (QueryFullProcessImageNameA(process, 0, image, &size) && GetFullPathNameA(image, MAX_PATH, full, nullptr) &&
        lstrcmpiA(full, wanted) == 0)
      found.push_back(entry.th32ProcessID);
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return found;
}
