// The file table: names for new keys, the shared counter, backup names, and entries that are refused.
#include <gtest/gtest.h>

#include "recognition/store/file_name_table.h"
#include "recognition/store/tests/store_fixture.h"

namespace {

class FileNameTableTest : public StoreFolderTest {
 protected:
  CQxFileName Ini() const { return CQxFileName(Path("pfiles.ini")); }
  CQxFileName Data() const { return CQxFileName(m_folder); }
  static CQxKey Key(std::initializer_list<const char*> strings) {
    CQxKey key;
    for (const char* s : strings) key.Append(CQxString(s));
    return key;
  }
  CQxString IniValue(const char* section, const char* key) const {
    CQxString value;
    CQxIniFile(Ini(), section).Read(key, "<none>", value);
    return value;
  }
};

TEST_F(FileNameTableTest, NewNamesFollowTheSharedCounter) {
  CQxFileNameTable table(Ini(), Data());
  EXPECT_EQ(IniValue("Parameters", "Location"), m_folder);
  unsigned long exists = 7;
  CQxFileName name;
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"u1", "USR"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("USR\\0.USR"));
  EXPECT_EQ(exists, 0u);
  EXPECT_EQ(IniValue("Parameters", "LastName"), CQxString("1"));
  EXPECT_EQ(IniValue("Files", "u1::USR"), Path("USR\\0.USR"));
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"a", "b", "ARF"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("ARF\\1.ARF")) << "the counter is shared by all types";
  // A file already on disk under the next number is skipped.
  ASSERT_TRUE(CQxFileSystemDirectory(Path("ULX")).CreateOnDisk());
  ASSERT_TRUE(QxWriteFileAtomically(Path("ULX\\2.ULX"), "someone else's"));
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"Ctx", "My Lexicon=2", "ULX"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("ULX\\3.ULX"));
  EXPECT_EQ(IniValue("Parameters", "LastName"), CQxString("4"));
  EXPECT_EQ(IniValue("Files", "Ctx::My%20Lexicon%3D2::ULX"), Path("ULX\\3.ULX"));
  // A second table on the same file sees the entries; the answer reports the disk.
  ASSERT_TRUE(QxWriteFileAtomically(Path("USR\\0.USR"), "x"));
  CQxFileNameTable other(Ini(), Data());
  ASSERT_EQ(other.LookUpFileName(&exists, &name, Key({"u1", "USR"})), 1u);
  EXPECT_EQ(exists, 1u);
  // A removed folder is made again for a recorded key about to be written.
  ASSERT_TRUE(CQxFileSystemDirectory(Path("USR")).DeleteFromDisk());
  ASSERT_EQ(other.GetFileName(&exists, &name, Key({"u1", "USR"})), 1u);
  EXPECT_EQ(exists, 0u);
  EXPECT_EQ(name.GetOSString(), Path("USR\\0.USR"));
  EXPECT_TRUE(CQxFileSystemDirectory(Path("USR")).IsOnDisk());
}

TEST_F(FileNameTableTest, LookUpRecordsNothing) {
  CQxFileNameTable table(Ini(), Data());
  unsigned long exists = 7;
  CQxFileName name("C:\\poison");
  EXPECT_EQ(table.LookUpFileName(&exists, &name, Key({"u1", "USR"})), 0u);
  EXPECT_EQ(name.GetOSString(), CQxString("C:\\poison"));
  EXPECT_EQ(IniValue("Files", "u1::USR"), CQxString("<none>"));
  EXPECT_EQ(table.RemoveFileName(Key({"u1", "USR"})), 1u);
}

TEST_F(FileNameTableTest, RefusesKeysAndEntriesThatLeaveTheDataFolder) {
  CQxFileNameTable table(Ini(), Data());
  unsigned long exists = 0;
  CQxFileName name;
  for (const auto& bad : {Key({}), Key({"x", ""}), Key({"x", "..\\.."}), Key({"x", "A/B"}), Key({"x", "ABCDEFGHI"})}) {
    SCOPED_TRACE(bad.Length());
    EXPECT_EQ(table.GetFileName(&exists, &name, bad), 0u);
  }
  // Entries written behind the table's back that point elsewhere read as no entry.
  CQxIniFile files(Ini(), "Files");
  const CQxString kPlanted[] = {"C:\\windows\\win.ini", m_folder + CQxString("..\\outside.USR"),
                                m_folder + CQxString("USR\\..\\..\\outside.USR"), "relative.USR", m_folder,
                                m_folder + CQxString("USR/../x.USR")};
  int n = 0;
  for (const CQxString& planted : kPlanted) {
    SCOPED_TRACE(planted.str());
    std::string key = "p" + std::to_string(n++);
    ASSERT_TRUE(files.Write(CQxString(key + "::USR"), planted));
    EXPECT_EQ(table.LookUpFileName(&exists, &name, Key({key.c_str(), "USR"})), 0u);
  }
}

TEST_F(FileNameTableTest, BackupNamesOnlyForFilesOnDisk) {
  CQxFileNameTable table(Ini(), Data());
  unsigned long exists = 0;
  CQxFileName name, backup("C:\\poison");
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"Anna", "English", "ARF"})), 1u);
  EXPECT_EQ(table.GetBackupFileName(&backup, Key({"Anna", "English", "ARF"})), 0u) << "no file on disk yet";
  EXPECT_EQ(backup.GetOSString(), CQxString("C:\\poison"));
  ASSERT_TRUE(QxWriteFileAtomically(name.GetOSString(), "refs"));
  ASSERT_EQ(table.GetBackupFileName(&backup, Key({"Anna", "English", "ARF"})), 1u);
  EXPECT_EQ(backup.GetOSString(), Path("BACKUP\\ARF\\0.ARF"));
}

}  // namespace
