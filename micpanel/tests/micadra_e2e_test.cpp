// Micadra as a program: one instance runs, a double click on the tray icon opens the audio-control
// dialog, "&Exit" closes only the dialog, and closing the hidden window ends the program. The window's
// class and title are global: this runs under the CTest lock "mediast".
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

#include "micpanel/micadra_resources.h"
#include "micpanel/tray_panel.h"
#include "testing/installed_programs.h"

namespace {

constexpr unsigned long kWaitMs = 10000;

template <typename Condition>
bool WaitUntil(Condition condition) {
  for (unsigned long waited = 0; waited < kWaitMs; waited += 20) {
    if (condition()) return true;
    Sleep(20);
  }
  return false;
}

TEST(MicadraTest, RunsOnceOpensItsDialogAndEndsWithItsWindow) {
  QxInstalledPrograms install("micadra", {"Micadra.exe"});
  ASSERT_TRUE(install.IsReady()) << install.Error();
  HANDLE first = install.Start("Micadra.exe");
  ASSERT_NE(first, nullptr);
  const HWND hidden = QxInstalledPrograms::WindowOf(first, kQxTrayWindowTitle, kWaitMs);
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(IsWindowVisible(hidden));

  HANDLE second = install.Start("Micadra.exe");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(second, kWaitMs), 0) << "a second instance ends at once";
  EXPECT_EQ(QxInstalledPrograms::ExitCode(first, 0), -1) << "the first goes on";

  ASSERT_TRUE(PostMessageA(hidden, kQxTrayCallbackMessage, kQxTrayIconId, WM_LBUTTONDBLCLK));
  const HWND dialog = QxInstalledPrograms::WindowOf(first, "Vandrel Audio Control", kWaitMs);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) != 0; })) << "the dialog is shown once made";
  ASSERT_TRUE(PostMessageA(dialog, WM_COMMAND, ID_APP_EXIT, 0));
  EXPECT_TRUE(WaitUntil([&] { return IsWindow(dialog) == 0; }));
  EXPECT_EQ(QxInstalledPrograms::ExitCode(first, 200), -1) << "the program outlives its dialog";

  ASSERT_TRUE(PostMessageA(hidden, WM_CLOSE, 0, 0));
  EXPECT_EQ(QxInstalledPrograms::ExitCode(first, kWaitMs), 0);
  install.EndPrograms(0, true);
}

}  // namespace
