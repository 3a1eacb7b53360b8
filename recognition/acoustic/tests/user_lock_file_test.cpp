// User lock files: exclusive creation under the whole user name, refused names, release.
#include "recognition/acoustic/user_lock_file.h"

#include <gtest/gtest.h>

#include "recognition/acoustic/testing/acoustic_fixture.h"

namespace {

// Checks that a lock file admits one holder per user name and goes away with its holder. Several
// lock objects compete for files in one folder: Create succeeds only where no file exists yet, and
// Remove works only for the object that created it.
class UserLockFileTest : public AcousticFolderTest {
 protected:
  // Only the folder of this name matters: the locks are created beside it.
  CQxFileName DataFile() const { return CQxFileName(Path("acdata.dat")); }
};

TEST_F(UserLockFileTest, OnlyOneHolderPerUserAndLongNamesDoNotCollide) {
  CQxUserLockFile first(DataFile(), "Christopher"), second(DataFile(), "Christopher");
  CQxUserLockFile neighbour(DataFile(), "Christophe");
  ASSERT_EQ(first.Create(), 1u);
  EXPECT_EQ(first.GetFileName(), CQxFileName(Path("Christopher.lck")));
  EXPECT_TRUE(OnDisk(Path("Christopher.lck")));
  EXPECT_EQ(second.Create(), 0u) << "the file exists";
  EXPECT_EQ(second.IsHeld(), 0u);
  EXPECT_EQ(second.Remove(), 0u) << "a non-holder removes nothing";
  EXPECT_TRUE(OnDisk(Path("Christopher.lck")));
  EXPECT_EQ(neighbour.Create(), 1u) << "names sharing their first eight characters are different users";
  EXPECT_EQ(first.Remove(), 1u);
  EXPECT_FALSE(OnDisk(Path("Christopher.lck")));
  // A failed Create does not spoil the object; it can try again once the holder has let go.
  EXPECT_EQ(second.Create(), 1u);
  {
    CQxUserLockFile scoped(DataFile(), "Dora");
    ASSERT_EQ(scoped.Create(), 1u);
  }
  EXPECT_FALSE(OnDisk(Path("Dora.lck"))) << "the holder removes its lock when it ends";
}

TEST_F(UserLockFileTest, NamesThatCannotNameAFileGetNoLock) {
  // Windows drops trailing dots and spaces from file names, so such users would share another
  // user's lock.
  const char* kRefused[] = {"",    ".",  "..", "..\\x", "a/b", "c:d",       "e*",       "f?",
                            "g\"", "h<", "i>", "j|",    "k\t", "trailing ", "trailing."};
  for (const char* name : kRefused) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(CQxUserLockFile::IsValidUserName(name));
    CQxUserLockFile lock(DataFile(), name);
    EXPECT_EQ(lock.Create(), 0u);
  }
  EXPECT_FALSE(CQxUserLockFile::IsValidUserName(CQxString(std::string(201, 'a').c_str())));
  // Dots and spaces inside a name are fine, as are bytes above 0x7F.
  EXPECT_TRUE(CQxUserLockFile::IsValidUserName("J. Smith-Jones \xE9"));
}

}  // namespace
