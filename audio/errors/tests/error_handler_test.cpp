// Error texts by code range, the description's layout, the boxes by grade, and version texts.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

#include "audio/errors/error_handler.h"

namespace {

// Goes through the process-wide handler, so the first test that asks for a text creates it for the
// others too.
std::string Text(long code) {
  CQxString text;
  TheErrorHandler().GetText(code, text);
  return text.str();
}

// Expects the text library to be loadable from the program folder, since the text for 48 comes
// from there.
TEST(ErrorHandlerTest, TextsByCodeRange) {
  char system[500] = {};
  ASSERT_TRUE(mciGetErrorStringA(257, system, sizeof(system)));
  struct Case {
    long code;
    std::string expected;
  } cases[] = {
      {12257, system},                                                   // the system's MCI string
      {48, "The sound file does not exist or may not be used."},         // the library's text
      {12512, "Couldn't find text! Unknown error code: 12512"},          // past the MCI range
      {-5, "Couldn't find text! Unknown error code: -5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.code), c.expected) << c.code;
  char none[500] = {};
  // The fallback can be checked only where the system has no string of its own for 511.
  if (!mciGetErrorStringA(511, none, sizeof(none)) || !none[0]) {
    EXPECT_EQ(Text(12511), "MMSYSTEM511 Unknown multimedia error.");
  }
}

TEST(ErrorHandlerTest, DescriptionAndSeriousBox) {
  CQxSeriousException e(1996, "Start", "CQxAudioDevice", "take.wav", "free bytes: 3");
  CQxString text;
  TheErrorHandler().GetErrorDescription(e, text);
  EXPECT_EQ(text.str(), "CQxAudioDevice::Start(take.wav)\nfree bytes: 3\nerror code: 1996\n"
                        "Not enough free disk space for the recording.");
  std::vector<std::string> boxes;
  // The hook stands in for the real boxes. Answering IDNO matters: IDYES would make
  // ShowSeriousError abort the test process.
  QxSetMessageBoxHook([&](const char* box_text, const char* caption, unsigned int) {
    boxes.push_back(std::string(caption) + "|" + box_text);
    return IDNO;
  });
  TheErrorHandler().ShowSeriousError(e);
  TheErrorHandler().ShowWarningError(CQxWarningException(48, "f", "c", "", ""));
  // Removed before the test ends, because the lambda refers to the local boxes.
  QxSetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Serious Error|" + text.str() + "\n\n Do you want to abort ?");
  // Compares the 14 characters of the caption and the separator only.
  EXPECT_EQ(boxes[1].substr(0, 14), "Warning Error|");
}

TEST(BinVersionTest, VersionTexts) {
  // 0x017A is 378, and it sits in the upper half of the second argument.
  EXPECT_EQ(CQxBinVersion::FormatVersion(0x00010000, 0x017A0000).str(), "V 1.0 R 378.0");
  CQxBinVersion none("C:\\no\\such\\program.exe");
  // Starts non-empty, so that an empty result proves the call overwrote it.
  CQxString text("x");
  none.GetProductVersionText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(none.GetFileFlags(), 0u);
}

}  // namespace
