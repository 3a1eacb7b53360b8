// The About box: its texts, the clip playing while it is open, and its thread gone when it closes.
#include "frontend/app/about_dlg.h"

#include <gtest/gtest.h>

#include "frontend/app/mervalo_resources.h"
#include "frontend/app/tests/modal_driver.h"
#include "frontend/app/tests/window_wait.h"

namespace {

// Opens the box modally; while it is open, action sees it and the animation, then the box is closed
// with the command close_command.
class AboutDlgTest : public ::testing::Test {
 protected:
  void Run(WPARAM close_command, const std::function<void(HWND, const CQxAnimationWnd&)>& action) {
    CQxAboutDlg about;
    QxModalDriver driver("About Quillora", [&](HWND dialog) {
      action(dialog, about.GetAnimation());
      PostMessageA(dialog, WM_COMMAND, close_command, 0);
    });
    EXPECT_EQ(about.DoModal(), 1);
    EXPECT_TRUE(driver.Acted());
    EXPECT_FALSE(about.GetAnimation().IsPlaying());
  }
};

std::string ItemText(HWND dialog, int id) {
  char text[128] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

TEST_F(AboutDlgTest, ShowsNameAndVersionAndPlaysUntilClosed) {
  for (WPARAM close : {static_cast<WPARAM>(IDCLOSE), static_cast<WPARAM>(IDCANCEL)}) {
    SCOPED_TRACE(close);
    Run(close, [](HWND dialog, const CQxAnimationWnd& animation) {
      EXPECT_EQ(ItemText(dialog, IDC_ABOUT_NAME), "Quillora");
      EXPECT_EQ(ItemText(dialog, IDC_ABOUT_VERSION), "Version: 1.0.0.1");
      EXPECT_TRUE(animation.IsRunning());
      EXPECT_EQ(animation.GetFrameCount(), 16);
      EXPECT_EQ(GetParent(animation.GetSafeHwnd()), dialog);
      const long first = animation.GetCurrentFrame();
      EXPECT_TRUE(PumpUntil([&] { return animation.GetCurrentFrame() != first; }));
    });
  }
}

TEST(AboutVersionTest, AProgramWithoutVersionGivesTheBareLabel) {
  EXPECT_EQ(CQxAboutDlg::VersionLine("C:\\no such folder\\nothing.exe"), CQxString("Version: "));
}

}  // namespace
