// The main dialog: hidden after start, lines only while shown, the line limit and the settings listing;
// the tester: menu commands select requests and their parameters, "Do it!" lists them.
#include <gtest/gtest.h>

#include <windows.h>

#include "control/control_server_dlg.h"
#include "control/control_settings.h"
#include "control/tester_dialog.h"
#include "control/tactoria_resources.h"
#include "testing/registry_root.h"

namespace {

// Handles all messages waiting for this thread and returns once the queue is empty. Work the
// dialog posts to itself is then done before a test looks at the result.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

class ControlServerDlgTest : public QxRegistryRootTest {
 protected:
  // An ASSERT here leaves only this helper, not the test that called it.
  void SetMaxLines(unsigned long lines) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, 0), key;
    ASSERT_TRUE(root.OpenSubKey(kQxControlServerKey, key, 1));
    key.SetValue(kQxControlMaxDebugLines, lines);
  }
  long Lines(const CQxControlServerDlg& dialog) {
    return static_cast<long>(SendDlgItemMessageA(dialog.m_hWnd, IDC_DEBUG_LIST, LB_GETCOUNT, 0, 0));
  }
  CQxString Line(const CQxControlServerDlg& dialog, long index) {
    char text[512] = {};
    SendDlgItemMessageA(dialog.m_hWnd, IDC_DEBUG_LIST, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
  }
};

TEST_F(ControlServerDlgTest, HiddenAfterStartAndLimitedWhenShown) {
  SetMaxLines(3);
  CQxControlServerDlg dialog(0);
  ASSERT_TRUE(dialog.Create());
  Pump();
  EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd));
  EXPECT_TRUE(dialog.IsDebugOutputOn()) << "on exactly when DebugOutput is OFF";
  EXPECT_EQ(dialog.GetDlgItemText(IDC_LAST_RECEIVED), "none");
  // The start toggles debug output while the window shows minimised: "Debug output enabled" may be listed.
  const long after_start = Lines(dialog);
  EXPECT_LE(after_start, 1);
  // A direct line and the settings listing must both be dropped while the window is hidden. The
  // count is compared with the one after the start, as that need not be 0.
  dialog.AddDebugLine("dropped while hidden");
  dialog.OnInfo();
  Pump();
  EXPECT_EQ(Lines(dialog), after_start);

  dialog.ShowWindow(SW_SHOWNORMAL);
  for (const char* text : {"one", "two", "three", "four"}) dialog.AddDebugLine(text);
  dialog.SetLastReceived("QXTOCTRL_OPEN (1)");
  Pump();
  ASSERT_EQ(Lines(dialog), 3);
  // The two blanks in the search text tie the match to the start of the message, after whatever
  // the dialog puts before it.
  EXPECT_NE(Line(dialog, 0).str().find("  two"), std::string::npos) << Line(dialog, 0).str();
  EXPECT_NE(dialog.GetDlgItemText(IDC_SELECTED).str().find("  four"), std::string::npos);
  EXPECT_EQ(dialog.GetDlgItemText(IDC_LAST_RECEIVED), "QXTOCTRL_OPEN (1)");
  dialog.DestroyWindow();
}

TEST_F(ControlServerDlgTest, InfoListsTheSettings) {
  CQxControlServerDlg dialog(0);
  ASSERT_TRUE(dialog.Create());
  Pump();
  dialog.ShowWindow(SW_SHOWNORMAL);
  // Switched off on purpose: the listing has to appear even so, and the switch must still be off
  // afterwards.
  dialog.ToggleDebugOutput();
  EXPECT_FALSE(dialog.IsDebugOutputOn());
  Pump();
  // Removes lines left by the start and the toggle, so the indexes below count from the first line
  // of the listing.
  SendDlgItemMessageA(dialog.m_hWnd, IDC_DEBUG_LIST, LB_RESETCONTENT, 0, 0);
  dialog.OnInfo();
  Pump();
  EXPECT_FALSE(dialog.IsDebugOutputOn()) << "Info leaves the switch as it was";
  ASSERT_EQ(Lines(dialog), 22);
  EXPECT_NE(Line(dialog, 8).str().find("device name: VandrelDigitalGameportMic"), std::string::npos);
  EXPECT_NE(Line(dialog, 15).str().find("messages QXCTRL_MESSAGEHANDLING_OPENER"), std::string::npos);
  dialog.DestroyWindow();
}

TEST(TesterDialogTest, CommandsSelectRequestsAndParameters) {
  // Creating the dialog already selects the open command, but each row below makes its own
  // selection.
  CQxTesterDialog tester;
  ASSERT_TRUE(tester.Create());
  auto count = [&](int combo) { return SendDlgItemMessageA(tester.m_hWnd, combo, CB_GETCOUNT, 0, 0); };
  // Each parameter lists its values' names, then "<invalid>".
  const struct {
    UINT command;
    const char* request;
    const char* first_label;
    // The counts include "<invalid>": 7 device names give 8, 15 states give 16, 5 LEDs give 6 and
    // 16 frequencies give 17. 0 means the command has no such parameter.
    LRESULT first_count, second_count;
  } kRows[] = {
      {ID_TESTER_OPEN, "1", "Device name", 8, 0},  {ID_TESTER_CLOSE, "2", "", 0, 0},
      {ID_TESTER_OPEN_CLOSE, "1+2", "Device name", 8, 0}, {ID_TESTER_SET_NOTIFICATION, "3", "Notification", 4, 0},
      {ID_TESTER_SET_STATE, "7", "State", 16, 0},  {ID_TESTER_LED_ON, "12", "LED", 6, 17},
      {ID_TESTER_LED_OFF, "13", "LED", 6, 0},      {ID_TESTER_SHUTDOWN, "14", "", 0, 0},
      {ID_TESTER_INVALID, "0", "", 0, 0},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.request);
    // Sent and not posted, so the selection is complete when the call returns and no pumping is
    // needed.
    SendMessageA(tester.m_hWnd, WM_COMMAND, row.command, 0);
    EXPECT_EQ(tester.GetDlgItemText(IDC_TESTER_REQUEST), row.request);
    EXPECT_EQ(tester.GetDlgItemText(IDC_TESTER_FIRST_LABEL), row.first_label);
    EXPECT_EQ(count(IDC_TESTER_FIRST), row.first_count);
    EXPECT_EQ(count(IDC_TESTER_SECOND), row.second_count);
  }
  SendMessageA(tester.m_hWnd, WM_COMMAND, ID_TESTER_OPEN_CLOSE, 0);
  // Index 3 is device type 3, VandrelSerialMic. IDOK then leads to DoIt, which writes one line for
  // each of the two requests, the open request first.
  SendDlgItemMessageA(tester.m_hWnd, IDC_TESTER_FIRST, CB_SETCURSEL, 3, 0);
  SendMessageA(tester.m_hWnd, WM_COMMAND, IDOK, 0);
  char line[256] = {};
  ASSERT_EQ(SendDlgItemMessageA(tester.m_hWnd, IDC_TESTER_OUTPUT, LB_GETCOUNT, 0, 0), 2);
  SendDlgItemMessageA(tester.m_hWnd, IDC_TESTER_OUTPUT, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_NE(std::string(line).find("  @ControlTester: QXTOCTRL_OPEN (1) VandrelSerialMic"), std::string::npos) << line;
  SendMessageA(tester.m_hWnd, WM_COMMAND, IDC_TESTER_TOGGLE, 0);
  EXPECT_EQ(tester.GetDlgItemText(IDC_TESTER_TOGGLE), "Enable");
  // Switching off keeps the earlier lines and adds "Output disabled", so the list is cleared
  // before the next IDOK; a count of 0 then proves that nothing was added.
  SendMessageA(tester.m_hWnd, WM_COMMAND, IDC_TESTER_CLEAR, 0);
  SendMessageA(tester.m_hWnd, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(SendDlgItemMessageA(tester.m_hWnd, IDC_TESTER_OUTPUT, LB_GETCOUNT, 0, 0), 0) << "output is off";
  tester.DestroyWindow();
}

}  // namespace
