// Bitmaps load only files that are bitmaps.
#include <gtest/gtest.h>

#include "platform/tessary.h"

namespace {

TEST(BitmapTest, LoadsOnlyBitmapFiles) {
  // The process id in the folder name keeps the files of two test processes running at once apart.
  CQxString folder = TheOS().GetTempDirectoryName() + CQxString("qxtessary-" + std::to_string(QxGetCurrentProcessId()) + "\\");
  ASSERT_TRUE(CQxFileSystemDirectory(folder).CreateOnDisk());
  // The good file is 62 bytes, the letters BM and 60 bytes of 0x01. short.bmp has the letters but
  // 4 bytes in all, and text.bmp has 80 bytes without the letters, so each fails in one respect.
  const std::string picture = std::string("BM") + std::string(60, '\x01');
  ASSERT_TRUE(QxWriteFileAtomically(folder + CQxString("good.bmp"), picture));
  ASSERT_TRUE(QxWriteFileAtomically(folder + CQxString("short.bmp"), "BM12"));
  ASSERT_TRUE(QxWriteFileAtomically(folder + CQxString("text.bmp"), std::string(80, 'x')));
  CQxBitmap bitmap;
  EXPECT_EQ(bitmap.Load(CQxFileName(folder + CQxString("good.bmp"))), 1u);
  EXPECT_EQ(bitmap.GetBytes().str(), picture);
  for (const char* bad : {"short.bmp", "text.bmp", "missing.bmp"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(bitmap.Load(CQxFileName(folder + CQxString(bad))), 0u);
    EXPECT_EQ(bitmap.GetBytes().str(), picture) << "a refused file must leave the bitmap alone";
  }
  CQxFileSystemDirectory(folder).DeleteFromDisk();
}

}  // namespace
