// The program-file cache answers only for the very process it was told of.
#include <gtest/gtest.h>

#include <string>

#include "frontend/commands/process_file_cache.h"

namespace {

// The two times differ only in the low half of the FILETIME, so a comparison of the high half
// alone would take them for equal.
constexpr FILETIME kMonday = {100, 1}, kTuesday = {200, 1};

// Windows hands out process ids again after a process ends, so an id names a process only together
// with its creation time.
TEST(ProcessFileCacheTest, AnswersOnlyForTheSameIdAndCreationTime) {
  CQxProcessFileCache cache;
  cache.Store(40, kMonday, CQxFileName("C:\\Windows\\notepad.exe"));
  cache.Store(44, kMonday, CQxFileName("C:\\Windows\\regedit.exe"));
  const struct {
    const char* name;
    DWORD id;
    FILETIME created;
    const char* want;  // null: not known
  } kCases[] = {
      {"the process told of", 40, kMonday, "C:\\Windows\\notepad.exe"},
      {"another process", 44, kMonday, "C:\\Windows\\regedit.exe"},
      {"a later process with a used id", 40, kTuesday, nullptr},
      {"an unknown id", 48, kMonday, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The out parameter starts with a recognizable name, because a failed Find must leave it
    // unchanged.
    CQxFileName file("C:\\untouched.txt");
    EXPECT_EQ(cache.Find(c.id, c.created, &file), c.want != nullptr);
    EXPECT_EQ(file.GetOSString().str(), c.want != nullptr ? c.want : "C:\\untouched.txt");
  }
}

TEST(ProcessFileCacheTest, ALaterProcessReplacesTheEarlierOneAndTheOldestGoes) {
  CQxProcessFileCache cache;
  cache.Store(40, kMonday, CQxFileName("C:\\old.exe"));
  // The same id with another creation time takes the place of the first entry, so the lookup with
  // kMonday fails from here on.
  cache.Store(40, kTuesday, CQxFileName("C:\\new.exe"));
  CQxFileName file;
  EXPECT_FALSE(cache.Find(40, kMonday, &file));
  ASSERT_TRUE(cache.Find(40, kTuesday, &file));
  EXPECT_EQ(file.GetOSString().str(), "C:\\new.exe");
  // kSize further processes fill the cache and push out the entry for id 40. Should the loop
  // itself reach id 40, it stores it with kMonday, so the lookup with kTuesday still has to fail.
  for (DWORD id = 1; id <= CQxProcessFileCache::kSize; ++id)
    cache.Store(id, kMonday, CQxFileName(("C:\\p" + std::to_string(id) + ".exe").c_str()));
  EXPECT_FALSE(cache.Find(40, kTuesday, &file)) << "the oldest entry stayed";
  // The last id stored must be there, which shows that the new entries went in and the old one was
  // not merely lost.
  EXPECT_TRUE(cache.Find(CQxProcessFileCache::kSize, kMonday, &file));
}

}  // namespace
