// The audio-control dialog over the real driver chain (mirovax.dll, the "Vocarell" MCI driver): sliders
// set from the driver, moved sliders set 100 - p, the timer following changes made elsewhere, failed
// and refused reads, the stored position, closing, the keyboard and the stacking.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <map>
#include <set>

#include "micpanel/audio_control_dialog.h"
#include "micpanel/micadra_resources.h"
#include "micpanel/tests/panel_fixture.h"
#include "platform/mirovax.h"
#include "testing/message_pump.h"

namespace {

// Driver sends through the real driver, except the function codes listed as failing; counts each code.
std::set<DWORD> g_failing;
// Counted before the failure check, so a refused request counts too. Indexing adds a zero entry,
// so a test that checks empty() must not index the map first.
std::map<DWORD, int> g_sends;

// Reads parameter1 as a QXDRV_REQUEST, so whatever goes through this hook must pass one. A code
// listed as failing does not reach the driver; the 0 returned in its place counts as a failed
// request.
LRESULT CountingSend(HDRVR driver, UINT message, LPARAM parameter1, LPARAM parameter2) {
  const DWORD function = reinterpret_cast<const QXDRV_REQUEST*>(parameter1)->dwFunction;
  ++g_sends[function];
  if (g_failing.count(function) != 0) return 0;
  return SendDriverMessage(driver, message, parameter1, parameter2);
}

// Handles the thread's messages until done, at most kWaitMs; whether it came. The timer's reads are waited
// for this way: a loaded machine may hold the thread for more than a few ticks.
constexpr DWORD kWaitMs = 10000;
bool PumpUntil(const std::function<bool()>& done) { return QxPumpUntil(done, kWaitMs); }

class AudioControlDialogTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    g_failing.clear();
    g_sends.clear();
    ThePanelSystem().send_driver_message = &CountingSend;
    ASSERT_TRUE(m_driver.Open());
    ASSERT_TRUE(m_driver.SetDriverVolume(30));
    ASSERT_TRUE(m_driver.SetDriverSpeed(10));
    ASSERT_TRUE(m_driver.SetDriverTone(80));
  }
  void TearDown() override {
    // The dialog was built on m_driver and its timer reads through it, so it goes before the
    // driver closes; the base class restores the system functions last.
    m_dialog.reset();
    m_driver.Close();
    PanelTest::TearDown();
  }
  // The returned dialog belongs to the fixture: the reference is good only until m_dialog is reset
  // or Open is called again.
  CAudioControlDialog& Open(const QxDriverSupport& support = {true, true, true}) {
    m_dialog = std::make_unique<CAudioControlDialog>(m_driver, support);
    EXPECT_TRUE(m_dialog->Create());
    // Before any message is handled: the timer cannot have read yet.
    m_sends_at_open = g_sends;
    PumpFor(0);
    return *m_dialog;
  }
  // The raw trackbar position, which runs from 0 at the top to 100 at the bottom and so is 100
  // minus the driver's value.
  long Position(int id) const { return static_cast<long>(SendDlgItemMessageA(m_dialog->m_hWnd, id, TBM_GETPOS, 0, 0)); }
  RECT Window() const {
    RECT window = {};
    GetWindowRect(m_dialog->m_hWnd, &window);
    return window;
  }
  bool IsTopmost() const { return (GetWindowLongA(m_dialog->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
  UINT AlwaysOnTopMenuState() const {
    return GetMenuState(GetMenu(m_dialog->m_hWnd), ID_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED;
  }

  CQxAudioDriverLink m_driver;
  std::unique_ptr<CAudioControlDialog> m_dialog;
  std::map<DWORD, int> m_sends_at_open;  // the driver sends of the dialog's opening
};

TEST_F(AudioControlDialogTest, OpensWithTheDriverValuesAndTheOutputColumnAway) {
  // The same template, never narrowed, gives the width the dialog starts from.
  HWND plain = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_AUDIO_CONTROL), nullptr,
                                  [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(plain, nullptr);
  RECT full = {};
  GetWindowRect(plain, &full);
  DestroyWindow(plain);

  CAudioControlDialog& dialog = Open();
  // Each position is 100 minus the value from SetUp: 100 - 30 = 70, 100 - 10 = 90, 100 - 80 = 20.
  // The three differ, so a slider tied to the wrong value shows up.
  const struct { const char* name; int id; long position; } kSliders[] = {
      {"volume 30", IDC_VOLUME, 70}, {"speed 10", IDC_SPEED, 90}, {"tone 80", IDC_TONE, 20}};
  for (const auto& row : kSliders) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Position(row.id), row.position);
    EXPECT_EQ(SendDlgItemMessageA(dialog.m_hWnd, row.id, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog.m_hWnd, row.id, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, row.id)));
  }
  for (int id : {IDC_SPEAKER, IDC_HEADSET, IDC_OUTPUT, IDC_PHONES, IDC_MIC}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, id)));
  }
  EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, IDC_SPEAKER), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, IDC_HEADSET), static_cast<UINT>(BST_UNCHECKED));
  const RECT window = Window();
  // The cast drops the fraction: a full width of 401 gives 401 * 0.75 = 300.75, which becomes 300.
  // The height must stay as it was.
  EXPECT_EQ(window.right - window.left, static_cast<long>((full.right - full.left) * 0.75));
  EXPECT_EQ(window.bottom - window.top, full.bottom - full.top);
  EXPECT_EQ(dialog.GetWindowText(), "Vandrel Audio Control");
  EXPECT_FALSE(dialog.IsAlwaysOnTop());
  EXPECT_EQ(AlwaysOnTopMenuState(), 0u);
  EXPECT_FALSE(IsTopmost()) << "no stored position";
}

TEST_F(AudioControlDialogTest, UnsupportedValuesAreDisabledYetTheTimerStillReadsThem) {
  // The two reads fail and are also passed as unsupported, which tells the opening and the timer
  // apart: the opening must skip them, the timer must try them and cope with the failure.
  g_failing = {QXDRV_GET_SPEED, QXDRV_GET_TONE};
  CAudioControlDialog& dialog = Open({true, false, false});
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_VOLUME)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_SPEED)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_TONE)));
  EXPECT_EQ(m_sends_at_open[QXDRV_GET_SPEED], 0) << "not read at start";
  EXPECT_EQ(m_sends_at_open[QXDRV_GET_TONE], 0) << "not read at start";
  const long speed_before = Position(IDC_SPEED);
  // The counts rise while a timer message is handled on this thread, so once both are seen a wrong
  // move of the slider would already show in its position.
  EXPECT_TRUE(PumpUntil([] { return g_sends[QXDRV_GET_SPEED] >= 1 && g_sends[QXDRV_GET_TONE] >= 1; }))
      << "the timer reads them";
  EXPECT_EQ(Position(IDC_SPEED), speed_before) << "a failed read leaves its slider";
}

TEST_F(AudioControlDialogTest, MovingASliderSetsHundredMinusItsPosition) {
  CAudioControlDialog& dialog = Open();
  // Position 0 is the top and stands for the full value, so 0 sets 100, 100 sets 0, 25 sets 75 and
  // 61 sets 39.
  const struct { const char* name; int id; long position; bool (CQxAudioDriverLink::*get)(unsigned long*) const;
                 unsigned long want; } kMoves[] = {
      {"volume to the top", IDC_VOLUME, 0, &CQxAudioDriverLink::GetDriverVolume, 100},
      {"volume to the bottom", IDC_VOLUME, 100, &CQxAudioDriverLink::GetDriverVolume, 0},
      {"speed", IDC_SPEED, 25, &CQxAudioDriverLink::GetDriverSpeed, 75},
      {"tone", IDC_TONE, 61, &CQxAudioDriverLink::GetDriverTone, 39},
  };
  for (const auto& row : kMoves) {
    SCOPED_TRACE(row.name);
    HWND slider = GetDlgItem(dialog.m_hWnd, row.id);
    // TBM_SETPOS moves the thumb without notifying the parent, so the scroll message a real drag
    // would cause is sent by hand.
    SendMessageA(slider, TBM_SETPOS, TRUE, row.position);
    SendMessageA(dialog.m_hWnd, WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, row.position), reinterpret_cast<LPARAM>(slider));
    unsigned long got = 0xDEADBEEF;
    ASSERT_TRUE((m_driver.*row.get)(&got));
    EXPECT_EQ(got, row.want);
  }
  // The second row left the volume at 0 and the later rows do not touch it. Position 40 asks for
  // 60, which is refused, so the next read still gives 0 and puts the slider at 100 - 0 = 100.
  g_failing = {QXDRV_SET_VOLUME};
  HWND volume = GetDlgItem(dialog.m_hWnd, IDC_VOLUME);
  SendMessageA(volume, TBM_SETPOS, TRUE, 40);
  SendMessageA(dialog.m_hWnd, WM_VSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(volume));
  EXPECT_TRUE(PumpUntil([&] { return Position(IDC_VOLUME) == 100; }))
      << "after a failed set the timer shows the driver's real value (0)";
}

TEST_F(AudioControlDialogTest, AClosedDriverAnswersNothingAndMovesNoSlider) {
  m_driver.Close();
  const struct { const char* name; bool (CQxAudioDriverLink::*get)(unsigned long*) const;
                 bool (CQxAudioDriverLink::*set)(unsigned long) const; } kValues[] = {
      {"volume", &CQxAudioDriverLink::GetDriverVolume, &CQxAudioDriverLink::SetDriverVolume},
      {"speed", &CQxAudioDriverLink::GetDriverSpeed, &CQxAudioDriverLink::SetDriverSpeed},
      {"tone", &CQxAudioDriverLink::GetDriverTone, &CQxAudioDriverLink::SetDriverTone},
  };
  for (const auto& row : kValues) {
    SCOPED_TRACE(row.name);
    unsigned long got = 0xDEADBEEF;
    EXPECT_FALSE((m_driver.*row.get)(&got));
    EXPECT_EQ(got, 0xDEADBEEFu);
    EXPECT_FALSE((m_driver.*row.set)(50));
  }
  // Drops the requests SetUp made, so that the check for empty() below sees only those of the
  // dialog and its timer.
  g_sends.clear();
  Open();
  PumpFor(2 * CAudioControlDialog::kTimerMs);
  EXPECT_TRUE(g_sends.empty()) << "nothing is sent to a closed driver";
  for (int id : {IDC_VOLUME, IDC_TONE, IDC_SPEED}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Position(id), 0) << "where the slider starts";
  }
}

TEST_F(AudioControlDialogTest, TheTimerFollowsChangesMadeThroughAnotherOpening) {
  CAudioControlDialog& dialog = Open();
  CQxAudioDriverLink other;  // as another program would open the driver
  ASSERT_TRUE(other.Open());
  // The positions to expect are 100 - 95 = 5, 100 - 50 = 50 and 100 - 0 = 100, once the dialog's
  // timer has read the new values.
  ASSERT_TRUE(other.SetDriverVolume(95));
  ASSERT_TRUE(other.SetDriverSpeed(50));
  ASSERT_TRUE(other.SetDriverTone(0));
  EXPECT_TRUE(PumpUntil([&] {
    return Position(IDC_VOLUME) == 5 && Position(IDC_SPEED) == 50 && Position(IDC_TONE) == 100;
  })) << Position(IDC_VOLUME) << " " << Position(IDC_SPEED) << " " << Position(IDC_TONE);

  // Only the read is refused, so the set to 20 still goes through. No message is handled before
  // the wait, so no tick can read 20 early; a good read would move the slider to 80.
  g_failing = {QXDRV_GET_VOLUME};
  ASSERT_TRUE(other.SetDriverVolume(20));
  const int reads = g_sends[QXDRV_GET_VOLUME];
  EXPECT_TRUE(PumpUntil([&] { return g_sends[QXDRV_GET_VOLUME] > reads; })) << "the timer reads the volume";
  EXPECT_EQ(Position(IDC_VOLUME), 5) << "a failed read leaves its slider";
  other.Close();
  EXPECT_TRUE(dialog.IsOpen());
}

TEST_F(AudioControlDialogTest, TheStoredPositionIsUsedOnlyWhenOnTheScreen) {
  const long width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // A position counts only inside the screen: 0 is refused on either axis, and so is width itself,
  // the first column past the right edge.
  const struct { const char* name; bool key; long x, y; bool moved; } kPositions[] = {
      {"on the screen", true, 120, 80, true},
      {"x zero", true, 0, 80, false},
      {"y zero", true, 120, 0, false},
      {"x one beyond the width", true, width, 80, false},
      {"y beyond the height", true, 120, height + 5, false},
      {"no key", false, 120, 80, false},
  };
  for (const auto& row : kPositions) {
    SCOPED_TRACE(row.name);
    m_registry->Clear();
    if (row.key) {
      SetUserValue(QxPositionKeyPath(), kQxPositionX, row.x);
      SetUserValue(QxPositionKeyPath(), kQxPositionY, row.y);
    }
    Open();
    const RECT window = Window();
    if (row.moved) {
      EXPECT_EQ(window.left, row.x);
      EXPECT_EQ(window.top, row.y);
    } else {
      // Only both coordinates together are ruled out, because the default place may share one of
      // them by chance.
      EXPECT_FALSE(window.left == row.x && window.top == row.y);
    }
    EXPECT_EQ(IsTopmost(), row.moved);
    m_dialog.reset();
  }
}

TEST_F(AudioControlDialogTest, ClosingStoresThePlaceOnlyInAnExistingKey) {
  // Writing the values makes the key, which the closing needs to find. The 1s differ from the
  // place the window is moved to, so reading 140 and 90 later proves they were written on closing.
  SetUserValue(QxPositionKeyPath(), kQxPositionX, 1);
  SetUserValue(QxPositionKeyPath(), kQxPositionY, 1);
  CAudioControlDialog& dialog = Open();
  SetWindowPos(dialog.m_hWnd, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageA(dialog.m_hWnd, WM_COMMAND, ID_APP_EXIT, 0);
  EXPECT_FALSE(dialog.IsOpen());
  long x = 0, y = 0;
  ASSERT_TRUE(QxReadDialogPosition(&x, &y));
  EXPECT_EQ(x, 140);
  EXPECT_EQ(y, 90);
  Open();
  EXPECT_EQ(Window().left, 140) << "reopened where it was closed";
  EXPECT_EQ(Window().top, 90);
  m_dialog.reset();

  m_registry->Clear();
  CAudioControlDialog& without_key = Open();
  SendMessageA(without_key.m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(without_key.IsOpen());
  CQxRegistryKey key;
  // Opened without the create flag, so the check itself cannot make the key it looks for.
  EXPECT_FALSE(OpenKey(CQxRegistryKey::KEY_TYPE_USER, QxPositionKeyPath(), &key, false)) << "the key is not created";
}

TEST_F(AudioControlDialogTest, EscapeAndEnterDoNotCloseIt) {
  CAudioControlDialog& dialog = Open();
  HWND volume = GetDlgItem(dialog.m_hWnd, IDC_VOLUME);
  for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE(key);
    for (HWND target : {dialog.m_hWnd, volume}) {
      MSG message = {target, WM_KEYDOWN, key, 0, 0, {}};
      EXPECT_TRUE(dialog.PreTranslateMessage(&message)) << "swallowed";
    }
  }
  // A message for a window outside the dialog must be passed on, or the program would lose keys
  // meant for its other windows.
  MSG other_window = {GetDesktopWindow(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_FALSE(dialog.PreTranslateMessage(&other_window));
  // The commands that the two keys stand for in a dialog must do nothing either, as they can
  // arrive without passing PreTranslateMessage.
  SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(dialog.IsOpen());
}

TEST_F(AudioControlDialogTest, AlwaysOnTopDecidesTheStackingWhenDeactivated) {
  CAudioControlDialog& dialog = Open();
  const struct { const char* name; bool on; } kStates[] = {{"on", true}, {"off", false}, {"on again", true}};
  for (const auto& row : kStates) {
    SCOPED_TRACE(row.name);
    SendMessageA(dialog.m_hWnd, WM_COMMAND, ID_ALWAYS_ON_TOP, 0);
    EXPECT_EQ(dialog.IsAlwaysOnTop(), row.on);
    EXPECT_EQ(AlwaysOnTopMenuState(), row.on ? static_cast<UINT>(MF_CHECKED) : 0u);
    // The flag and the menu mark change with the command itself; the topmost style is checked only
    // after a deactivation, where the choice takes effect.
    SendMessageA(dialog.m_hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(IsTopmost(), row.on);
  }
  for (int show : {SW_MINIMIZE, SW_MAXIMIZE}) {
    SCOPED_TRACE(show);
    ShowWindow(dialog.m_hWnd, show);
    SendMessageA(dialog.m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(IsIconic(dialog.m_hWnd));
    EXPECT_FALSE(IsZoomed(dialog.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
  }
}

// Ends the About box when it shows, keeping what it showed.
struct AboutSeen {
  CQxString caption, text;
  bool icon = false;
};
AboutSeen g_about;

// Runs from the message loop of the modal box while the test is blocked in SendMessageA, and
// returns on each tick without effect until the box exists.
void CALLBACK CloseAbout(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND about = FindWindowA(nullptr, "About Vandrel Audio Control ");
  // The title is matched in full, its trailing space included. Another process may show the same
  // box, so only one made by this thread is accepted.
  if (about == nullptr || GetWindowThreadProcessId(about, nullptr) != GetCurrentThreadId()) return;
  KillTimer(nullptr, timer);
  char text[128] = {};
  GetWindowTextA(about, text, sizeof text);
  g_about.caption = text;
  GetDlgItemTextA(about, IDC_ABOUT_TEXT, text, sizeof text);
  g_about.text = text;
  g_about.icon = SendMessageA(about, WM_GETICON, ICON_SMALL, 0) != 0;
  // Posted, not sent, so the box ends from its own message loop after this callback has returned.
  PostMessageA(about, WM_COMMAND, IDOK, 0);
}

TEST_F(AudioControlDialogTest, TheAboutBoxComesFromTheMenuAndTheSystemMenu) {
  CAudioControlDialog& dialog = Open();
  const struct { const char* name; UINT message; WPARAM command; } kWays[] = {
      {"menu", WM_COMMAND, ID_APP_ABOUT}, {"system menu", WM_SYSCOMMAND, IDM_ABOUTBOX}};
  for (const auto& row : kWays) {
    SCOPED_TRACE(row.name);
    g_about = {};
    // Started before the command, because SendMessageA does not return until the box is closed.
    // The system picks the timer's id and passes it to the callback.
    SetTimer(nullptr, 0, 50, &CloseAbout);
    SendMessageA(dialog.m_hWnd, row.message, row.command, 0);
    EXPECT_EQ(g_about.caption, "About Vandrel Audio Control ");
    EXPECT_EQ(g_about.text, "Vandrel Audio Control");
    EXPECT_TRUE(g_about.icon);
  }
  char item[64] = {};
  GetMenuStringA(GetSystemMenu(dialog.m_hWnd, FALSE), IDM_ABOUTBOX, item, sizeof item, MF_BYCOMMAND);
  EXPECT_STREQ(item, "About Vandrel Audio Control");
  EXPECT_TRUE(dialog.IsOpen());
}

}  // namespace
