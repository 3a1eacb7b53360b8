// Files, folders, atomic replacement and ini files on the real (Wine) file system.
#include <gtest/gtest.h>

#include <vector>

#include "platform/basalk/testing/kernel_fixture.h"

namespace {

using FilesTest = KernelTest;

// Covers the overwrite flag of Copy and Move: 0 refuses an existing target, 1 replaces it.
TEST_F(FilesTest, CopyMoveDelete) {
  ASSERT_TRUE(QxWriteFileAtomically(Path("a.txt"), "alpha"));
  CQxFileSystemFile a{CQxFileName(Path("a.txt"))};
  EXPECT_TRUE(a.IsOnDisk());
  EXPECT_TRUE(a.Copy(CQxFileName(Path("b.txt")), 0));
  EXPECT_FALSE(a.Copy(CQxFileName(Path("b.txt")), 0)) << "copy without overwrite must refuse an existing target";
  ASSERT_TRUE(QxWriteFileAtomically(Path("c.txt"), "gamma"));
  EXPECT_TRUE(CQxFileSystemFile(CQxFileName(Path("c.txt"))).Move(CQxFileName(Path("b.txt")), 1));
  // The earlier copy put "alpha" into b.txt, so reading "gamma" proves that the move replaced the
  // content.
  EXPECT_EQ(ReadFile(Path("b.txt")), "gamma");
  EXPECT_TRUE(a.DeleteFromDisk());
  EXPECT_FALSE(a.IsOnDisk());
  // Deleting a file that is already gone reports false, not success.
  EXPECT_FALSE(a.DeleteFromDisk());
}

// Creating the deepest folder must also create its missing parents, and deleting the top one must
// remove everything below it.
TEST_F(FilesTest, FolderCreateWalkDelete) {
  CQxFileSystemDirectory deep(Path("x\\y\\z"));
  ASSERT_TRUE(deep.CreateOnDisk());
  ASSERT_TRUE(QxWriteFileAtomically(Path("x\\y\\z\\f.bin"), "1"));
  ASSERT_TRUE(QxWriteFileAtomically(Path("x\\top.bin"), "2"));
  std::vector<std::string> seen;
  CQxFileSystemDirectory(Path("x")).Walk(
      [&](const CQxFileName& entry, bool is_folder) {
        // Cutting off the scratch folder's length leaves relative paths that are the same in every
        // run. Folders are reported with a trailing backslash, files without.
        seen.push_back((is_folder ? "D " : "F ") + entry.GetOSString().str().substr(m_folder.Length()));
      },
      true);
  // Sorting keeps the test independent of the order in which Walk reports entries. The starting
  // folder x is not expected among them.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"D x\\y\\", "D x\\y\\z\\", "F x\\top.bin", "F x\\y\\z\\f.bin"}));
  EXPECT_TRUE(CQxFileSystemDirectory(Path("x")).DeleteFromDisk());
  EXPECT_FALSE(CQxFileSystemDirectory(Path("x")).IsOnDisk());
}

// An atomic file that is destroyed without a commit must leave the target's old content in place
// and remove its own temporary file.
TEST_F(FilesTest, UncommittedAtomicWriteLeavesOldFileAndNoLitter) {
  ASSERT_TRUE(QxWriteFileAtomically(Path("pfiles"), "old content"));
  {
    CQxAtomicFile file(Path("pfiles"));
    ASSERT_TRUE(file.IsOpen());
    file.Stream() << "new content, torn";
    // Destroyed without Commit, as when the writer fails half-way.
  }
  EXPECT_EQ(ReadFile(Path("pfiles")), "old content");
  int entries = 0;
  CQxFileSystemDirectory(m_folder).Walk([&](const CQxFileName&, bool) { ++entries; }, false);
  // The one remaining entry is pfiles itself.
  EXPECT_EQ(entries, 1) << "the temporary file must be removed";
}

// Compares copying, which keeps the source, with replacing, which consumes it. Both must fail when
// the source is missing.
TEST_F(FilesTest, AtomicCopyReplacesOnlyAfterSuccess) {
  ASSERT_TRUE(QxWriteFileAtomically(Path("target"), "old"));
  ASSERT_TRUE(QxWriteFileAtomically(Path("source"), "new"));
  EXPECT_FALSE(QxCopyFileAtomically(Path("missing"), Path("target")));
  EXPECT_EQ(ReadFile(Path("target")), "old") << "a failed copy must keep the target";
  EXPECT_TRUE(QxCopyFileAtomically(Path("source"), Path("target")));
  EXPECT_EQ(ReadFile(Path("target")), "new");
  EXPECT_EQ(ReadFile(Path("source")), "new");
  int entries = 0;
  CQxFileSystemDirectory(m_folder).Walk([&](const CQxFileName&, bool) { ++entries; }, false);
  // The two entries are target and source.
  EXPECT_EQ(entries, 2) << "no temporary file may be left";
  EXPECT_FALSE(QxReplaceFile(Path("missing"), Path("target")));
  EXPECT_TRUE(QxReplaceFile(Path("source"), Path("target")));
  // QxReplaceFile moves the source over the target, so the source no longer exists.
  EXPECT_FALSE(CQxFileSystemFile(CQxFileName(Path("source"))).IsOnDisk());
}

// The atomic write does not create missing parent folders.
TEST_F(FilesTest, AtomicWriteIntoMissingFolderFails) {
  EXPECT_FALSE(QxWriteFileAtomically(Path("missing\\f.txt"), "x"));
}

// Two sections share one file, and keys differ by letter case: Anna\USR and anna\USR are separate
// entries, unlike in the Windows profile functions.
TEST_F(FilesTest, IniReadWriteDelete) {
  CQxFileName ini(Path("pfiles"));
  CQxIniFile files(ini, "Files"), parameters(ini, "Parameters");
  // The odd starting value shows that a failed Read stores the default instead of leaving the
  // variable alone.
  CQxString value = "poison";
  EXPECT_FALSE(files.Read("USR", "default", value)) << "missing file";
  EXPECT_EQ(value, "default");

  ASSERT_TRUE(parameters.Write("Location", "C:\\data"));
  ASSERT_TRUE(files.Write("Anna\\USR", "f1"));
  ASSERT_TRUE(files.Write("anna\\USR", "f2"));
  ASSERT_TRUE(parameters.Write("LastName", "f2"));
  // Writing an existing key again must change its value in place, without adding a second line.
  ASSERT_TRUE(files.Write("Anna\\USR", "f3"));

  constexpr struct { const char* section; const char* key; const char* want; } kReads[] = {
      {"Files", "Anna\\USR", "f3"}, {"Files", "anna\\USR", "f2"},
      {"Parameters", "Location", "C:\\data"}, {"Parameters", "LastName", "f2"},
  };
  for (const auto& r : kReads) {
    SCOPED_TRACE(r.key);
    CQxString got = "poison";
    // A new object for each row makes the check independent of anything the writing objects may
    // hold.
    EXPECT_TRUE(CQxIniFile(ini, r.section).Read(r.key, "", got));
    EXPECT_EQ(got, r.want);
  }
  EXPECT_TRUE(files.DeleteKey("anna\\USR"));
  EXPECT_FALSE(files.Read("anna\\USR", "gone", value));
  // Parameters comes first because it was written first. LastName was added inside that section
  // although Files already followed it, and the deletion removed just the lower-case key.
  EXPECT_EQ(ReadFile(ini.GetOSString()),
            "[Parameters]\r\nLocation=C:\\data\r\nLastName=f2\r\n[Files]\r\nAnna\\USR=f3\r\n");
}

// These inputs could not be read back as written: key "a=b" with value "v" would give the line
// a=b=v, which reads as key a. A line break would start a line of its own.
TEST_F(FilesTest, IniRefusesLineBreaksAndNul) {
  CQxIniFile ini(CQxFileName(Path("t.ini")), "S");
  // The explicit length 3 is needed because a plain C string would end at the NUL.
  const struct { const char* name; CQxString key, value; } kCases[] = {
      {"CR in key", "a\rb", "v"}, {"LF in value", "k", "a\nb"}, {"NUL in value", "k", CQxString("a\0b", 3)},
      {"= in key", "a=b", "v"}, {"empty key", "", "v"}, {"section-like key", "[S]", "v"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ini.Write(c.key, c.value));
  }
  EXPECT_FALSE(CQxFileSystemFile(CQxFileName(Path("t.ini"))).IsOnDisk()) << "a refused write must not touch the file";
}

// An ini object that has already written must still notice when the file is replaced by other
// means, both when reading and when writing.
TEST_F(FilesTest, IniSeesChangesMadeBehindItsBack) {
  CQxFileName path(Path("t.ini"));
  CQxIniFile ini(path, "S");
  ASSERT_TRUE(ini.Write("k", "one"));
  ASSERT_TRUE(QxWriteFileAtomically(path.GetOSString(), "; edited\r\n[S]\r\nk=two\r\n"));
  CQxString got;
  EXPECT_TRUE(ini.Read("k", "", got));
  EXPECT_EQ(got, "two");
  ASSERT_TRUE(ini.Write("j", "three"));
  // The second write has to build on the edited file: k keeps the value two and the comment line
  // survives, with j added at the end of the section.
  EXPECT_EQ(ReadFile(path.GetOSString()), "; edited\r\n[S]\r\nk=two\r\nj=three\r\n") << "unknown lines are kept";
}

// A line that starts with "=" has an empty key, which Read and DeleteKey accept but Write refuses.
TEST_F(FilesTest, IniLineWithEmptyKeyCanBeReadAndDeleted) {
  CQxFileName path(Path("t.ini"));
  // Section T holds such a line as well, to show that reading and deleting stay within section S.
  ASSERT_TRUE(QxWriteFileAtomically(path.GetOSString(), "[T]\r\n=other\r\n[S]\r\n=C:\\x.AAD\r\nk=v\r\n"));
  CQxIniFile ini(path, "S");
  CQxString got;
  EXPECT_TRUE(ini.Read("", "", got));
  EXPECT_EQ(got, "C:\\x.AAD");
  EXPECT_FALSE(ini.Write("", "new")) << "only other programs write it";
  EXPECT_TRUE(ini.DeleteKey(""));
  EXPECT_FALSE(ini.Read("", "gone", got));
  // Just the line in S is gone; the one in T and the key k are unchanged.
  EXPECT_EQ(ReadFile(path.GetOSString()), "[T]\r\n=other\r\n[S]\r\nk=v\r\n");
}

}  // namespace
