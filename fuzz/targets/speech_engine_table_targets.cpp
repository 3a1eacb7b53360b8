// The speaker's reader of the engine table a text-to-speech library fills. The table lies at the end of
// readable memory, so reading past the block traps.
#include <windows.h>

#include <cstring>

#include "frontend/app/speech_engine_table.h"
#include "fuzz/fuzz_target.h"

namespace {

void PutU32(unsigned char* at, unsigned long value) { std::memcpy(at, &value, 4); }

std::string Table(unsigned long count, unsigned long named) {
  std::string table(kQxTtsTableSize, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(table.data());
  PutU32(bytes + kQxTtsCountOffset, count);
  for (unsigned long i = 0; i < named && i < kQxTtsMaxEngines; ++i) {
    unsigned char* entry = bytes + kQxTtsEntriesOffset + i * kQxTtsEntrySize;
    PutU32(entry + kQxTtsIdOffset, i + 1);
    const char* name = i + 1 == named ? "American English" : "Voice";
    std::memcpy(entry + kQxTtsNameOffset, name, std::strlen(name) + 1);
  }
  return table;
}

std::vector<std::string> EngineTableSeeds() { return {Table(1, 1), Table(30, 25)}; }

// The last kQxTtsTableSize bytes of a page followed by one that cannot be read.
unsigned char* GuardedTable() {
  static unsigned char* table = [] {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    auto* pages = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, 2 * system.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    VirtualProtect(pages + system.dwPageSize, system.dwPageSize, PAGE_NOACCESS, &old);
    return pages + system.dwPageSize - kQxTtsTableSize;
  }();
  return table;
}

QxFuzzResult FindEngine(std::istream& in) {
  unsigned char* table = GuardedTable();
  std::memset(table, 0, kQxTtsTableSize);
  in.read(reinterpret_cast<char*>(table), kQxTtsTableSize);
  unsigned long id = 0;
  QxFindSpeechEngine(table, "American English", &id);
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(speech_engine_table, "frontend/speech-engine-table", EngineTableSeeds, FindEngine);
