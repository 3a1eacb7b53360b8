/*
 * Watches and limits the memory requests of the process by redirecting malloc, calloc and realloc
 * of msvcrt.dll in the import tables of the modules in the program's folder. Install() looks up
 * the real functions and then patches the modules loaded at that moment; one loaded later is not
 * watched. Each redirected call first has its size recorded and compared with the limit, then goes
 * to the real function or returns null. The figures are atomic, as requests may come from several
 * threads.
 */
#include "testing/allocation_watch.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using MallocFunction = void* (*)(std::size_t);
using CallocFunction = void* (*)(std::size_t, std::size_t);
using ReallocFunction = void* (*)(void*, std::size_t);

MallocFunction g_malloc = nullptr;
CallocFunction g_calloc = nullptr;
ReallocFunction g_realloc = nullptr;
// A limit of 0 means that nothing is refused.
std::atomic<std::size_t> g_largest{0}, g_limit{0}, g_refused{0};

// Records a request; false when the limit refuses it.
bool Admit(std::size_t bytes) {
  std::size_t seen = g_largest.load();
  // A failed exchange loads the current value into seen. With 100 seen and 300 requested, another
  // thread may store 500 first: seen becomes 500 and the loop ends without lowering it.
  while (bytes > seen && !g_largest.compare_exchange_weak(seen, bytes)) {
  }
  const std::size_t limit = g_limit.load();
  // The limit itself is refused: with 1000, a request for 999 passes. A refused size has already
  // been recorded as a candidate for the largest.
  if (limit != 0 && bytes >= limit) {
    ++g_refused;
    return false;
  }
  return true;
}

void* WatchedMalloc(std::size_t bytes) { return Admit(bytes) ? g_malloc(bytes) : nullptr; }

void* WatchedCalloc(std::size_t count, std::size_t size) {
  std::size_t bytes = 0;
  // A product that overflows counts as the largest size, so any limit refuses it. Without a limit
  // the real calloc gets the two original factors.
  if (__builtin_mul_overflow(count, size, &bytes)) bytes = SIZE_MAX;
  return Admit(bytes) ? g_calloc(count, size) : nullptr;
}

// Null without calling the real function leaves the old block valid, as callers of realloc expect.
void* WatchedRealloc(void* block, std::size_t bytes) { return Admit(bytes) ? g_realloc(block, bytes) : nullptr; }

void* HookFor(const char* name) {
  if (std::strcmp(name, "malloc") == 0) return reinterpret_cast<void*>(&WatchedMalloc);
  if (std::strcmp(name, "calloc") == 0) return reinterpret_cast<void*>(&WatchedCalloc);
  if (std::strcmp(name, "realloc") == 0) return reinterpret_cast<void*>(&WatchedRealloc);
  return nullptr;
}

void PatchModule(HMODULE module) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name; ++entry) {
    // The original table is required because the names are read from it; in the other one the
    // loader has replaced them with addresses.
    if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), "msvcrt.dll") != 0 || !entry->OriginalFirstThunk)
      continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    // Both tables run in parallel and end with a zero entry. Imports by ordinal have no name to
    // compare.
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      void* hook = HookFor(reinterpret_cast<const char*>(by_name->Name));
      // A slot that already holds the hook is skipped, so patching a module again changes nothing.
      if (!hook || slots->u1.Function == reinterpret_cast<ULONG_PTR>(hook)) continue;
      DWORD old = 0;
      // The table may be read-only, so it is made writable for this one store and then gets its
      // old protection back.
      if (!VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &old)) continue;
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
    }
  }
}

std::string FolderOf(HMODULE module) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, sizeof(path));
  std::string text = path;
  std::size_t slash = text.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

}  // namespace

namespace QxAllocationWatch {

bool Install() {
  HMODULE runtime = GetModuleHandleA("msvcrt.dll");
  if (!runtime) return false;
  // The real functions must be known before the first module is patched: from then on even the
  // strings built in the loop below may allocate through the hooks.
  g_malloc = reinterpret_cast<MallocFunction>(reinterpret_cast<void*>(GetProcAddress(runtime, "malloc")));
  g_calloc = reinterpret_cast<CallocFunction>(reinterpret_cast<void*>(GetProcAddress(runtime, "calloc")));
  g_realloc = reinterpret_cast<ReallocFunction>(reinterpret_cast<void*>(GetProcAddress(runtime, "realloc")));
  if (!g_malloc || !g_calloc || !g_realloc) return false;
  // Only the programs' folder: the system's own modules are left alone.
  const std::string folder = FolderOf(nullptr);
  std::vector<HMODULE> modules(1024);
  DWORD needed = 0;
  if (!EnumProcessModules(GetCurrentProcess(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                          &needed))
    return false;
  // needed covers all modules, even those beyond the 1024 places, so the smaller number is the
  // count of handles filled in.
  modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
  for (HMODULE module : modules)
    if (_stricmp(FolderOf(module).c_str(), folder.c_str()) == 0) PatchModule(module);
  return true;
}

void SetLimit(std::size_t bytes) { g_limit = bytes; }

// The limit stays in force; only the two figures start again.
void Reset() {
  g_largest = 0;
  g_refused = 0;
}

std::size_t Largest() { return g_largest.load(); }
std::size_t Refused() { return g_refused.load(); }

}  // namespace QxAllocationWatch
