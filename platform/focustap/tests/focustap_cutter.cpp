// A program that cuts the front-end off from the hook as any program could, through the focustap.dll of
// its own folder, and ends (exit code 0 once done, 2 on a bad use, 3 when the library or its shared
// section is not there):
//   focustap_cutter load            loads the library and leaves it, cutting nothing
//   focustap_cutter clear           calls ClearHHook
//   focustap_cutter comm <window>   calls SetCommWindow with the window (hexadecimal)
//   focustap_cutter overwrite       writes 0xA5 over the library's shared section
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/focustap.h"

namespace {

// The library's shared section in this process, by its name in the section table; null when absent.
unsigned char* SharedSection(HMODULE module, std::size_t* size) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    if (std::strncmp(reinterpret_cast<const char*>(section->Name), ".qxtap", IMAGE_SIZEOF_SHORT_NAME) != 0) continue;
    *size = section->Misc.VirtualSize;
    return base + section->VirtualAddress;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string library(path);
  library = library.substr(0, library.find_last_of('\\') + 1) + kQxFocustapLibrary;
  const HMODULE module = LoadLibraryA(library.c_str());
  if (module == nullptr) return 3;
  const std::string mode = argv[1];
  if (mode == "clear") {
    reinterpret_cast<decltype(&ClearHHook)>(reinterpret_cast<void*>(GetProcAddress(module, "ClearHHook")))();
  } else if (mode == "comm" && argc > 2) {
    const auto window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(argv[2], nullptr, 16)));
    reinterpret_cast<decltype(&SetCommWindow)>(reinterpret_cast<void*>(GetProcAddress(module, "SetCommWindow")))(window);
  } else if (mode == "overwrite") {
    std::size_t size = 0;
    unsigned char* section = SharedSection(module, &size);
    if (section == nullptr) return 3;
    std::memset(section, 0xA5, size);
  } else if (mode != "load") {
    return 2;
  }
  FreeLibrary(module);
  return 0;
}
