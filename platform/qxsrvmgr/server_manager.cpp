// The server-manager library that the broker loads at start (QxSrvMNT.dll; Windows NT family).
// CleanupBrevoServers ends the server programs that an earlier broker started and recorded under
// "Broker\Processes" ("command line;process id"), but only a process that still runs the recorded
// program: a process id that the system has since given to another program is left alone.
// CleanupBroker ends a previous broker that failed to stop: another process running this broker's
// own program file.
#include <windows.h>

#include <string>

#include "platform/basalk.h"
#include "platform/basalk/running_copies.h"
#include "platform/telvancore/broker_registry.h"

namespace {

CQxString ProcessImage(HANDLE process) {
  char path[MAX_PATH];
  DWORD size = sizeof(path);
  if (!QueryFullProcessImageNameA(process, 0, path, &size)) return CQxString();
  return CQxString(path, size);
}

bool SamePath(const CQxString& a, const CQxString& b) {
  char full_a[MAX_PATH], full_b[MAX_PATH];
  if (!GetFullPathNameA(a.GetText(), MAX_PATH, full_a, nullptr) || !GetFullPathNameA(b.GetText(), MAX_PATH, full_b, nullptr))
    return false;
  return lstrcmpiA(full_a, full_b) == 0;
}

// Ends process_id when it runs program.
void EndIfRunning(unsigned long process_id, const CQxString& program) {
  if (process_id == 0 || process_id == GetCurrentProcessId() || program.IsEmpty()) return;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process_id);
  if (!process) return;
  if (SamePath(ProcessImage(process), program) && TerminateProcess(process, 1)) WaitForSingleObject(process, 5000);
  CloseHandle(process);
}

}  // namespace

extern "C" __declspec(dllexport) void CleanupBrevoServers() {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker, processes;
  if (!root.OpenSubKey(kQxBrokerKey, broker, 0) || !broker.OpenSubKey(kQxBrokerProcessesKey, processes, 0)) return;
  CQxString name, record;
  for (unsigned long i = 0; processes.EnumValues(i, name); ++i) {
    if (!processes.GetValue(name, record)) continue;
    std::size_t cut = record.str().rfind(';');
    if (cut == std::string::npos) continue;
    const std::string digits = record.str().substr(cut + 1);
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    unsigned long long process_id = std::stoull(digits);
    if (process_id > 0xFFFFFFFFull) continue;
    EndIfRunning(static_cast<unsigned long>(process_id), QxResolveProgram(CQxString(record.str().substr(0, cut))));
  }
}

extern "C" __declspec(dllexport) void CleanupBroker() {
  char own[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, own, sizeof(own));
  if (length == 0 || length >= sizeof(own)) return;
  const CQxString program(own, length);
  for (unsigned long process_id : QxOtherProcessesOf(program)) EndIfRunning(process_id, program);
}
