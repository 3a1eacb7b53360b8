// Finding the engine in the table an outside library fills: by name ignoring case, first match, and
// never reading past the block however the library filled it.
#include "frontend/app/speech_engine_table.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void PutU32(unsigned char* at, unsigned long value) { std::memcpy(at, &value, 4); }

// Entries named as given, engine i with identifier 100 + i, under the given count.
std::vector<unsigned char> Table(unsigned long count, const std::vector<std::string>& names) {
  std::vector<unsigned char> table(kQxTtsTableSize, 0);
  PutU32(&table[kQxTtsCountOffset], count);
  for (size_t i = 0; i < names.size() && i < kQxTtsMaxEngines; ++i) {
    unsigned char* entry = &table[kQxTtsEntriesOffset + i * kQxTtsEntrySize];
    PutU32(entry + kQxTtsIdOffset, static_cast<unsigned long>(100 + i));
    std::memcpy(entry + kQxTtsNameOffset, names[i].c_str(), names[i].size() + 1);
  }
  return table;
}

TEST(SpeechEngineTableTest, FindsTheFirstEngineOfTheNameIgnoringCase) {
  const struct {
    const char* name;
    unsigned long count;
    std::vector<std::string> names;
    bool found;
    unsigned long id;
  } kCases[] = {
      {"only engine", 1, {"American English"}, true, 100},
      {"other case, second entry", 2, {"German", "AMERICAN english"}, true, 101},
      {"first of two", 3, {"French", "American English", "american english"}, true, 101},
      {"beyond the count", 1, {"German", "American English"}, false, 0},
      {"a longer name", 1, {"American English (2)"}, false, 0},
      {"empty table", 0, {}, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto table = Table(c.count, c.names);
    unsigned long id = 0xdeadbeef;
    EXPECT_EQ(QxFindSpeechEngine(table.data(), "American English", &id), c.found);
    EXPECT_EQ(id, c.found ? c.id : 0xdeadbeef);
  }
}

// The table ends where readable memory ends: a count beyond the block, or a last name without its
// terminator, must not make the reader step over the edge.
TEST(SpeechEngineTableTest, ReadsOnlyTheEntriesAndNamesThatFitInTheBlock) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  auto* pages = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
  unsigned char* table = pages + page - kQxTtsTableSize;

  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("Voice " + std::to_string(i));
  names[20] = "american ENGLISH";
  auto filled = Table(30, names);
  // The last entry's name runs to the end of the block without a terminator.
  std::memset(&filled[kQxTtsEntriesOffset + (kQxTtsMaxEngines - 1) * kQxTtsEntrySize + kQxTtsNameOffset], 'A',
              kQxTtsTableSize - (kQxTtsEntriesOffset + (kQxTtsMaxEngines - 1) * kQxTtsEntrySize + kQxTtsNameOffset));
  std::memcpy(table, filled.data(), kQxTtsTableSize);
  unsigned long id = 0;
  EXPECT_TRUE(QxFindSpeechEngine(table, "American English", &id));
  EXPECT_EQ(id, 120u);
  EXPECT_FALSE(QxFindSpeechEngine(table, "British English", &id)) << "all 25 entries read, nothing past them";

  VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
