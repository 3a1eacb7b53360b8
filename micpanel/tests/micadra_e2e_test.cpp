// Micadra as a program: one instance runs, a double click on the tray icon opens the audio-control
// dialog, which follows a value this process sets through its own opening of the driver, "&Exit"
// closes only the dialog, and closing the hidden window ends the program. The window's
// class and title are the installation's own, under a system instance of its own.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <optional>

#include "micpanel/audio_driver_link.h"
#include "micpanel/micadra_resources.h"
#include "micpanel/tray_panel.h"
#include "testing/installed_programs.h"
#include "testing/mci_driver_registration.h"

namespace {

// A bound on another program's start, end or answer that stands for a hang: on a loaded machine a
// start of the program alone can take over ten seconds. Every wait ends at its event.
constexpr unsigned long kWaitMs = 60000;

template <typename Condition>
bool WaitUntil(Condition condition) {
  for (unsigned long waited = 0; waited < kWaitMs; waited += 20) {
    if (condition()) return true;
    Sleep(20);
  }
  return false;
}

TEST(MicadraTest, RunsOnceOpensItsDialogAndEndsWithItsWindow) {
  QxMciDriverRegistration vocarell;
  ASSERT_TRUE(vocarell.IsRegistered());
  QxInstalledPrograms install("micadra", {"Micadra.exe", "mirovax.dll", "vocarell.dll"});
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
  CQxAudioDriverLink driver;  // the device-wide values are shared between processes
  ASSERT_TRUE(driver.Open());
  ASSERT_TRUE(driver.SetDriverVolume(70));
  EXPECT_TRUE(WaitUntil([&] { return SendDlgItemMessageA(dialog, IDC_VOLUME, TBM_GETPOS, 0, 0) == 30; }))
      << "the dialog's timer shows the value set in another process";
  ASSERT_TRUE(PostMessageA(dialog, WM_COMMAND, ID_APP_EXIT, 0));
  EXPECT_TRUE(WaitUntil([&] { return IsWindow(dialog) == 0; }));
  EXPECT_EQ(QxInstalledPrograms::ExitCode(first, 200), -1) << "the program outlives its dialog";

  ASSERT_TRUE(PostMessageA(hidden, WM_CLOSE, 0, 0));
  EXPECT_EQ(QxInstalledPrograms::ExitCode(first, kWaitMs), 0);
  install.EndPrograms(0, true);
}

}  // namespace
