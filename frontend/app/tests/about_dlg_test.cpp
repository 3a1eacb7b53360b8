// The About box: its texts, the clip playing while it is open, and its thread gone when it closes.
#include "frontend/app/about_dlg.h"

#include <gtest/gtest.h>

#include "frontend/app/mervalo_resources.h"
#include "frontend/app/tests/modal_driver.h"
#include "testing/message_pump.h"

namespace {

// Opens the box modally; while it is open, action sees it and the animation, then the box is closed
// with the command close_command.
class AboutDlgTest : public ::testing::Test {
 protected:
  // DoModal blocks until the box closes, so the driver has to exist first and do its work from
  // inside the modal loop. The close command is posted, not sent, so it waits in the queue until
  // the callback has returned. Either close command must make DoModal return 1.
  void Run(WPARAM close_command, const std::function<void(HWND, const CQxAnimationWnd&)>& action,
           CWnd* owner = nullptr) {
    CQxAboutDlg about(owner);
    QxModalDriver driver("About Quillora", [&](HWND dialog) {
      action(dialog, about.GetAnimation());
      PostMessageA(dialog, WM_COMMAND, close_command, 0);
    });
    EXPECT_EQ(about.DoModal(), 1);
    // Without this, a box that closed before action ran would pass with none of its checks made.
    EXPECT_TRUE(driver.Acted());
    EXPECT_FALSE(about.GetAnimation().IsPlaying());
  }
};

// The zeroed buffer makes a missing control read as an empty string; text beyond 127 characters is
// cut.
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
      // Waits for a different frame, not a higher one, since a clip that starts over goes back to
      // a lower number. Pumping keeps the box's messages served meanwhile.
      EXPECT_TRUE(QxPumpUntil([&] { return animation.GetCurrentFrame() != first; }));
    });
  }
}

// Centred over its owner, but never off the screen: over a bar docked at the top edge the box would
// reach above it.
TEST_F(AboutDlgTest, TheBoxIsCentredOverItsOwnerInsideTheWorkArea) {
  // The work area leaves out the taskbar and need not start at 0, so every rectangle below is
  // built from its edges.
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  const long width = work.right - work.left, height = work.bottom - work.top;
  const struct {
    const char* name;
    RECT owner;  // empty: no owner
    bool centred_across, centred_down;
  } kCases[] = {
      {"no owner: the work area's middle", {}, true, true},
      {"an owner in the middle", {work.left + width / 4, work.top + height / 4, work.right - width / 4,
                                  work.bottom - height / 4}, true, true},
      {"a bar docked at the top", {work.left, work.top, work.right, work.top + 34}, true, false},
      {"a bar docked at the bottom", {work.left, work.bottom - 34, work.right, work.bottom}, true, false},
      {"a bar docked at the left", {work.left, work.top, work.left + 34, work.bottom}, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CFrameWnd owner;
    // The empty rectangle fails this test, so no frame is created and Run gets a null owner.
    if (c.owner.right > c.owner.left) {
      ASSERT_TRUE(owner.Create("owner"));
      SetWindowPos(owner.GetSafeHwnd(), nullptr, c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                   c.owner.bottom - c.owner.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    const RECT around = c.owner.right > c.owner.left ? c.owner : work;
    Run(IDCLOSE, [&](HWND dialog, const CQxAnimationWnd&) {
      RECT box{};
      GetWindowRect(dialog, &box);
      EXPECT_GE(box.left, work.left);
      EXPECT_GE(box.top, work.top);
      EXPECT_LE(box.right, work.right);
      EXPECT_LE(box.bottom, work.bottom);
      // The sum of two opposite edges is twice the centre, so a tolerance of 1 is half a pixel,
      // the rounding an odd size needs. A box 301 wide in an area from 0 to 1024 lies from 361 to
      // 662: the sum is 1023 against 1024.
      if (c.centred_across) EXPECT_NEAR(box.left + box.right, around.left + around.right, 1);
      if (c.centred_down) EXPECT_NEAR(box.top + box.bottom, around.top + around.bottom, 1);
    }, c.owner.right > c.owner.left ? &owner : nullptr);
  }
}

// The path names no existing file, so there is no version to read; the label must still come back,
// with its trailing space.
TEST(AboutVersionTest, AProgramWithoutVersionGivesTheBareLabel) {
  EXPECT_EQ(CQxAboutDlg::VersionLine("C:\\no such folder\\nothing.exe"), CQxString("Version: "));
}

}  // namespace
