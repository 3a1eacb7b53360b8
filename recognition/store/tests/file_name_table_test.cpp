// The file table: names for new keys, the shared counter, backup names, and entries that are refused.
#include <gtest/gtest.h>

#include "recognition/store/file_name_table.h"
#include "recognition/store/testing/store_fixture.h"

namespace {

// Works on the table's real ini file in the fixture's folder, so the tests can check both the
// names handed out and what is written down for them.
class FileNameTableTest : public StoreFolderTest {
 protected:
  CQxFileName Ini() const { return CQxFileName(Path("pfiles.ini")); }
  CQxFileName Data() const { return CQxFileName(m_folder); }
  // The last string of a key is its type, which gives the file's folder and extension; the strings
  // before it only tell keys of one type apart.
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
  // Constructing the table is enough to record its folder; a later table compares this with its
  // own folder to notice that it was copied.
  EXPECT_EQ(IniValue("Parameters", "Location"), m_folder);
  unsigned long exists = 7;
  CQxFileName name;
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"u1", "USR"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("USR\\0.USR"));
  EXPECT_EQ(exists, 0u);
  // LastName is the next number to try, not the last one used: after "0.USR" it is 1.
  EXPECT_EQ(IniValue("Parameters", "LastName"), CQxString("1"));
  EXPECT_EQ(IniValue("Files", "u1::USR"), Path("USR\\0.USR"));
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"a", "b", "ARF"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("ARF\\1.ARF")) << "the counter is shared by all types";
  // A file already on disk under the next number is skipped.
  ASSERT_TRUE(CQxFileSystemDirectory(Path("ULX")).CreateOnDisk());
  ASSERT_TRUE(QxWriteFileAtomically(Path("ULX\\2.ULX"), "someone else's"));
  // The counter stands at 2, but "2.ULX" is on disk, so the name becomes "3.ULX" and the counter
  // moves on to 4.
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"Ctx", "My Lexicon=2", "ULX"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("ULX\\3.ULX"));
  EXPECT_EQ(IniValue("Parameters", "LastName"), CQxString("4"));
  // The strings are joined by "::". Blank and "=" are written as %20 and %3D; a plain "=" would
  // end the key's part of the ini line too early.
  EXPECT_EQ(IniValue("Files", "Ctx::My%20Lexicon%3D2::ULX"), Path("ULX\\3.ULX"));
  // A second table on the same file sees the entries; the answer reports the disk.
  ASSERT_TRUE(QxWriteFileAtomically(Path("USR\\0.USR"), "x"));
  CQxFileNameTable other(Ini(), Data());
  ASSERT_EQ(other.LookUpFileName(&exists, &name, Key({"u1", "USR"})), 1u);
  // No file was there when the name was given out; it has been written since, and exists follows
  // the disk, not the entry.
  EXPECT_EQ(exists, 1u);
  // A removed folder is made again for a recorded key about to be written.
  ASSERT_TRUE(CQxFileSystemDirectory(Path("USR")).DeleteFromDisk());
  // The file went with its folder, so exists is 0 again, but the recorded name is still the one
  // handed out.
  ASSERT_EQ(other.GetFileName(&exists, &name, Key({"u1", "USR"})), 1u);
  EXPECT_EQ(exists, 0u);
  EXPECT_EQ(name.GetOSString(), Path("USR\\0.USR"));
  EXPECT_TRUE(CQxFileSystemDirectory(Path("USR")).IsOnDisk());
}

TEST_F(FileNameTableTest, LookUpHandsOutAFreeNameAndRecordsNothing) {
  CQxFileNameTable table(Ini(), Data());
  unsigned long exists = 7;
  // A value no table would give, so the check shows that the look-up has set the name.
  CQxFileName name("C:\\poison");
  ASSERT_EQ(table.LookUpFileName(&exists, &name, Key({"u1", "USR"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("USR\\0.USR"));
  EXPECT_EQ(exists, 0u);
  EXPECT_TRUE(CQxFileSystemDirectory(Path("USR")).IsOnDisk()) << "the type's folder is made";
  EXPECT_EQ(IniValue("Files", "u1::USR"), CQxString("<none>"));
  // The counter has not moved either, so a name from a look-up is not reserved: the next call may
  // hand out the same number, as "ANY\0" below shows.
  EXPECT_EQ(IniValue("Parameters", "LastName"), CQxString("<none>"));
  // A key without strings takes its names from the folder ANY, without extension.
  ASSERT_EQ(table.LookUpFileName(&exists, &name, Key({})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("ANY\\0"));
  // Removing a key that has no entry counts as success.
  EXPECT_EQ(table.RemoveFileName(Key({"u1", "USR"})), 1u);
}

TEST_F(FileNameTableTest, TemporaryNamesAndRecordedNames) {
  CQxFileNameTable table(Ini(), Data());
  unsigned long exists = 7;
  CQxFileName name;
  ASSERT_EQ(table.GetTemporaryFileName(&exists, &name, "TMP"), 1u);
  EXPECT_EQ(name.GetOSString(), Path("TMP\\0.TMP"));
  EXPECT_EQ(exists, 0u);
  EXPECT_EQ(IniValue("Files", "::TMP"), CQxString("<none>")) << "only the counter keeps a trace";
  ASSERT_EQ(table.GetTemporaryFileName(&exists, &name, "TMP"), 1u);
  // The number moves on although no file "0.TMP" was written, so two temporary names in a row
  // differ even before either is used.
  EXPECT_EQ(name.GetOSString(), Path("TMP\\1.TMP"));
  // The type becomes part of the path, so one that would lead out of the data folder is refused.
  EXPECT_EQ(table.GetTemporaryFileName(&exists, &name, "..\\X"), 0u);

  ASSERT_EQ(table.SetFileName(CQxFileName(Path("ULX\\9.ULX")), Key({"Lex", "ULX"})), 1u);
  EXPECT_EQ(IniValue("Files", "Lex::ULX"), Path("ULX\\9.ULX"));
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"Lex", "ULX"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("ULX\\9.ULX"));
  // The refusal comes before anything is written, so the earlier entry stays in force.
  EXPECT_EQ(table.SetFileName(CQxFileName("C:\\windows\\win.ini"), Key({"Lex", "ULX"})), 0u);
  EXPECT_EQ(IniValue("Files", "Lex::ULX"), Path("ULX\\9.ULX")) << "a file outside the folder is refused";
}

// The protected part of the interface.
class OpenTable : public CQxFileNameTable {
 public:
  using CQxFileNameTable::CQxFileNameTable;
  using CQxFileNameTable::CreateName;
  using CQxFileNameTable::GetKeyAndName;
};

TEST_F(FileNameTableTest, KeyAndNameAndCreateName) {
  OpenTable table(Ini(), Data());
  CQxString value = "poison", text;
  ASSERT_TRUE(table.GetKeyAndName(&value, &text, Key({"My Set", "ADA"})));
  EXPECT_EQ(text, CQxString("My%20Set::ADA"));
  // A key without an entry still answers true, with an empty value; false is for keys that cannot
  // be written at all, such as the type "A/B" below.
  EXPECT_EQ(value, CQxString(""));
  CQxFileName name;
  ASSERT_EQ(table.CreateName(&name, Key({"My Set", "ADA"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("ADA\\0.ADA"));
  ASSERT_TRUE(table.GetKeyAndName(&value, &text, Key({"My Set", "ADA"})));
  // Unlike a look-up, CreateName records the name it has made.
  EXPECT_EQ(value, Path("ADA\\0.ADA"));
  EXPECT_FALSE(table.GetKeyAndName(&value, &text, Key({"x", "A/B"})));
}

TEST_F(FileNameTableTest, EntriesOfTheEarlierLayoutAreReadAndRewritten) {
  // A table written with plain key texts: blanks and tabs as "_", "=" as "-".
  const std::string files = "[Files]\r\nMy_Lexicon-2::ULX=" + Path("ULX\\3.ULX").str() + "\r\nCtx_A::Tab_Set::ULM=" +
                            Path("ULM\\4.ULM").str() + "\r\n";
  ASSERT_TRUE(QxWriteFileAtomically(Ini().GetOSString(), "[Parameters]\r\nLastName=5\r\n" + files));
  CQxFileNameTable table(Ini(), Data());
  // Entries without a KeyTexts value mark a table of the earlier layout. The constructor records
  // "mixed", and keys are then looked for in both spellings.
  EXPECT_EQ(IniValue("Parameters", "KeyTexts"), CQxString("mixed"));
  unsigned long exists = 7;
  CQxFileName name;
  // The escaped text "My%20Lexicon%3D2::ULX" has no entry, so the earlier spelling
  // "My_Lexicon-2::ULX" is tried and found.
  ASSERT_EQ(table.LookUpFileName(&exists, &name, Key({"My Lexicon=2", "ULX"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("ULX\\3.ULX"));
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"Ctx A", "Tab\tSet", "ULM"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("ULM\\4.ULM"));
  // Writing the entry moves it to the escaped text.
  ASSERT_EQ(table.SetFileName(name, Key({"Ctx A", "Tab\tSet", "ULM"})), 1u);
  EXPECT_EQ(IniValue("Files", "Ctx%20A::Tab%09Set::ULM"), Path("ULM\\4.ULM"));
  // The old entry must go when the new one is written, or the same key would be recorded twice.
  EXPECT_EQ(IniValue("Files", "Ctx_A::Tab_Set::ULM"), CQxString("<none>"));
  ASSERT_EQ(table.RemoveFileName(Key({"My Lexicon=2", "ULX"})), 1u);
  // Removal reaches an entry that exists only in the earlier spelling.
  EXPECT_EQ(IniValue("Files", "My_Lexicon-2::ULX"), CQxString("<none>"));
}

// In the earlier layout both keys below would read "My_Lexicon::ULX" and share a file. A table
// that starts out empty uses escaped texts only, so each gets its own.
TEST_F(FileNameTableTest, ATableBegunEscapedKeepsKeysApart) {
  CQxFileNameTable table(Ini(), Data());
  EXPECT_EQ(IniValue("Parameters", "KeyTexts"), CQxString("escaped"));
  unsigned long exists = 0;
  CQxFileName underscore, blank;
  ASSERT_EQ(table.GetFileName(&exists, &underscore, Key({"My_Lexicon", "ULX"})), 1u);
  ASSERT_EQ(table.GetFileName(&exists, &blank, Key({"My Lexicon", "ULX"})), 1u);
  EXPECT_NE(underscore.GetOSString(), blank.GetOSString());
  // This table now has entries, but the recorded "escaped" keeps it from being taken for one of
  // the earlier layout.
  CQxFileNameTable again(Ini(), Data());
  EXPECT_EQ(IniValue("Parameters", "KeyTexts"), CQxString("escaped")) << "recorded once";
}

TEST_F(FileNameTableTest, RefusesKeysAndEntriesThatLeaveTheDataFolder) {
  CQxFileNameTable table(Ini(), Data());
  unsigned long exists = 0;
  CQxFileName name;
  // In turn: no strings, an empty type, a type that climbs out of the folder, one with a slash,
  // and one of nine letters. A look-up accepts the key without strings, but GetFileName, which
  // would record it, does not.
  for (const auto& bad : {Key({}), Key({"x", ""}), Key({"x", "..\\.."}), Key({"x", "A/B"}), Key({"x", "ABCDEFGHI"})}) {
    SCOPED_TRACE(bad.Length());
    EXPECT_EQ(table.GetFileName(&exists, &name, bad), 0u);
  }
  // Entries written behind the table's back that point elsewhere read as no entry.
  CQxIniFile files(Ini(), "Files");
  // Besides paths that are plainly elsewhere, these include some that start with the data folder
  // and leave it through "..", a relative name, the folder itself, and forward slashes.
  const CQxString kPlanted[] = {"C:\\windows\\win.ini", m_folder + CQxString("..\\outside.USR"),
                                m_folder + CQxString("USR\\..\\..\\outside.USR"), "relative.USR", m_folder,
                                m_folder + CQxString("USR/../x.USR")};
  int n = 0;
  for (const CQxString& planted : kPlanted) {
    SCOPED_TRACE(planted.str());
    // A key of its own for each entry, "p0" to "p5", so that no case sees what an earlier one
    // left.
    std::string key = "p" + std::to_string(n++);
    ASSERT_TRUE(files.Write(CQxString(key + "::USR"), planted));
    ASSERT_EQ(table.LookUpFileName(&exists, &name, Key({key.c_str(), "USR"})), 1u) << "read as no entry";
    // The name must be a new one below the type's folder; the planted path may not come through.
    EXPECT_EQ(name.GetFolder(), Path("USR\\"));
  }
}

// A table whose recorded location is another folder was copied with its files: the entries below
// that folder move below this one (each once), entries elsewhere stay as they were.
TEST_F(FileNameTableTest, EntriesOfACopiedTableMoveBelowTheNewFolder) {
  const CQxString old_folder = "C:\\Elsewhere\\Store\\";
  CQxIniFile parameters(Ini(), "Parameters");
  ASSERT_TRUE(parameters.Write("Location", old_folder));
  // Keeps the constructor from treating these entries as the earlier layout, so the move is tested
  // by itself.
  ASSERT_TRUE(parameters.Write("KeyTexts", "escaped"));
  CQxIniFile files(Ini(), "Files");
  ASSERT_TRUE(files.Write("u1::USR", old_folder + CQxString("USR\\0.USR")));
  ASSERT_TRUE(files.Write("u2::USR", CQxString("c:\\elsewhere\\store\\USR\\1.USR")));  // letter case differs
  ASSERT_TRUE(files.Write("u3::USR", CQxString("C:\\Elsewhere\\Other\\2.USR")));
  // Already below the new folder, so it must come out unchanged.
  ASSERT_TRUE(files.Write("u4::USR", Path("USR\\3.USR")));
  // The move happens in this constructor, which is why all entries are written before it.
  CQxFileNameTable table(Ini(), Data());
  EXPECT_EQ(IniValue("Parameters", "Location"), m_folder);
  constexpr struct {
    const char* key;
    const char* want;  // below the new folder, or as it stands when it starts with "C:"
  } kEntries[] = {{"u1::USR", "USR\\0.USR"}, {"u2::USR", "USR\\1.USR"},
                  {"u3::USR", "C:\\Elsewhere\\Other\\2.USR"}, {"u4::USR", "USR\\3.USR"}};
  for (const auto& entry : kEntries) {
    SCOPED_TRACE(entry.key);
    const CQxString want = std::string(entry.want).starts_with("C:") ? CQxString(entry.want) : Path(entry.want);
    EXPECT_EQ(IniValue("Files", entry.key), want);
  }
  unsigned long exists = 7;
  CQxFileName name;
  ASSERT_EQ(table.LookUpFileName(&exists, &name, Key({"u1", "USR"})), 1u);
  EXPECT_EQ(name.GetOSString(), Path("USR\\0.USR"));
}

TEST_F(FileNameTableTest, BackupNamesOnlyForFilesOnDisk) {
  CQxFileNameTable table(Ini(), Data());
  unsigned long exists = 0;
  CQxFileName name, backup("C:\\poison");
  ASSERT_EQ(table.GetFileName(&exists, &name, Key({"Anna", "English", "ARF"})), 1u);
  EXPECT_EQ(table.GetBackupFileName(&backup, Key({"Anna", "English", "ARF"})), 0u) << "no file on disk yet";
  // A failed call leaves the caller's name as it was.
  EXPECT_EQ(backup.GetOSString(), CQxString("C:\\poison"));
  ASSERT_TRUE(QxWriteFileAtomically(name.GetOSString(), "refs"));
  ASSERT_EQ(table.GetBackupFileName(&backup, Key({"Anna", "English", "ARF"})), 1u);
  // The backup keeps the file's type folder and number and only adds "BACKUP" below the data
  // folder.
  EXPECT_EQ(backup.GetOSString(), Path("BACKUP\\ARF\\0.ARF"));
}

}  // namespace
