// The guards of the setup's far-reaching writes: which folders a recursive delete may be handed, which
// registry roots may lose their per-user tree, and the registry-root file that is written only once.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "setup/setup_guards.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

TEST(SetupGuardsTest, DeletableFolders) {
  // Deletable is a full path with a drive and at least one named folder below its root, with
  // either kind of slash. Refused are roots, relative and network paths, wildcards, empty parts
  // and dots: "C:\NW\..\" would resolve to the root of the drive, and "C:data" depends on the
  // current folder of that drive.
  const struct {
    const char* folder;
    bool deletable;
  } kCases[] = {
      {"C:\\NW\\DATA", true},   {"C:\\NW\\DATA\\", true},  {"d:\\x", true},           {"C:/NW/DATA", true},
      {"", false},              {"\\", false},             {"C:", false},             {"C:\\", false},
      {"C:/", false},           {"relative\\data", false}, {"\\data", false},         {"C:\\NW\\..\\", false},
      {"C:\\NW\\.\\DATA", false}, {"C:\\NW\\\\DATA", false}, {"\\\\server\\share\\data", false},
      {"C:\\NW\\*", false},     {"C:\\NW\\a?", false},     {"C:data", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(QxIsDeletableFolder(c.folder), c.deletable);
  }
}

class SetupFoldersTest : public QxScratchFolderTest {
 protected:
  SetupFoldersTest() : QxScratchFolderTest("sgd") {}
};

TEST_F(SetupFoldersTest, OldFolderIsDeletedWithItsContentsOnlyWhenDeletable) {
  ASSERT_TRUE(CQxFileSystemDirectory(Path("old\\ANY")).CreateOnDisk());
  // Without this file table the folder would not count as old data, and the deletion expected
  // below would be refused.
  ASSERT_TRUE(QxWriteFileAtomically(Path("old\\pfiles.ini"), "[Files]"));
  ASSERT_TRUE(QxWriteFileAtomically(Path("old\\ANY\\1"), "data"));
  // This path leads to "old" as well, but it is refused for its "..". The same folder named
  // plainly, with a trailing backslash, is deleted below.
  EXPECT_FALSE(QxDeleteOldFolder(Path("old\\ANY\\..")));
  EXPECT_TRUE(OnDisk(Path("old\\ANY\\1")));
  EXPECT_TRUE(QxDeleteOldFolder(Path("old\\")));
  EXPECT_FALSE(CQxFileSystemDirectory(Path("old")).IsOnDisk());
}

// Only a folder that holds the system's data, and nothing else, is the old data: a folder the user
// typed or browsed to (its last existing parent) may hold anything.
TEST_F(SetupFoldersTest, OnlyAFolderOfTheSystemsDataAndNothingElseIsDeleted) {
  // One strange file or folder is enough to keep everything, and so is a missing pfiles.ini. An
  // empty folder may go, since nothing is lost with it.
  const struct {
    const char* name;
    std::vector<const char*> files;  // relative to the folder; a name ending in a backslash is a folder
    bool deleted;
  } kCases[] = {
      {"the store", {"pfiles.ini", "ANY\\", "ANY\\1.ANY", "BACKUP\\", "LOG\\", "LOG\\Speaker.LOG", "Speaker.lck"}, true},
      {"empty", {}, true},
      {"the store and a letter", {"pfiles.ini", "ANY\\", "letter.doc"}, false},
      {"the store and a folder of the user", {"pfiles.ini", "My Letters\\"}, false},
      {"no file table", {"ANY\\", "ANY\\1.ANY", "2019\\"}, false},
      {"a user's documents", {"letter.doc"}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CQxString folder = Path("case");
    ASSERT_TRUE(CQxFileSystemDirectory(folder).CreateOnDisk());
    // The entries are made in the order listed, so a folder has to stand before the files in it:
    // "ANY\" before "ANY\1.ANY".
    for (const std::string file : c.files) {
      const CQxString path = folder + CQxString(("\\" + file).c_str());
      if (file.back() == '\\')
        ASSERT_TRUE(CQxFileSystemDirectory(path).CreateOnDisk());
      else
        ASSERT_TRUE(QxWriteFileAtomically(path, "data"));
    }
    // Asked before the deletion, which removes the folder it looks at. Both calls must give the
    // same answer.
    EXPECT_EQ(QxHoldsOnlySystemData(folder), c.deleted);
    EXPECT_EQ(QxDeleteOldFolder(folder), c.deleted);
    EXPECT_EQ(CQxFileSystemDirectory(folder).IsOnDisk(), !c.deleted);
    // All cases use the same folder, and a refused one is still there. Left in place, the
    // pfiles.ini of one case would turn up in the case "no file table".
    CQxFileSystemDirectory(folder).DeleteFromDisk();
  }
}

TEST(SetupGuardsTest, DeletableRegistryRoots) {
  // A root may lose its tree when it starts with SOFTWARE, in upper or lower case, and at least
  // two non-empty parts follow. "SOFTWARE\Vandrel" has one part too few; in "SOFTWARE\\b" and
  // "SOFTWARE\a\" a part is empty.
  const struct {
    const char* root;
    bool deletable;
  } kCases[] = {
      {"SOFTWARE\\Vandrel\\Mervalo", true}, {"SOFTWARE\\Vandrel Speech\\Quillora\\98.00", true},
      {"software\\a\\b", true},             {"", false},
      {"SOFTWARE", false},                  {"SOFTWARE\\Vandrel", false},
      {"Vandrel\\a\\b", false},             {"SOFTWARE\\\\b", false},
      {"SOFTWARE\\a\\", false},             {"\\SOFTWARE\\a\\b", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.root);
    EXPECT_EQ(QxIsDeletableRegistryRoot(c.root), c.deletable);
  }
}

class UserSettingsTest : public QxRegistryRootTest {
 protected:
  UserSettingsTest() : QxRegistryRootTest("setup-user") {}
  // Opens the key for reading and never creates it. Any failure to open it counts as missing.
  static bool UserKeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
};

TEST_F(UserSettingsTest, TheRootsPerUserTreeGoesAndItsSiblingsStay) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), setup;
  ASSERT_TRUE(root.OpenSubKey("Inaugra", setup, 1));
  ASSERT_TRUE(setup.SetValue("DataDestination", "C:\\NW\\DATA"));
  // The name starts with the whole path of the root, so a deletion that went by the beginning of
  // the name would take this key too.
  const std::string sibling = RootPath().str() + "-sibling";
  { CQxRegistryKey made(CQxString(sibling), CQxRegistryKey::KEY_TYPE_USER); }
  ASSERT_TRUE(UserKeyExists(sibling));

  EXPECT_TRUE(QxDeleteUserSettings());
  EXPECT_FALSE(UserKeyExists(RootPath().str()));
  EXPECT_TRUE(UserKeyExists(sibling));
  // The sibling lies beside the fixture's root, not below it, so the test removes it itself.
  RegDeleteTreeA(HKEY_CURRENT_USER, sibling.c_str());
}

TEST_F(UserSettingsTest, AShortRootIsRefusedAndKept) {
  for (const char* refused : {"SOFTWARE", "SOFTWARE\\Vandrel"}) {
    SCOPED_TRACE(refused);
    // These are real keys of the current user, not private ones: only the refusal keeps them. The
    // last check needs both to exist beforehand.
    CQxRegistryKey::SetRootOverride(refused);
    EXPECT_FALSE(QxDeleteUserSettings());
    // Put back before the next round, so that the short root is in force for the one call under
    // test.
    CQxRegistryKey::SetRootOverride(RootPath());
    EXPECT_TRUE(UserKeyExists(refused));
  }
}

class RegistryRootFileTest : public QxScratchFolderTest {
 protected:
  RegistryRootFileTest() : QxScratchFolderTest("srf") {}
  void SetUp() override {
    QxScratchFolderTest::SetUp();
    m_registry.emplace("setup-rootfile");
  }
  void TearDown() override {
    m_registry.reset();
    QxScratchFolderTest::TearDown();
  }
  // Optional so that its lifetime can be set by hand: made after the scratch folder in SetUp() and
  // released before it in TearDown().
  std::optional<QxPrivateRegistryRoot> m_registry;
};

TEST_F(RegistryRootFileTest, AnExistingFileIsKeptAndTheRootStays) {
  const std::string before = "[Registry]\r\nRoot=SOFTWARE\\Other\\Root\r\n";
  ASSERT_TRUE(QxWriteFileAtomically(Path("qxrgroot.ini"), before));
  // Keeping an existing file counts as success. Neither the root passed in nor the one named in
  // the file takes effect; the process stays with its private root.
  EXPECT_TRUE(QxWriteRegistryRootFile(Path("qxrgroot.ini"), "SOFTWARE\\Vandrel\\Mervalo"));
  EXPECT_EQ(ReadFile(Path("qxrgroot.ini")), before);
  EXPECT_EQ(CQxRegistryKey::GetRootPath(), m_registry->Path());
}

TEST_F(RegistryRootFileTest, AMissingFileIsWrittenAndItsRootTakesOver) {
  EXPECT_TRUE(QxWriteRegistryRootFile(Path("qxrgroot.ini"), "SOFTWARE\\Vandrel\\Mervalo"));
  EXPECT_EQ(CQxRegistryKey::ReadRootFile(m_folder), "SOFTWARE\\Vandrel\\Mervalo");
  EXPECT_EQ(CQxRegistryKey::GetRootPath(), "SOFTWARE\\Vandrel\\Mervalo");
  // The call under test has switched this process to the root it wrote. The private root is put
  // back so that nothing after this works under the other one.
  CQxRegistryKey::SetRootOverride(m_registry->Path());
}

}  // namespace
