// Test program for the server-manager tests, copied by them under names of their own. Only system
// libraries (linked statically), so a copy runs from any folder.
//   waiting_program wait <name>            sets event "<name>.ready", then waits for "<name>.quit"
//   waiting_program cleanup-broker <dll>   loads the server-manager library by path, calls CleanupBroker
// Exit codes: 0 done, 2 no quit within a minute, 3 bad arguments or library.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

constexpr DWORD kLongestWaitMs = 60000;

int WaitForQuit(const char* name) {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (std::string(name) + ".ready").c_str());
  HANDLE quit = CreateEventA(nullptr, TRUE, FALSE, (std::string(name) + ".quit").c_str());
  if (!ready || !quit) return 3;
  SetEvent(ready);
  return WaitForSingleObject(quit, kLongestWaitMs) == WAIT_OBJECT_0 ? 0 : 2;
}

int CleanupBroker(const char* library_path) {
  // The library's own dependencies come from its folder.
  HMODULE library = LoadLibraryExA(library_path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) return 3;
  auto cleanup = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "CleanupBroker")));
  if (!cleanup) return 3;
  cleanup();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "wait") == 0) return WaitForQuit(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "cleanup-broker") == 0) return CleanupBroker(argv[2]);
  return 3;
}
