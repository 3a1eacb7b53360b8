/*
 * Checks two sides of CFileDialog without opening the system's dialog: the OPENFILENAMEA record
 * that a new object holds, and what DoModal and GetPathName answer when a chooser callback takes
 * the user's place.
 */
#include "platform/mfc/file_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class FileDialogTest : public ::testing::Test {
 protected:
  // The chooser is set for the class, not for one dialog, and the one used below captures a local
  // by reference, so it must not outlive its test.
  void TearDown() override { CFileDialog::SetChooser({}); }
};

// The filter as the common dialog reads it: up to the first pair of zeros.
std::string FilterAsRead(const char* filter) {
  std::string read;
  // Each step skips a text and its zero; the second zero of the closing pair reads as an empty
  // text and ends the loop.
  for (const char* p = filter; *p != '\0'; p += std::strlen(p) + 1) read.append(p).push_back('\n');
  return read;
}

TEST_F(FileDialogTest, TheRecordHoldsTheFilterPairsAsZeroTerminatedTextsAndTheFlags) {
  constexpr struct {
    const char* filter;
    const char* read;
  } kCases[] = {
      {"Sound Files (*.wav)|*.wav|All Files (*.*)|*.*|", "Sound Files (*.wav)\n*.wav\nAll Files (*.*)\n*.*\n"},
      {"Texts|*.txt", "Texts\n*.txt\n"},  // no closing '|': still ends in two zeros
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.filter);
    CFileDialog dialog(TRUE, "wav", nullptr, OFN_FILEMUSTEXIST | OFN_LONGNAMES, c.filter);
    const OPENFILENAMEA& record = dialog.GetRecord();
    ASSERT_NE(record.lpstrFilter, nullptr);
    EXPECT_EQ(FilterAsRead(record.lpstrFilter), c.read);
    EXPECT_STREQ(record.lpstrDefExt, "wav");
    EXPECT_EQ(record.Flags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_LONGNAMES));
    EXPECT_STREQ(record.lpstrFile, "");
    EXPECT_EQ(record.lStructSize, sizeof(OPENFILENAMEA));
  }
}

TEST_F(FileDialogTest, AChooserAnswersInPlaceOfTheCommonDialog) {
  int asked = 0;
  CFileDialog::SetChooser([&](const CFileDialog& dialog, CQxString* path) -> INT_PTR {
    ++asked;
    if (!dialog.IsOpenDialog()) return IDCANCEL;
    *path = "C:\\dictation\\letter.qxd";
    return IDOK;
  });
  CFileDialog open(TRUE, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), CQxString("C:\\dictation\\letter.qxd"));
  CFileDialog save(FALSE, nullptr, "old.wav", 0, nullptr);
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  // Cancelling gives an empty path, not the initial name old.wav.
  EXPECT_EQ(save.GetPathName(), CQxString());
  EXPECT_EQ(asked, 2);
}

}  // namespace
