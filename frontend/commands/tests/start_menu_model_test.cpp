/*
 * Checks how a chain of menu positions is turned into the names of a Start menu popup, and where
 * the folders behind it come from. The model tests build a small folder tree, hand its paths to
 * the model through a replaceable sources object and compare names in display order. The sorting
 * test works on the item list directly. The registry tests fill a private key and read it through
 * the shell's sources, and the last test reads the real shell folders without changing them. Item
 * lists are emptied with DeleteStartMenuItems before they go out of scope.
 */
#include "frontend/commands/start_menu_model.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

using Names = std::vector<std::string>;

// Keeps order and duplicates, since both are part of what the tests compare.
Names ToNames(const CQxChunkValueList<CQxString>& list) {
  Names names;
  for (unsigned long i = 0; i < list.Length(); ++i) names.push_back(list[static_cast<long>(i)].str());
  return names;
}

// Sources that name the fixture's folders.
class FixedSources : public CQxStartMenuSources {
 public:
  // Plain public members, so that a test can break a single folder in a copy and leave the others
  // as they are.
  CQxString start_menu, common_start_menu, programs, common_programs, recent;
  std::vector<std::string> find_texts;

  CQxString GetStartMenuFolder() const override { return start_menu; }
  CQxString GetCommonStartMenuFolder() const override { return common_start_menu; }
  CQxString GetProgramsFolder() const override { return programs; }
  CQxString GetCommonProgramsFolder() const override { return common_programs; }
  CQxString GetRecentFolder() const override { return recent; }
  void GetFindExtensionClassTexts(CQxChunkValueList<CQxString>* texts) const override {
    // Position -1 appends, so the texts reach the model in the order the test lists them.
    for (const std::string& text : find_texts) texts->Insert(CQxString(text), -1);
  }
};

// These come last in the top level, so their positions depend on the entries before them: with the
// six entries of the test tree, "Programs" is at 6 and "Shut Down" at 12.
const Names kBuiltIns = {"Programs", "Documents", "Settings", "Find", "Help", "Run", "Shut Down"};

// The first list is taken by value and extended, so the callers' constants stay unchanged.
Names Concat(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A Start menu tree: folders end in "\", everything else is an empty file.
constexpr const char* kTree[] = {
    "User\\",          "User\\Accessories\\",          "User\\Accessories\\Calculator.lnk",
    "User\\Empty\\",   "User\\Programs\\",             "User\\Programs\\Accessories\\",
    "User\\Programs\\Accessories\\Notepad.lnk",         "User\\Programs\\Games\\",
    "User\\Programs\\Setup.lnk",                        "User\\Programs\\Hidden\\",
    "User\\Programs\\Hidden\\Secret.lnk",                "User\\Word.lnk",
    "User\\alpha.lnk", "Common\\",                      "Common\\programs\\",
    "Common\\programs\\Accessories\\",                  "Common\\programs\\Accessories\\WordPad.lnk",
    "Common\\programs\\Admin.lnk",                      "Common\\Tools\\",
    "Common\\Tools\\Cleanup.lnk",                       "Common\\Office.lnk",
    "Recent\\",        "Recent\\letter.txt.lnk",        "Recent\\Budget.xls.lnk",
};

class StartMenuModelTest : public QxScratchFolderTest {
 protected:
  StartMenuModelTest() : QxScratchFolderTest("smm") {}

  void SetUp() override {
    QxScratchFolderTest::SetUp();
    // CreateDirectoryA makes one level only, so kTree has to name each folder before anything
    // inside it.
    for (const char* entry : kTree) {
      std::string path = Path(entry).str();
      if (path.back() == '\\') {
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path << " error " << GetLastError();
      } else {
        // The file stays empty: the expected names come from file names alone.
        std::ofstream file(path);
        ASSERT_TRUE(file.good()) << path;
      }
    }
    // Wine gives a hidden folder's "." entry, the first of its search, the hidden attribute.
    ASSERT_TRUE(SetFileAttributesA(Path("User\\Programs\\Hidden").GetText(),
                                   FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
    // Set only after the tree exists; the paths refer to this test's own scratch folder.
    m_sources.start_menu = Path("User");
    m_sources.common_start_menu = Path("Common");
    m_sources.programs = Path("User\\Programs");
    m_sources.common_programs = Path("Common\\programs");
    m_sources.recent = Path("Recent");
    // The class id in front is eight characters long and is cut off by length. "{0F1E2D}Web
    // Search" gives "Web Search" and "{0F1E2D}X" gives "X", while "Short" and the bare "{0F1E2D}"
    // have nothing after the eighth character and are left out.
    m_sources.find_texts = {"{0F1E2D}Web Search", "Short", "{0F1E2D}", "{0F1E2D}X"};
  }

  FixedSources m_sources;
};

TEST_F(StartMenuModelTest, ChainOfPositionsGivesThePopupsNamesInDisplayOrder) {
  // User folders sorted, then user files, then the common entries (without the Programs folder, whose
  // name is matched without case), then the built-in items.
  const Names top = Concat({"Accessories", "Empty", "alpha", "Word", "Tools", "Office"}, kBuiltIns);
  // User and common entries are joined without merging, so "Accessories" stands at 0 for the
  // user's folder and at 4 for the common one, and each position opens its own folder. The folder
  // with the hidden attribute is listed too.
  const Names programs = {"Accessories", "Games", "Hidden", "Setup", "Accessories", "Admin"};
  const struct {
    const char* label;
    // One position for each level, counted from 0 in display order. {6, 4} takes "Programs" at 6
    // of the top level, then the second "Accessories" at 4 of that popup, which holds WordPad.
    std::vector<long> chain;
    // 1 means that the chain leads to a popup, even an empty one; 0 means that there is no popup,
    // as with a shortcut or a position out of range.
    int result;
    Names names;
  } kCases[] = {
      {"no positions: the top level", {}, 1, top},
      {"a user folder", {0}, 1, {"Calculator"}},
      {"an empty folder", {1}, 1, {}},
      {"a common folder", {4}, 1, {"Cleanup"}},
      {"a shortcut has no submenu", {3}, 0, {}},
      {"a chain into a file", {0, 0}, 0, {}},
      {"Programs: the user's entries, then the common ones unmerged", {6}, 1, programs},
      {"the user's Accessories", {6, 0}, 1, {"Notepad"}},
      {"the common Accessories", {6, 4}, 1, {"WordPad"}},
      {"a folder whose first entry is hidden", {6, 2}, 1, {}},
      {"an empty Programs folder", {6, 1}, 1, {}},
      {"past the end of an empty folder", {6, 1, 0}, 0, {}},
      {"Documents: the Recent folder, extensions cut", {7}, 1, {"Budget", "letter"}},
      {"Settings ignores further positions", {8, 4, 1}, 1, {"Control Panel", "Printers", "TaskBar"}},
      {"Find: fixed items and the extensions' names", {9}, 1, {"Files and Folders", "Computer", "Web Search", "X"}},
      {"Help has no submenu", {10}, 0, {}},
      {"past the end of the top level", {13}, 0, {}},
      {"a negative position", {-1}, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    CQxChunkValueList<CQxString> names;
    // Names are appended behind what the list holds, and a failed call adds none, so this entry
    // must come first in each result and be alone when a chain fails.
    names.Insert(CQxString("poison"), -1);
    // An empty chain is passed as a null pointer with depth 0, since data() of an empty vector
    // need not be null.
    int result = GetStartMenuItemNames(m_sources, c.chain.empty() ? nullptr : c.chain.data(),
                                       static_cast<unsigned long>(c.chain.size()), &names);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ToNames(names), Concat({"poison"}, c.names));
  }
  CQxChunkValueList<CQxString> names;
  // With depth 0 the array's position must not be used: taken as a chain, {0} would give
  // "Calculator" and not the top level.
  const long ignored[] = {0};
  EXPECT_EQ(GetStartMenuItemNames(m_sources, ignored, 0, &names), 1);
  EXPECT_EQ(ToNames(names), top) << "depth 0 reads the top level";
}

// The user's Start Menu decides whether there is a top level: without it even the built-in items
// are gone, though the call still answers 1. Without a common folder only that folder's own
// entries are left out.
TEST_F(StartMenuModelTest, UnreadableFoldersLeaveTheirEntriesOut) {
  const struct {
    const char* label;
    // A pointer to member picks the one folder that each case makes unreadable.
    CQxString FixedSources::*folder;
    std::vector<long> chain;
    int result;
    Names names;
  } kCases[] = {
      {"no user Start Menu: an empty top level", &FixedSources::start_menu, {}, 1, {}},
      {"no user Start Menu: nothing to descend into", &FixedSources::start_menu, {0}, 0, {}},
      {"no common Start Menu", &FixedSources::common_start_menu, {}, 1,
       Concat({"Accessories", "Empty", "alpha", "Word"}, kBuiltIns)},
      {"no common Programs", &FixedSources::common_programs, {6}, 1, {"Accessories", "Games", "Hidden", "Setup"}},
      {"no Recent folder", &FixedSources::recent, {7}, 0, {}},
  };
  for (const auto& c : kCases) {
    // A folder may be unknown, given as an empty path, or known but absent from the disk; both
    // must give the same result.
    for (const CQxString& missing : {CQxString(), Path("Missing")}) {
      SCOPED_TRACE(std::string(c.label) + " as \"" + missing.str() + "\"");
      // Works on a copy, so the next round starts with all folders readable again.
      FixedSources sources = m_sources;
      sources.*c.folder = missing;
      CQxChunkValueList<CQxString> names;
      EXPECT_EQ(GetStartMenuItemNames(sources, c.chain.empty() ? nullptr : c.chain.data(),
                                      static_cast<unsigned long>(c.chain.size()), &names),
                c.result);
      EXPECT_EQ(ToNames(names), c.names);
    }
  }
}

// A name is cut at its first dot unless that dot is the first character: "a.b.c" becomes "a",
// "Read me.first.lnk" becomes "Read me" and ".profile" stays whole. "." and ".." are dropped, so
// ten arrivals leave eight items.
TEST(StartMenuItemSorting, NamesAreCleanedAndSortedWithoutCase) {
  // Arrivals as (name, path); equal names keep their order of arrival.
  const std::pair<const char*, const char*> kArrivals[] = {
      {"beta", "1"},   {"a.b.c", "2"}, {".profile", "3"}, {"Alpha", "4"}, {".", "5"},
      {"..", "6"},     {"end.", "7"},  {"BETA", "8"},     {"alpha", "9"}, {"Read me.first.lnk", "10"},
  };
  const std::pair<const char*, const char*> kWant[] = {
      {".profile", "3"}, {"a", "2"},    {"Alpha", "4"}, {"alpha", "9"},
      {"beta", "1"},     {"BETA", "8"}, {"end", "7"},   {"Read me", "10"},
  };
  CQxStartMenuItemList list;
  for (const auto& [name, path] : kArrivals) AddStartMenuItemSorted(&list, name, path);
  // Stops the test when the count is wrong, because the loop below uses the index for kWant as
  // well.
  ASSERT_EQ(list.Length(), std::size(kWant));
  for (unsigned long i = 0; i < list.Length(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.Get(i)->Name.str(), kWant[i].first);
    // The path tells apart names that differ only in case: "beta" arrived before "BETA" and has to
    // stay before it.
    EXPECT_EQ(list.Get(i)->Path.str(), kWant[i].second);
  }
  // The removal ignores case too. It takes "Alpha" with path 4 from index 2, and "alpha" with path
  // 9 moves up into its place.
  RemoveStartMenuItemByName(&list, "ALPHA");
  ASSERT_EQ(list.Length(), std::size(kWant) - 1);
  EXPECT_EQ(list.Get(2)->Path.str(), "9") << "only the first equal name is removed";
  // A name that is not in the list changes nothing.
  RemoveStartMenuItemByName(&list, "gamma");
  EXPECT_EQ(list.Length(), std::size(kWant) - 1);
  DeleteStartMenuItems(&list);
  EXPECT_EQ(list.Length(), 0u);
}

// The shell's sources over a private key that stands for all three roots.
class ShellStartMenuSourcesTest : public QxRegistryRootTest {
 protected:
  ShellStartMenuSourcesTest() : QxRegistryRootTest("smm") {}

  void SetUp() override {
    QxRegistryRootTest::SetUp();
    // The key is created under the test root in HKEY_CURRENT_USER; its handle then serves as each
    // of the three roots that the sources take.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, CQxRegistryKey::GetRootPath().GetText(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &m_root, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped early, hence the null check. The handle is closed
    // before the base class does its own clean-up.
    if (m_root != nullptr) RegCloseKey(m_root);
    QxRegistryRootTest::TearDown();
  }

  // Creates the key if needed and writes exactly size bytes, which lets a test store a string
  // without its terminator. A null name sets the key's default value.
  void Set(const std::string& key, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExA(m_root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(opened, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(opened);
  }
  void SetText(const std::string& key, const char* name, const std::string& text) {
    // The size of a REG_SZ value includes the terminating zero, hence the one added.
    Set(key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }

  HKEY m_root = nullptr;
};

TEST_F(ShellStartMenuSourcesTest, TakesTerminatedStringValuesOnly) {
  const std::string folders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  // No byte of the number is zero, so a reader that ignored the value's type would return some
  // text where an empty string is wanted.
  const DWORD number = 0x41414141;
  SetText(folders, "Start Menu", "C:\\Menu");
  // The five bytes are just the characters of "C:\Pr"; the reader has to end the string itself.
  Set(folders, "Programs", REG_SZ, "C:\\Pr", 5);  // stored without its terminator
  Set(folders, "Recent", REG_DWORD, &number, sizeof(number));
  // 259 characters and the terminator just fill MAX_PATH, which is 260. One character more does
  // not fit, and such a value is given as empty, not cut short.
  SetText(folders, "Common Start Menu", std::string(259, 'c'));
  SetText(folders, "Common Programs", std::string(260, 'p'));

  CQxShellStartMenuSources sources(m_root, m_root, m_root);
  const struct {
    const char* label;
    CQxString got;
    std::string want;
  } kCases[] = {
      {"a string", sources.GetStartMenuFolder(), "C:\\Menu"},
      {"a string without terminator", sources.GetProgramsFolder(), "C:\\Pr"},
      {"a number", sources.GetRecentFolder(), ""},
      {"259 characters", sources.GetCommonStartMenuFolder(), std::string(259, 'c')},
      {"260 characters", sources.GetCommonProgramsFolder(), ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.got.str(), c.want);
  }
  // The second root is the one that the common folders are read from, so a null there leaves the
  // common Start Menu empty.
  EXPECT_EQ(CQxShellStartMenuSources(m_root, nullptr, m_root).GetCommonStartMenuFolder().str(), "")
      << "a root that cannot be opened";
}

TEST_F(ShellStartMenuSourcesTest, FindExtensionsNameTheirClassesTexts) {
  // Each subkey here names a class in its default value, and the default value of that class under
  // CLSID is the text wanted.
  const std::string extensions = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FindExtensions\\Static";
  SetText(extensions + "\\A", nullptr, "{A}");
  SetText("CLSID\\{A}", nullptr, "{A-----}People");
  // B names a class that has no key, and C has only a named value and no default. Both are passed
  // over without ending the search, since D after them is still found.
  SetText(extensions + "\\B", nullptr, "{Missing}");
  SetText(extensions + "\\C", "NotDefault", "{A}");
  SetText(extensions + "\\D", nullptr, "{D}");
  SetText("CLSID\\{D}", nullptr, "{D}");
  CQxChunkValueList<CQxString> texts;
  CQxShellStartMenuSources(m_root, m_root, m_root).GetFindExtensionClassTexts(&texts);
  // The sources hand out the texts uncut, so "{D}" is still among them; AddFindExtensions is what
  // drops it.
  EXPECT_EQ(ToNames(texts), Names({"{A-----}People", "{D}"}));

  CQxStartMenuItemList items;
  AddFindExtensions(CQxShellStartMenuSources(m_root, m_root, m_root), &items);
  ASSERT_EQ(items.Length(), 1u) << "a text of eight characters or fewer names nothing";
  EXPECT_EQ(items.Get(0)->Name.str(), "People");
  // An extension leads to no folder, so its item has an empty path.
  EXPECT_EQ(items.Get(0)->Path.str(), "");
  DeleteStartMenuItems(&items);
}

// Read only: the prefix's own shell folders, as the shell itself reports them.
TEST(ShellStartMenuSources, ReadsThePrefixsShellFolders) {
  CQxShellStartMenuSources sources;
  const struct {
    const char* label;
    int csidl;
    CQxString got;
  } kCases[] = {
      {"Start Menu", CSIDL_STARTMENU, sources.GetStartMenuFolder()},
      {"Common Start Menu", CSIDL_COMMON_STARTMENU, sources.GetCommonStartMenuFolder()},
      {"Programs", CSIDL_PROGRAMS, sources.GetProgramsFolder()},
      {"Common Programs", CSIDL_COMMON_PROGRAMS, sources.GetCommonProgramsFolder()},
      {"Recent", CSIDL_RECENT, sources.GetRecentFolder()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // A failed call that left the buffer alone would show as "poison" in the comparison.
    char want[MAX_PATH] = "poison";
    ASSERT_EQ(SHGetFolderPathA(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, want), S_OK);
    // Compared without case, because Windows paths that differ only in case name the same folder.
    EXPECT_EQ(lstrcmpiA(c.got.GetText(), want), 0) << "got " << c.got.str() << ", want " << want;
  }
  CQxChunkValueList<CQxString> names;
  // The overload without a sources argument, called with a null chain and depth 0 for the top
  // level.
  ASSERT_EQ(GetStartMenuItemNames(nullptr, 0, &names), 1);
  Names got = ToNames(names);
  ASSERT_GE(got.size(), kBuiltIns.size());
  // What comes before the built-in items depends on the machine, so only the tail is compared. The
  // size check above keeps the iterator from going before the start.
  EXPECT_EQ(Names(got.end() - static_cast<long>(kBuiltIns.size()), got.end()), kBuiltIns);
}

}  // namespace
