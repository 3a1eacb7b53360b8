#include "frontend/app/message_data_area.h"

#include <windows.h>

#include "platform/focustap.h"

namespace {

void* MappedBlock() {
  auto* base = reinterpret_cast<void*>(kQxMessageDataAreaBase);
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(base, &info, sizeof(info)) != sizeof(info) || info.State != MEM_COMMIT || info.Type != MEM_MAPPED)
    return nullptr;
  return base;
}

}  // namespace

void* QxOpenMessageDataArea(const CQxString& program_folder) {
  // Never freed: the block lives as long as the library stays in the process.
  static void* const block = [&]() -> void* {
    if (LoadLibraryA((program_folder + CQxString(kQxFocustapLibrary)).GetText()) == nullptr) return nullptr;
    return MappedBlock();
  }();
  return block;
}
