// Scratch files: unique, exclusive, and gone once closed.
#include <gtest/gtest.h>

#include <string>

#include "platform/basalk.h"

namespace {

// Checks that a CQxTemporaryFile has a file of its own in the temporary directory, that the file
// goes when the object is closed, and that reads and writes work at given offsets while it is
// open. Exists looks at the disk itself, independently of the object.
bool Exists(const CQxString& path) { return CQxFileSystemFile(CQxFileName(path)).IsOnDisk() != 0; }

TEST(TemporaryFileTest, TwoFilesHaveTwoNamesAndVanishOnClose) {
  CQxTemporaryFile a, b;
  ASSERT_TRUE(a.Create("var"));
  ASSERT_TRUE(b.Create("var"));
  EXPECT_NE(a.GetPath(), b.GetPath());
  EXPECT_EQ(a.GetPath().str().rfind(TheOS().GetTempDirectoryName().str(), 0), 0u) << a.GetPath().str();
  // The paths are copied because they are looked up after the files are closed.
  const CQxString path_a = a.GetPath(), path_b = b.GetPath();
  EXPECT_TRUE(Exists(path_a));
  a.Close();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_FALSE(Exists(path_a)) << "closing must delete " << path_a.str();
  {
    CQxTemporaryFile scoped;
    ASSERT_TRUE(scoped.Create("var"));
    b.Close();
  }
  EXPECT_FALSE(Exists(path_b));
}

TEST(TemporaryFileTest, WritesAndReadsAtOffsets) {
  CQxTemporaryFile file;
  ASSERT_TRUE(file.Create("qx"));
  const std::string first = "first image", second = "2nd";
  ASSERT_TRUE(file.WriteAt(0, first.data(), first.size()));
  // Writing does not shorten the file: "2nd" replaces "fir" and the other eight bytes stay.
  ASSERT_TRUE(file.WriteAt(0, second.data(), second.size()));
  std::string got(first.size(), '?');
  ASSERT_TRUE(file.ReadAt(0, got.data(), got.size()));
  EXPECT_EQ(got, "2nd\x73t image");
  char past[4] = {'p', 'p', 'p', 'p'};
  // Offset 9 of 11 leaves two bytes where four are asked for.
  EXPECT_FALSE(file.ReadAt(first.size() - 2, past, sizeof(past))) << "a short read must fail";
}

TEST(TemporaryFileTest, ClosedFileRefusesIo) {
  CQxTemporaryFile file;
  char byte = 'x';
  EXPECT_FALSE(file.WriteAt(0, &byte, 1));
  EXPECT_FALSE(file.ReadAt(0, &byte, 1));
}

}  // namespace
