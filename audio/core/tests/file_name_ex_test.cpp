// Sound files in use: one entry per file whatever the letter case, users counted by mode, the output
// state, and the entry leaving with its last user.
#include <gtest/gtest.h>

#include "audio/core/file_name_ex.h"

namespace {

TEST(FileNameExTest, UsersAndStateFollowTheModes) {
  CQxFileNameExList list;
  unsigned long index = 99;
  list.AddFile(CQxFileName("C:\\Rec\\One.wav"), QXFILE_USER_READ, 11);
  list.AddFile(CQxFileName("c:\\rec\\ONE.WAV"), QXFILE_USER_READ | QXFILE_USER_WRITE, 22);
  ASSERT_EQ(list.Length(), 1u);
  CQxFileNameEx* entry = list.Get(0);
  EXPECT_EQ(entry->GetUserValue(), 11u);  // the first user's value stays
  EXPECT_EQ(entry->GetUserCount(), 2u);
  EXPECT_EQ(list.IsOpenForOutput(CQxFileName("C:\\REC\\one.wav"), index), 1u);
  EXPECT_EQ(index, 0u);
  list.RemoveFile(CQxFileName("C:\\Rec\\One.wav"), QXFILE_USER_READ | QXFILE_USER_WRITE);
  EXPECT_EQ(entry->GetState(), CQxFileNameEx::WRITERS_LEFT);
  EXPECT_EQ(list.IsOpenForOutput(CQxFileName("C:\\Rec\\One.wav"), index), 0u);
  // A writer leaving an entry with only readers changes no count but sets the state.
  list.RemoveFile(CQxFileName("C:\\Rec\\One.wav"), QXFILE_USER_WRITE);
  EXPECT_EQ(entry->GetUserCount(), 1u);
  list.RemoveFile(CQxFileName("C:\\Rec\\Other.wav"), QXFILE_USER_READ);  // unknown: ignored
  list.RemoveFile(CQxFileName("C:\\Rec\\One.wav"), QXFILE_USER_READ);
  EXPECT_EQ(list.Length(), 0u);
  EXPECT_EQ(list.Find(CQxFileName("C:\\Rec\\One.wav"), index), 0u);
}

TEST(FileNameExTest, ReadersNeverMakeAFileOpenForOutput) {
  CQxFileNameEx entry(CQxFileName("C:\\a.wav"), 0);
  entry.AddUser(QXFILE_USER_READ);
  EXPECT_EQ(entry.GetState(), CQxFileNameEx::NEVER_WRITTEN);
  entry.RemoveUser(QXFILE_USER_READ);
  entry.RemoveUser(QXFILE_USER_READ);  // never below 0
  EXPECT_EQ(entry.GetUserCount(), 0u);
}

}  // namespace
