// The control bar: what it shows for the recognizer's states (buttons, mode, title, tips, the error
// box), and the bar itself over the real engine and the scripted servers: the destination light, the
// title, Enter and Escape, hide, restore and close with the stored docking state, the commands and
// what's-this mode, the layout per edge, and the relayed notification of another program's control.
#include "frontend/app/ctl_bar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>

#include "frontend/app/mv_common.h"
#include "frontend/app/splash_wnd.h"
#include "frontend/app/tests/ctl_bar_fixture.h"
#include "frontend/app/tests/hand.h"
#include "frontend/app/tests/modal_driver.h"
#include "frontend/app/win_help.h"
#include "frontend/commands/testing/answer_budget.h"
#include "platform/focustap.h"
#include "testing/installed_programs.h"

namespace {

using namespace qx_engine;
using IdSet = std::set<UINT>;

// The fifteen buttons of the tool bar. A state has to answer for each of them, and the what's-this
// test walks the same list, so a new button belongs here too.
constexpr UINT kAllButtons[] = {ID_BAR_DICTATION,     ID_BAR_ABORT,      ID_BAR_PLAY,     ID_BAR_MICROPHONE,
                                ID_BAR_SPELLING,      ID_BAR_SLEEPING,   ID_BAR_FAST_FORWARD, ID_BAR_FAST_REWIND,
                                ID_BAR_OPEN,          ID_BAR_SAVE,       ID_BAR_ALTERNATIVES, ID_BAR_HELP,
                                ID_BAR_CONTEXT,       ID_BAR_ADAPT,      ID_BAR_SETTINGS};

// Whether inner lies wholly inside outer.
bool Inside(const RECT& inner, const RECT& outer) {
  // A rectangle lies inside another when their intersection is the rectangle itself. IntersectRect
  // fails when the two do not overlap, so an empty rectangle counts as not inside.
  RECT both{};
  return IntersectRect(&both, &inner, &outer) && EqualRect(&both, &inner);
}

// Three things decide a button: the recognizer's state, what the application says it can do, and
// whether there is a destination. Open and Save show the parts apart: they are enabled in the
// ready state with adaptation as the one ability, yet disabled without a destination although the
// idle abilities are the same.
TEST(CtlBarStatesTest, ButtonsFollowTheStateWhatTheApplicationCanAndTheDestination) {
  const IdSet modes = {ID_BAR_MICROPHONE, ID_BAR_SPELLING, ID_BAR_SLEEPING};
  // The first set is taken by value, so the merge works on a copy and the shared mode buttons stay
  // as they are for the next case.
  const auto with = [](IdSet a, const IdSet& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  // Adaptation is left out here on purpose of the table: its button stays disabled in the idle
  // cases and is enabled in the one that offers it.
  const IdSet idle_can = {QXRA_CAN_PLAY, QXRA_CAN_FORWARD, QXRA_CAN_BACKWARD, QXRA_CAN_RECORD, QXRA_CAN_CORRECT,
                        QXRA_CAN_CHANGE_USER};
  const struct {
    const char* name;
    unsigned long state;
    IdSet can;
    bool destination;
    IdSet enabled;
    IdSet pressed;
  } kCases[] = {
      {"idle at a destination", QXRA_READY, idle_can, true,
       with(modes, {ID_BAR_DICTATION, ID_BAR_PLAY, ID_BAR_FAST_FORWARD, ID_BAR_FAST_REWIND, ID_BAR_OPEN, ID_BAR_SAVE,
                    ID_BAR_ALTERNATIVES, ID_BAR_HELP, ID_BAR_CONTEXT, ID_BAR_SETTINGS}),
       {}},
      {"idle without a destination: settings and help stay", QXRA_NO_DOCUMENT, idle_can, false,
       with(modes, {ID_BAR_HELP, ID_BAR_SETTINGS}), {}},
      {"dictating", QXRA_LISTENING, {QXRA_CAN_STOP_RECORDING, QXRA_CAN_ABORT}, true,
       with(modes, {ID_BAR_DICTATION, ID_BAR_ABORT, ID_BAR_HELP}), {ID_BAR_DICTATION}},
      {"dictating from a file", QXRA_RECOGNISING_FILE, {QXRA_CAN_STOP_RECORDING}, true,
       with(modes, {ID_BAR_DICTATION, ID_BAR_HELP}), {ID_BAR_DICTATION}},
      {"recognising: no mode changes", QXRA_RECOGNISING, {QXRA_CAN_STOP_RECORDING}, true,
       {ID_BAR_DICTATION, ID_BAR_HELP}, {}},
      {"playing: no mode changes", QXRA_PLAYING, {QXRA_CAN_STOP_PLAYING}, true, {ID_BAR_PLAY, ID_BAR_HELP},
       {ID_BAR_PLAY}},
      {"winding forward", QXRA_WINDING_FORWARD, {QXRA_CAN_STOP_FORWARD}, true,
       with(modes, {ID_BAR_FAST_FORWARD, ID_BAR_HELP}), {ID_BAR_FAST_FORWARD}},
      {"winding backward", QXRA_WINDING_BACKWARD, {QXRA_CAN_STOP_BACKWARD}, true,
       with(modes, {ID_BAR_FAST_REWIND, ID_BAR_HELP}), {ID_BAR_FAST_REWIND}},
      {"adaptation offered", QXRA_READY, {QXRA_CAN_ADAPT}, true,
       with(modes, {ID_BAR_OPEN, ID_BAR_SAVE, ID_BAR_ADAPT, ID_BAR_HELP}), {}},
      {"error", QXRA_ERROR, {}, true, {ID_BAR_HELP}, {}},
      {"not yet activated", QXRA_CONSTRUCTED, {}, false, {ID_BAR_HELP}, {}},
  };
  // The buttons a state presses or releases; the others keep what they show.
  const IdSet checked = {ID_BAR_DICTATION, ID_BAR_PLAY, ID_BAR_FAST_FORWARD, ID_BAR_FAST_REWIND};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The abilities are passed as a question the function asks for each activity, answered here
    // from the case's own set.
    const auto states =
        QxBarButtonStates(c.state, [&](unsigned long activity) { return c.can.count(activity) > 0; }, c.destination);
    ASSERT_EQ(states.size(), std::size(kAllButtons));
    for (const QxBarButtonState& button : states) {
      SCOPED_TRACE(button.id);
      EXPECT_EQ(button.enabled != FALSE, c.enabled.count(button.id) > 0);
      // A button's pressed value has three meanings: -1 leaves it as it is shown, 1 presses it and
      // 0 releases it. For a case that dictates, Dictation gives 1, Play gives 0 and Help, which
      // is not in the checked set, gives -1.
      const int pressed = checked.count(button.id) == 0 ? -1 : c.pressed.count(button.id) > 0 ? 1 : 0;
      EXPECT_EQ(button.pressed, pressed);
    }
  }
}

// The mode is chosen by precedence, and the cases set several flags at once to pin it down. A
// missing window manager comes before all else, then playing and dictating win over sleeping,
// sleeping over spelling, and spelling over command mode. Recognising with the sleeping flag set
// is thus mode 6, not 3.
TEST(CtlBarStatesTest, ModeTitleMicrophoneImageAndTrayState) {
  const struct {
    const char* name;
    bool manager;
    unsigned long state;
    bool sleeping, spelling, command_mode, above_vor;
    int mode;
    const char* title;
    // A -1 means that the image or tray icon shown is kept, as it is while playing. The tray
    // numbers come in pairs for below and above the threshold: 1 and 2 in command mode, 3 and 4 in
    // dictation, 5 and 6 in spelling. Microphone off (0) and sleeping (7) have one number each in
    // these cases.
    int image, tray;
  } kCases[] = {
      {"no window manager yet", false, QXRA_LISTENING, false, false, false, false, 0, "Quillora - Uninitialized", -1,
       -1},
      {"idle", true, QXRA_READY, false, false, false, false, 1, "Quillora [Ann::Mail]  Microphone Off", 0, 0},
      {"command mode below VOR", true, QXRA_READY, false, false, true, false, 2, "Quillora [Ann::Mail]  Command Mode",
       0, 1},
      {"command listening above VOR", true, QXRA_COMMAND_LISTENING, false, false, false, true, 2,
       "Quillora [Ann::Mail]  Command Mode", 0, 2},
      {"command recognising", true, QXRA_COMMAND_RECOGNISING, false, false, false, false, 2,
       "Quillora [Ann::Mail]  Command Mode", 0, 1},
      {"sleeping before spelling", true, QXRA_COMMAND_LISTENING, true, true, true, true, 3,
       "Quillora [Ann::Mail]  Sleeping", 1, 7},
      {"spelling above VOR", true, QXRA_COMMAND_LISTENING, false, true, true, true, 4,
       "Quillora [Ann::Mail]  Spelling", 2, 6},
      {"spelling below VOR", true, QXRA_READY, false, true, true, false, 4, "Quillora [Ann::Mail]  Spelling", 2, 5},
      {"playing keeps image and tray", true, QXRA_PLAYING, true, false, false, false, 5,
       "Quillora [Ann::Mail]  Playing", -1, -1},
      {"dictating above VOR", true, QXRA_LISTENING, false, false, true, true, 6, "Quillora [Ann::Mail]  Dictation", 3,
       4},
      {"recognising below VOR", true, QXRA_RECOGNISING, true, false, false, false, 6,
       "Quillora [Ann::Mail]  Dictation", 3, 3},
      {"from a file", true, QXRA_RECOGNISING_FILE, false, false, false, false, 6, "Quillora [Ann::Mail]  Dictation", 3,
       3},
      {"stopping is no dictation", true, QXRA_STOPPING, false, false, false, false, 1,
       "Quillora [Ann::Mail]  Microphone Off", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const int mode = QxBarModeFor(c.manager, c.state, c.sleeping, c.spelling, c.command_mode);
    EXPECT_EQ(mode, c.mode);
    // Mode 0 ignores the user and context names and gives the fixed "Uninitialized" title, while
    // the other modes put them in brackets.
    EXPECT_EQ(QxBarTitle(mode, "Ann", "Mail").str(), c.title);
    EXPECT_EQ(QxBarMicrophoneImage(mode), c.image);
    EXPECT_EQ(QxBarTrayState(mode, c.above_vor), c.tray);
  }
}

// The answer is not simply whether QxBarModeFor would change. Recognising to stopping moves the
// mode from dictation to microphone off and still gives false, and the refresh comes with the step
// from stopping to ready. Listening to recognising a file gives true although both are dictation.
TEST(CtlBarStatesTest, ADictationStartingOrEndingRefreshesTheMode) {
  const struct {
    unsigned long from, to;
    bool changed;
  } kCases[] = {
      {QXRA_READY, QXRA_LISTENING, true},          {QXRA_LISTENING, QXRA_RECOGNISING_FILE, true},
      {QXRA_LISTENING, QXRA_LISTENING, false},     {QXRA_LISTENING, QXRA_RECOGNISING, false},
      {QXRA_RECOGNISING, QXRA_STOPPING, false},    {QXRA_STOPPING, QXRA_READY, true},
      {QXRA_RECOGNISING_FILE, QXRA_ERROR, true},   {QXRA_READY, QXRA_PLAYING, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    EXPECT_EQ(QxBarDictationChanged(c.from, c.to), c.changed);
  }
}

// Most of the two-way tips follow the mode, but the winding ones follow the recognizer's state,
// and only for their own direction: while the tape winds backward, Fast Forward keeps its plain
// tip. A button without a tip gives null and not an empty text.
TEST(CtlBarStatesTest, ToolTipsOfTheButtons) {
  const struct {
    UINT id;
    int mode;
    unsigned long state;
    const char* text;
  } kCases[] = {
      {ID_BAR_DICTATION, kQxBarDictation, QXRA_LISTENING, "Stop Dictation"},
      {ID_BAR_DICTATION, kQxBarCommandMode, QXRA_READY, "Start Dictation"},
      {ID_BAR_PLAY, kQxBarPlaying, QXRA_PLAYING, "Stop Playing"},
      {ID_BAR_PLAY, kQxBarMicrophoneOff, QXRA_READY, "Playback"},
      {ID_BAR_MICROPHONE, kQxBarMicrophoneOff, QXRA_READY, "Microphone On"},
      {ID_BAR_MICROPHONE, kQxBarCommandMode, QXRA_READY, "Microphone Off"},
      {ID_BAR_FAST_FORWARD, kQxBarMicrophoneOff, QXRA_WINDING_FORWARD, "Stop Winding"},
      {ID_BAR_FAST_FORWARD, kQxBarMicrophoneOff, QXRA_WINDING_BACKWARD, "Fast Forward"},
      {ID_BAR_FAST_REWIND, kQxBarMicrophoneOff, QXRA_WINDING_BACKWARD, "Stop Winding"},
      {ID_BAR_FAST_REWIND, kQxBarMicrophoneOff, QXRA_READY, "Fast Rewind"},
      {ID_BAR_SLEEPING, kQxBarSleeping, QXRA_COMMAND_LISTENING, "Wake Up"},
      {ID_BAR_SLEEPING, kQxBarCommandMode, QXRA_COMMAND_LISTENING, "Go To Sleep"},
      {ID_BAR_SPELLING, kQxBarSpelling, QXRA_COMMAND_LISTENING, "Stop Spelling"},
      {ID_BAR_SPELLING, kQxBarSleeping, QXRA_COMMAND_LISTENING, "Start Spelling"},
      {ID_BAR_HELP, kQxBarMicrophoneOff, QXRA_READY, "Help Me"},
      {ID_BAR_ABORT, kQxBarDictation, QXRA_LISTENING, "Abort Recognition"},
      {ID_BAR_SETTINGS, kQxBarMicrophoneOff, QXRA_READY, "User Settings"},
      {ID_BAR_CLOSE, kQxBarMicrophoneOff, QXRA_READY, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    const char* text = QxBarToolTip(c.id, c.mode, c.state);
    if (c.text == nullptr)
      EXPECT_EQ(text, nullptr);
    else
      EXPECT_STREQ(text, c.text);
  }
}

// The code is appended in brackets for any error, and 1996 alone of the two codes tried adds the
// sentence about the sound file.
TEST(CtlBarStatesTest, ErrorBoxNamesTheCodeAndTheMissingSoundFile) {
  EXPECT_EQ(QxBarErrorText("The recorder failed", 12).str(), "The recorder failed (12)");
  EXPECT_EQ(QxBarErrorText("The recorder failed", 1996).str(),
            "The recorder failed (1996) No soundfile will be generated for your dictation.");
  EXPECT_EQ(QxBarErrorCaption("Recorder").str(), "Error in Recorder");
}

TEST_F(CtlBarTest, StartsDockedAtTheTopWithItsControlsAndStoresTheDefaultState) {
  EXPECT_EQ(CQxCtlBar::GetInstance(), ctl_bar.get());
  EXPECT_EQ(ctl_bar->GetDockBlock().state, CQxDockBlock::kTop);
  EXPECT_NE(GetWindowLongA(Bar(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "the bar is top-most";
  for (UINT id : {IDC_BAR_LED, IDC_BAR_LEVEL_METER, IDC_BAR_TOOLBAR}) EXPECT_NE(GetDlgItem(Bar(), id), nullptr) << id;
  EXPECT_EQ(StoredBlock().state, CQxDockBlock::kTop);
  EXPECT_EQ(StoredBlock().docked_size[0], 34);
  EXPECT_EQ(ctl_bar->GetMode(), kQxBarMicrophoneOff);
  EXPECT_EQ(Title(), "Quillora [" + TestUser().GetName().str() + "::--]  Microphone Off");
  EXPECT_EQ(ctl_bar->Engine().IsHookInstalled(), 1);
  // KillTimer succeeds only for a timer that exists, so its result tells that the timer was
  // running. It also stops it, which is why this comes after the checks of the start.
  EXPECT_NE(KillTimer(Bar(), kQxPreviewTimer), 0) << "the engine's timer runs on the bar";
  // An interface owner's children take neither dictation nor commands.
  const HWND owner = Focus("Edit");
  const HWND child = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  // The message is registered by name, so it has the same number in any program that registers the
  // same text. It carries the owner window, and the 1 marks it as an interface owner.
  SendMessageA(Bar(), RegisterWindowMessageA(CQxCtlBar::kInterfaceOwnerMessage), reinterpret_cast<WPARAM>(owner), 1);
  // Both values start at -1, so a call that wrote neither would give -2 and not the expected 0.
  int dictation = -1, commands = -1;
  ctl_bar->Engine().IsWindowSupported(child, &dictation, &commands);
  EXPECT_EQ(dictation + commands, 0);
}

// The program's start shows its splash, owned by the bar, while the docking state is applied.
class CtlBarSplashTest : public CtlBarTest {
 protected:
  // The splash has to be enabled before the base class's SetUp, because that is where the bar
  // starts.
  void SetUp() override {
    CSplashWnd::EnableSplashScreen(TRUE);
    CtlBarTest::SetUp();
  }
  void TearDown() override {
    // The bar is taken down first and the splash switched off afterwards. The switch is static, so
    // leaving it on would bring the splash to the tests that follow.
    CtlBarTest::TearDown();
    CSplashWnd::EnableSplashScreen(FALSE);
  }
};

TEST_F(CtlBarSplashTest, TheBarIsTopMostAfterAStartWithTheSplash) {
  EXPECT_NE(GetWindowLongA(Bar(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // Above a window the user clicks into.
  const HWND other = Focus("Edit");
  ShowWindow(other, SW_SHOWNORMAL);
  SetForegroundWindow(other);
  // GW_HWNDPREV goes to the next window higher in the z-order. The walk ends at the bar if it lies
  // above the clicked window, or at null when the top is reached without meeting it.
  HWND above = other;
  while (above != nullptr && above != Bar()) above = GetWindow(above, GW_HWNDPREV);
  EXPECT_EQ(above, Bar()) << "the bar comes before the focused window in the z-order";
}

// The lit lamps the LED window shows: "green", "red", both or none.
std::string LitLamps(HWND led) {
  // A pending paint is carried out before the pixels are read, since otherwise the lamps of the
  // former state could still be on the window.
  UpdateWindow(led);
  RECT client{};
  GetClientRect(led, &client);
  const HDC dc = GetDC(led);
  bool green = false, red = false;
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < client.right; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      // Only the pure colours count as lit, so the darker shades of a lamp that is off, its frame
      // and its background are passed over.
      green = green || pixel == RGB(0, 255, 0);
      red = red || pixel == RGB(255, 0, 0);
    }
  ReleaseDC(led, dc);
  return std::string(green ? "green" : "") + (green && red ? " " : "") + (red ? "red" : "");
}

// The LED lights one lamp: green where dictation can go, red where it cannot.
TEST_F(CtlBarTest, TheFocusedWindowDecidesTheLightTheTipAndTheButtons) {
  // The edit control comes up twice, around the list box, so the light has to change in both
  // directions and not just once after the start.
  const struct {
    const char* window_class;
    const char* tip;
    bool destination;
    const char* lamps;
  } kCases[] = {
      {"Edit", "Speech Destination", true, "green"},
      {"ListBox", "No Speech Destination", false, "red"},
      {"Edit", "Speech Destination", true, "green"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.window_class);
    Focus(c.window_class);
    EXPECT_EQ(LedTip(), c.tip);
    EXPECT_EQ(LitLamps(GetDlgItem(Bar(), IDC_BAR_LED)), c.lamps);
    EXPECT_FALSE(Enabled(ID_BAR_PLAY)) << "nothing was recorded into the window yet";
    EXPECT_EQ(Enabled(ID_BAR_DICTATION), c.destination);
    EXPECT_EQ(Enabled(ID_BAR_OPEN), c.destination);
    EXPECT_TRUE(Enabled(ID_BAR_HELP));
    EXPECT_TRUE(Enabled(ID_BAR_SETTINGS));
  }
}

// A customise command makes buttons again: the bar gives them the recognizer's state.
TEST_F(CtlBarTest, ACustomiseCommandKeepsTheButtonsStates) {
  // A list box takes no dictation, so Dictation is disabled and Settings enabled before the
  // buttons are touched. Having one of each after a command rules out that the new buttons simply
  // came up all enabled or all disabled.
  Focus("ListBox");
  ASSERT_FALSE(Enabled(ID_BAR_DICTATION)) << "no destination: no dictation";
  const HWND tool_bar = ctl_bar->GetToolBar()->GetSafeHwnd();
  const struct {
    const char* name;
    WPARAM command;
  } kCases[] = {
      {"delete the first button", CQxToolBar::kDeleteFirst},
      {"insert the catalogue's first button", CQxToolBar::kInsertFirst},
      {"reset", CQxToolBar::kReset},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SendMessageA(tool_bar, WM_COMMAND, c.command, 0);
    Settle();
    EXPECT_FALSE(Enabled(ID_BAR_DICTATION));
    EXPECT_TRUE(Enabled(ID_BAR_SETTINGS));
  }
}

TEST_F(CtlBarTest, TheTitleIsRewrittenOnlyWhenTheModeChanges) {
  // The marker text stands in the title so that any rewriting shows, even one that would write the
  // same title as before.
  SetWindowTextA(Bar(), "left alone");
  const unsigned long state = ctl_bar->GetRecognizerState();
  // The step goes between ready and no document, whichever the bar is not in. Both belong to the
  // microphone-off mode, so the state changes but the mode does not.
  ctl_bar->OnStateSet(state, state == QXRA_READY ? QXRA_NO_DOCUMENT : QXRA_READY);
  EXPECT_EQ(Title(), "left alone") << "same mode";
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_COMMAND2, 0);
  Settle();
  EXPECT_EQ(ctl_bar->GetMode(), kQxBarCommandMode);
  EXPECT_EQ(Title(), "Quillora [" + TestUser().GetName().str() + "::--]  Command Mode");
}

// The title area's pixels that are not the bar's face colour.
int InkedPixels(HWND bar, const RECT& area) {
  // The pixels are read as they are, without an UpdateWindow first: a paint caused by the
  // measuring would hide whether the title had been drawn before.
  const HDC dc = GetDC(bar);
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  int inked = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) inked += GetPixel(dc, x, y) != face ? 1 : 0;
  ReleaseDC(bar, dc);
  return inked;
}

// A state change draws the new title into the title area at once, without a paint of the bar (whose
// round of messages costs the change several times the drawing) and leaving the level meter alone; a
// paint of the whole bar clears the meter too.
TEST_F(CtlBarTest, AStateChangeDrawsTheTitleAreaWithoutPaintingTheBarOrTheLevelMeter) {
  const HWND meter = GetDlgItem(Bar(), CQxLevelMeter::kControlId);
  ASSERT_NE(meter, nullptr);
  // The hook procedure is a plain function pointer, so its lambda cannot capture, and the windows
  // and counters have to be static.
  static HWND s_meter, s_bar;
  static int s_meter_paints, s_bar_paints;
  s_meter = meter;
  s_bar = Bar();
  // This kind of hook sees messages sent to a window procedure, which includes the WM_PAINT that
  // UpdateWindow and RedrawWindow bring about. It is set for this thread alone, and its procedure
  // lies in this program, so no module handle is needed.
  const HHOOK hook = SetWindowsHookExA(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(l);
        if (code == HC_ACTION && message->message == WM_PAINT) {
          if (message->hwnd == s_meter) ++s_meter_paints;
          if (message->hwnd == s_bar) ++s_bar_paints;
        }
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  const unsigned long state = ctl_bar->GetRecognizerState();
  RECT info{};
  ctl_bar->GetInfoRect(&info);
  ASSERT_FALSE(IsRectEmpty(&info));
  // The first step enters command mode and the second goes back to the state found at the start,
  // so the title changes both times.
  for (const unsigned long next : {static_cast<unsigned long>(QXRA_COMMAND_LISTENING), state}) {
    s_meter_paints = s_bar_paints = 0;
    // Poisoned: only the change's drawing puts the title back.
    const HDC dc = GetDC(Bar());
    FillRect(dc, &info, GetSysColorBrush(COLOR_3DFACE));
    ReleaseDC(Bar(), dc);
    // The area is proved empty first. Otherwise ink left from the former title would pass for the
    // new one.
    ASSERT_EQ(InkedPixels(Bar(), info), 0);
    ctl_bar->OnStateSet(ctl_bar->GetRecognizerState(), next);
    // No messages are pumped between the change and this line, so the ink can only come from
    // drawing done within OnStateSet itself.
    EXPECT_GT(InkedPixels(Bar(), info), 0) << next;
    EXPECT_EQ(s_bar_paints, 0) << next;
    EXPECT_EQ(s_meter_paints, 0) << next;
  }
  s_meter_paints = s_bar_paints = 0;
  // This is the counter-check: a forced paint must be counted for the bar and the meter. Without
  // it, a hook that counted nothing would let the zeros above pass.
  RedrawWindow(Bar(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(s_bar_paints, 1);
  EXPECT_GE(s_meter_paints, 1);
  UnhookWindowsHookEx(hook);
}

// The box is recorded as a call, with its text before the " / " and its caption after it, so the
// test does not stop at a modal window. The rfind with position 0 asks whether the entry starts
// with "box ".
TEST_F(CtlBarTest, TheErrorStateShowsItsBoxAndRecovers) {
  bar.calls.clear();
  ctl_bar->OnStateSet(ctl_bar->GetRecognizerState(), QXRA_ERROR);
  ASSERT_EQ(bar.calls.size(), 1u);
  EXPECT_EQ(bar.calls[0].rfind("box ", 0), 0u);
  EXPECT_NE(bar.calls[0].find(" / Error in "), std::string::npos) << bar.calls[0];
  EXPECT_TRUE(PumpUntil([&] { return ctl_bar->Engine().GetRecognizerApp()->GetState() != QXRA_ERROR; }));
}

TEST_F(CtlBarTest, EnterAndEscapeLeaveTheBarOpen) {
  // The bar takes these two ids through WM_COMMAND, the way a dialog hands on Enter and Escape,
  // where the usual dialog behaviour would be to end the window.
  for (WPARAM command : {IDOK, IDCANCEL}) {
    SendMessageA(Bar(), WM_COMMAND, command, 0);
    Settle(50);
    EXPECT_TRUE(IsWindow(Bar()));
    EXPECT_FALSE(ctl_bar->IsClosing());
  }
}

// Two values describe a hidden bar. Its live state is floating, since it takes no room at an edge,
// while GetDockingEdge remembers where it was. Restore and the stored block both go by the
// remembered edge, so storing the live state would lose the right edge.
TEST_F(CtlBarTest, HiddenFromTheRightEdgeStoresTheRightEdge) {
  ctl_bar->AttachToEdge(CQxDockBlock::kRight);
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_HIDE, 0);
  EXPECT_FALSE(IsWindowVisible(Bar()));
  EXPECT_EQ(ctl_bar->IsHidden(), 1);
  EXPECT_EQ(ctl_bar->GetDockBlock().state, CQxDockBlock::kFloating) << "a hidden bar keeps no edge";
  EXPECT_EQ(ctl_bar->GetDockingEdge(), CQxDockBlock::kRight);
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_RESTORE, 0);
  EXPECT_TRUE(IsWindowVisible(Bar()));
  EXPECT_EQ(ctl_bar->GetDockBlock().state, CQxDockBlock::kRight);

  SendMessageA(Bar(), WM_COMMAND, ID_BAR_HIDE, 0);
  // The bar is closed while it is hidden, so the block must carry both facts: the edge in its
  // state and the hiding as 1 in extra.
  SendMessageA(Bar(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(ctl_bar->IsClosing());
  EXPECT_EQ(StoredBlock().state, CQxDockBlock::kRight);
  EXPECT_EQ(StoredBlock().extra, 1);
}

class CtlBarStoredStateTest : public CtlBarTest {
 protected:
  // SetUp must not start the bar, because the stored docking state is read at the start and has to
  // be written before it.
  CtlBarStoredStateTest() { start_in_set_up = false; }
};

TEST_F(CtlBarStoredStateTest, ABarStoredHiddenStartsHiddenAndRestoresToItsEdge) {
  // The block is turned into its byte form and stored as an earlier run would have left it: left
  // edge, 40 for each docked size, and extra 1 for hidden. The start then has to show nothing, and
  // the edge comes back with the restore command.
  CQxDockBlock stored;
  stored.state = CQxDockBlock::kLeft;
  for (int32_t& size : stored.docked_size) size = 40;
  stored.floating = RECT{100, 100, 400, 140};
  stored.extra = 1;
  unsigned char bytes[CQxDockBlock::kSize];
  QxWriteDockBlock(stored, bytes);
  ASSERT_EQ(MvCommon::SetToolbarState(bytes, sizeof(bytes)), 1);
  StartBar();
  EXPECT_EQ(ctl_bar->IsHidden(), 1);
  EXPECT_FALSE(IsWindowVisible(Bar()));
  EXPECT_EQ(ctl_bar->GetDockingEdge(), CQxDockBlock::kLeft);
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_RESTORE, 0);
  EXPECT_TRUE(IsWindowVisible(Bar()));
  EXPECT_EQ(ctl_bar->GetDockBlock().state, CQxDockBlock::kLeft);
}

// A floating rectangle that lies on no screen, as the window's first place below the screen or one kept
// from a screen gone: the bar floats on the primary monitor at its floating size.
TEST_F(CtlBarStoredStateTest, AFloatingRectangleOnNoScreenGivesWayToOneOnThePrimaryMonitor) {
  CQxDockBlock stored;
  stored.state = CQxDockBlock::kFloating;
  stored.always_on_top = 1;
  for (int32_t& size : stored.docked_size) size = 34;
  // The top at 768 is the first row below a screen 768 pixels high. The size is wrong too: 1024 by
  // 27 is a strip, not the size a floating bar has.
  stored.floating = RECT{0, 768, 1024, 795};
  unsigned char bytes[CQxDockBlock::kSize];
  QxWriteDockBlock(stored, bytes);
  ASSERT_EQ(MvCommon::SetToolbarState(bytes, sizeof(bytes)), 1);
  StartBar();
  RECT window{}, work{};
  GetWindowRect(Bar(), &window);
  // The work area leaves out what a task bar covers, so the bar must not end up behind one either.
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(Inside(window, work)) << window.left << "," << window.top << " " << window.right << ","
                                    << window.bottom;
  // The size comes from the bar's own layout and not from the stored rectangle, whose width and
  // height are dropped with its position.
  EXPECT_EQ(window.right - window.left, ctl_bar->GetFloatingMinSize().cx);
  EXPECT_EQ(window.bottom - window.top, ctl_bar->GetFloatingMinSize().cy);
}

class CtlBarTipTest : public CtlBarTest {
 protected:
  CtlBarTipTest() { start_in_set_up = false; }
  // The bar's tip dialog while it is shown; null when there is none or it is hidden.
  HWND ShownTip() const {
    // FindWindow goes by the title alone and could find a dialog of another program, so the owner
    // is compared with this test's bar.
    const HWND tip = FindWindowA(nullptr, "Tip of the Day");
    return tip != nullptr && GetWindow(tip, GW_OWNER) == Bar() && IsWindowVisible(tip) ? tip : nullptr;
  }
};

// A person sees the tip: at the start while tips are on, and again from the Help menu after closing it.
TEST_F(CtlBarTipTest, TheTipOfTheDayIsShownAtTheStartAndFromTheHelpMenu) {
  // The setting is read during the start, so it is made before StartBar.
  MvCommon::SetTipOfTheDayEnabled(1);
  StartBar();
  const HWND at_start = ShownTip();
  ASSERT_NE(at_start, nullptr);
  SendDlgItemMessageA(at_start, IDCLOSE, BM_CLICK, 0, 0);
  // The click only starts the closing. Waiting until the window is gone makes sure that the tip
  // found afterwards is a new one.
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(at_start); }));
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_TIP_OF_THE_DAY, 0);
  EXPECT_NE(ShownTip(), nullptr);
}

class CtlBarFirstStartTest : public CtlBarTest {
 protected:
  CtlBarFirstStartTest() {
    start_in_set_up = false;
    first_start = true;
  }
};

// The wizard's page gets an answer the bar cannot go on with: the program ends before the engine
// starts, and the count stays 0 so that the next start asks again.
TEST_F(CtlBarFirstStartTest, ANewUserWizardWithoutAUserEndsTheBar) {
  // Both cases must end in the same way: Create fails, there is no window and no engine, and the
  // current user and the count are unchanged. The difference is the message box, which is due when
  // the store refuses the user and not when the user cancels.
  const struct {
    const char* name;
    const char* user_name;
    int button;
    bool box;
  } kCases[] = {
      {"cancelled", "Hilde", IDCANCEL, false},
      // The scripted servers hold no store: the user cannot be made, and the user is told.
      {"refused by the store", "Hilde", IDOK, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.calls.clear();
    // The style starts with all bits set, top-most among them, so the check below fails if the
    // page never came up to replace it.
    LONG bar_style = -1;
    HWND owner = nullptr;
    // The page is modal and opens inside Create, so the driver must be waiting before that call.
    // The owner and its style are read while the page is up, as the bar has no window left when
    // Create returns.
    QxModalDriver wizard(CQxUserSettingsDlg::kFirstStartPageCaption, [&](HWND page) {
      owner = GetWindow(page, GW_OWNER);
      bar_style = GetWindowLongA(owner, GWL_EXSTYLE);
      SetDlgItemTextA(page, CQxUserSettingsDlg::kNameEdit, c.user_name);
      PostMessageA(page, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    });
    ctl_bar = std::make_unique<CQxCtlBar>(BarOptions());
    EXPECT_FALSE(ctl_bar->Create());
    EXPECT_TRUE(wizard.Acted());
    EXPECT_NE(owner, nullptr) << "the bar owns the page";
    EXPECT_EQ(bar_style & WS_EX_TOPMOST, 0) << "the bar left the top-most band for the page";
    EXPECT_EQ(ctl_bar->GetSafeHwnd(), nullptr);
    EXPECT_EQ(ctl_bar->Engine().GetRecognizerApp(), nullptr) << "the engine did not start";
    EXPECT_EQ(MvCommon::GetExecutionNumber(0), 0);
    // The two sides are compared as truth values: a box starting with this text must be there when
    // the case expects one and must not be there otherwise. Looking at the call list only when it
    // is not empty keeps the index valid.
    EXPECT_EQ(!bar.calls.empty() && bar.calls[0].rfind("box The user \"Hilde\" could not be created", 0) == 0, c.box)
        << (bar.calls.empty() ? "no box" : bar.calls[0]);
    EXPECT_EQ(CQxSystem().GetCurrentUser().GetName(), TestUser().GetName());
    // The failed bar is destroyed before the next case builds its own, so two bars never exist at
    // once.
    ctl_bar.reset();
  }
}

class CtlBarTrayTest : public CtlBarTest {
 protected:
  CtlBarTrayTest() { start_in_set_up = false; }
  void TearDown() override {
    // The task bar program is asked to close first, and EndPrograms then deals with what is still
    // running. The base class takes down the bar last.
    if (task_bar != nullptr) PostMessageA(task_bar, WM_CLOSE, 0, 0);
    programs.EndPrograms(10000, true);
    CtlBarTest::TearDown();
  }
  // The tips of the task bar's calls, with "delete" for a removal.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    std::ifstream in(programs.Path("taskbar.log").GetText());
    for (std::string line; std::getline(in, line);) {
      // The log is written with Windows line ends, and a carriage return left at the end would
      // make the tips differ from the expected texts.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t tip = line.find(" tip=");
      // A removal is recognised by its action number and has no tip worth comparing. For the rest,
      // the 5 skips the characters of " tip=". A line without a tip is kept whole, so an
      // unexpected call shows up in the comparison and is not lost.
      calls.push_back(line.rfind("action=2", 0) == 0 ? "delete" : tip == std::string::npos ? line : line.substr(tip + 5));
    }
    return calls;
  }
  QxInstalledPrograms programs{"ctlbartray", {"qxfaketaskbar.exe"}};
  HWND task_bar = nullptr;
};

TEST_F(CtlBarTrayTest, TheTrayIconFollowsTheModeAndTheSideOfTheSpeechThreshold) {
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  // The window class is that of the real task bar. If one were running, the bar's calls would go
  // there and the log would stay empty.
  ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr) << "a task bar runs already";
  ASSERT_NE(programs.Start("qxfaketaskbar.exe", "\"" + std::string(programs.Path("taskbar.log").GetText()) + "\""),
            nullptr);
  ASSERT_TRUE(PumpUntil([&] { return (task_bar = FindWindowA("Shell_TrayWnd", nullptr)) != nullptr; }));
  // The bar starts only after the task bar's window exists, because the start already adds the
  // icon, which is the first "Microphone Off" in the list.
  StartBar();
  Focus("Edit");
  const unsigned long idle = ctl_bar->GetRecognizerState();
  ctl_bar->OnStateSet(idle, QXRA_LISTENING);
  Settle(20);
  // A change of side within a mode shows at the next change of mode.
  ctl_bar->SetAboveVOR(1);
  Settle(20);
  ctl_bar->OnStateSet(QXRA_LISTENING, idle);
  Settle(20);
  ctl_bar->OnStateSet(idle, QXRA_LISTENING);
  Settle(20);
  // The icon is changed once the bar's thread is free again, to the latest picture of the changes: back
  // where it was, no change.
  ctl_bar->OnStateSet(QXRA_LISTENING, idle);
  ctl_bar->OnStateSet(idle, QXRA_LISTENING);
  Settle(20);
  ctl_bar->SetAboveVOR(0);
  Settle(20);
  ctl_bar->OnStateSet(QXRA_LISTENING, idle);
  Settle(20);
  SendMessageA(Bar(), WM_CLOSE, 0, 0);
  // Six calls remain from the steps above. The start adds the icon, the first dictation is below
  // the threshold, and its end brings back the microphone. The second dictation shows the side set
  // meanwhile. The quick change to idle and back leaves no trace, nor do the two calls of
  // SetAboveVOR by themselves. The last end and the close give the final two.
  EXPECT_EQ(Calls(), std::vector<std::string>({"Microphone Off", "Dictation Below VOR", "Microphone Off",
                                               "Dictation Above VOR", "Microphone Off", "delete"}));
}

TEST_F(CtlBarTest, TheUserSettingsDialogForbidsAndAllowsClosing) {
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_USER_SETTINGS, 0);
  ASSERT_NE(ctl_bar->Documents().GetOpenUserSettingsDlg(), nullptr);
  // Notification 7 forbids closing and 8 allows it again. In between, WM_CLOSE must leave the bar
  // fully alive, not half closed.
  ctl_bar->Documents().UserDialogNotification(7);
  SendMessageA(Bar(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(ctl_bar->IsClosing());
  EXPECT_TRUE(IsWindow(Bar()));
  ctl_bar->Documents().UserDialogNotification(8);
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_CLOSE, 0);
  EXPECT_TRUE(ctl_bar->IsClosing());
  // Closing sends HELP_QUIT once, and the forbidden attempt before it must not have sent one,
  // since the list holds a single call.
  EXPECT_EQ(help, (std::vector<HelpCall>{{HELP_QUIT, 0}}));
}

TEST_F(CtlBarTest, ADoubleClickOnTheTrayIconRestoresTheHiddenBar) {
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_HIDE, 0);
  ASSERT_FALSE(IsWindowVisible(Bar()));
  // The icon's message carries the mouse message in its last parameter, which is how the bar tells
  // a double click from a press.
  EXPECT_EQ(SendMessageA(Bar(), CQxCtlBar::kTaskbarNotifyMessage, 0, WM_LBUTTONDBLCLK), 0);
  EXPECT_TRUE(IsWindowVisible(Bar()));
  EXPECT_EQ(ctl_bar->IsHidden(), 0);
  EXPECT_EQ(ctl_bar->GetDockBlock().state, CQxDockBlock::kTop);
}

// Sleep and spelling are parts of command mode: starting either from the off state also turns
// command mode on, as {0, 0, 0} to {1, 1, 0} shows. Ending them goes back to command mode and not
// to the microphone being off.
TEST_F(CtlBarTest, CommandsReachTheEngine) {
  struct Modes {
    unsigned long command_mode;
    int sleeping, spelling;
    bool operator==(const Modes&) const = default;
  };
  const struct {
    const char* name;
    UINT command;
    Modes before, after;
  } kCases[] = {
      {"command toggle on", ID_BAR_COMMAND2, {0, 0, 0}, {1, 0, 0}},
      {"command toggle off", ID_BAR_COMMAND2, {1, 0, 0}, {0, 0, 0}},
      {"command button held", ID_BAR_COMMAND_MODE_ON, {0, 0, 0}, {1, 0, 0}},
      {"command button let go", ID_BAR_COMMAND_MODE_OFF, {1, 0, 0}, {0, 0, 0}},
      {"microphone on", ID_BAR_MICROPHONE, {0, 0, 0}, {1, 0, 0}},
      {"microphone off", ID_BAR_MICROPHONE, {1, 0, 0}, {0, 0, 0}},
      {"go to sleep", ID_BAR_SLEEPING, {0, 0, 0}, {1, 1, 0}},
      {"wake up", ID_BAR_SLEEPING, {1, 1, 0}, {1, 0, 0}},
      {"start spelling", ID_BAR_SPELLING, {0, 0, 0}, {1, 0, 1}},
      {"stop spelling", ID_BAR_SPELLING, {1, 0, 1}, {1, 0, 0}},
  };
  CQxMervaloEngine& engine = ctl_bar->Engine();
  const auto modes = [&] { return Modes{engine.IsAlwaysInCommandMode(), engine.IsSleeping(), engine.IsSpelling()}; };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from nothing and builds up its modes in this order, command mode first, as
    // the other two rest on it. The assertion after it makes sure that a failure belongs to the
    // command and not to the preparation.
    engine.LeaveCommandMode(0);
    if (c.before.command_mode) engine.EnterCommandMode();
    if (c.before.sleeping) engine.GoToSleep();
    if (c.before.spelling) engine.StartSpelling();
    Settle();
    ASSERT_EQ(modes(), c.before);
    SendMessageA(Bar(), WM_COMMAND, c.command, 0);
    Settle();
    EXPECT_EQ(modes(), c.after);
  }
}

TEST_F(CtlBarTest, RecordStartsAndStopsADictationAtTheDestination) {
  Focus("Edit");
  CQxMvRecognizerApp& application = *ctl_bar->Engine().GetRecognizerApp();
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_DICTATION, 0);
  ASSERT_TRUE(PumpUntil([&] { return application.GetState() == QXRA_LISTENING; }));
  // The application reaches its state before the bar has shown it, so the button and the mode are
  // waited for separately.
  EXPECT_TRUE(PumpUntil([&] { return Pressed(ID_BAR_DICTATION) && ctl_bar->GetMode() == kQxBarDictation; }));
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_DICTATION, 0);
  EXPECT_TRUE(PumpUntil([&] { return application.GetState() == QXRA_READY; }));
  EXPECT_FALSE(Pressed(ID_BAR_DICTATION));
  // Record stops a dictation whose speech is being recognised, as its tip "Stop Dictation" says.
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_DICTATION, 0);
  ASSERT_TRUE(PumpUntil([&] { return application.GetState() == QXRA_LISTENING; }));
  // The bar alone is told that speech is being recognised, while the application still listens.
  // The command must then go by the dictation mode, which covers both states. Going by the
  // listening state alone would miss the stop.
  ctl_bar->OnStateSet(QXRA_LISTENING, QXRA_RECOGNISING);
  EXPECT_STREQ(QxBarToolTip(ID_BAR_DICTATION, ctl_bar->GetMode(), ctl_bar->GetRecognizerState()), "Stop Dictation");
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_DICTATION, 0);
  EXPECT_TRUE(PumpUntil([&] { return application.GetState() == QXRA_READY; }));
}

TEST_F(CtlBarTest, WhatsThisModeOpensTheCommandsHelpTopicInsteadOfRunningIt) {
  // The topic is 0x40000 plus the command's id. Entries of a list share the topic of its first
  // one: the second alternative gives 262144 + 32809 = 294953, the sixth context 262144 + 32819 =
  // 294963, and the third user 262144 + 32849 = 294993.
  const struct {
    const char* name;
    UINT command;
    ULONG_PTR context;
  } kCases[] = {
      {"save", ID_BAR_SAVE, 0x40000 + ID_BAR_SAVE},
      {"command toggle", ID_BAR_COMMAND2, 0x40000 + ID_BAR_COMMAND2},
      {"second alternative", ID_BAR_ALTERNATIVE_FIRST + 1, 294953},
      {"a context", ID_BAR_CONTEXT_FIRST + 5, 294963},
      {"a user", ID_BAR_USER_FIRST + 2, 294993},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    help.clear();
    SendMessageA(Bar(), WM_COMMAND, ID_BAR_WHATS_THIS, 0);
    ASSERT_EQ(ctl_bar->IsWhatsThisMode(), 1);
    // In this mode the buttons are enabled whatever the state, as a disabled one could not be
    // clicked to ask about it.
    for (UINT id : kAllButtons) EXPECT_TRUE(Enabled(id)) << id;
    SendMessageA(Bar(), WM_COMMAND, c.command, 0);
    EXPECT_EQ(help, (std::vector<HelpCall>{{HELP_CONTEXT, c.context}}));
    EXPECT_EQ(ctl_bar->IsWhatsThisMode(), 0);
    EXPECT_EQ(ctl_bar->Engine().IsAlwaysInCommandMode(), 0u) << "the command did not run";
    // No destination has the focus here, so Dictation is disabled by the state. That it is
    // disabled again shows that the real states were put back when the mode ended.
    EXPECT_FALSE(Enabled(ID_BAR_DICTATION)) << "the buttons show the state again";
  }
  // The mode's own command switches it off without a topic.
  help.clear();
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_WHATS_THIS, 0);
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_WHATS_THIS, 0);
  EXPECT_EQ(ctl_bar->IsWhatsThisMode(), 0);
  EXPECT_TRUE(help.empty());
  SendMessageA(Bar(), WM_COMMAND, ID_BAR_HELP_TOPICS, 0);
  EXPECT_EQ(help, (std::vector<HelpCall>{{HELP_FINDER, 0}}));
}

// The controls follow one another, each placed from the one before: tool bar, LED, level meter,
// title area. At the top, at the bottom and floating they form a row, and at the sides a column. A
// change to one gap therefore moves everything after it.
TEST_F(CtlBarTest, LayoutPerEdge) {
  const struct {
    const char* name;
    int edge;
    bool row;
  } kCases[] = {
      {"left", CQxDockBlock::kLeft, false},
      {"top", CQxDockBlock::kTop, true},
      {"right", CQxDockBlock::kRight, false},
      {"bottom", CQxDockBlock::kBottom, true},
      {"floating", CQxDockBlock::kFloating, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ctl_bar->AttachToEdge(c.edge);
    Settle(50);
    EXPECT_EQ(ctl_bar->GetLastLaidOutEdge(), c.edge);
    // The meter's window, made again, shows its value as its tip.
    ctl_bar->GetLevelMeter()->Configure(40, 1, 100, 50, 80, 0, 0, 0, CQxLevelMeter::kHorizontal);
    EXPECT_EQ(MeterTip(), "40%");
    const RECT tool_bar = ChildRect(IDC_BAR_TOOLBAR), led = ChildRect(IDC_BAR_LED), meter = ChildRect(IDC_BAR_LEVEL_METER);
    EXPECT_EQ(tool_bar.left, 3);
    EXPECT_EQ(tool_bar.top, 2);
    if (c.row) {
      EXPECT_EQ(led.left, tool_bar.right + 5);
      EXPECT_EQ(meter.left, led.right + 6);
      // The meter keeps its length of 126 when it turns, but not its thickness: it is 15 high in a
      // row and 16 wide in a column.
      EXPECT_EQ(meter.right - meter.left, 126);
      EXPECT_EQ(meter.bottom - meter.top, 15);
    } else {
      EXPECT_EQ(led.top, tool_bar.bottom + 4);
      // The LED's width, not its height, and 6 more.
      EXPECT_EQ(meter.top, led.top + (led.right - led.left) + 6);
      EXPECT_EQ(meter.right - meter.left, 16);
      EXPECT_EQ(meter.bottom - meter.top, 126);
    }
    RECT info{};
    ctl_bar->GetInfoRect(&info);
    if (c.edge == CQxDockBlock::kFloating) {
      // A floating bar has a caption that shows the title, so no area is kept for it. The smallest
      // and the largest size agree, which stops the frame from being dragged to another size.
      EXPECT_TRUE(IsRectEmpty(&info));
      EXPECT_EQ(ctl_bar->GetFloatingMinSize().cx, ctl_bar->GetMaxTrackSize().cx) << "a floating bar has one size";
      EXPECT_EQ(ctl_bar->GetFloatingMinSize().cy, ctl_bar->GetMaxTrackSize().cy);
      EXPECT_NE(GetWindowLongA(Bar(), GWL_STYLE) & WS_CAPTION, 0) << "floating shows the caption";
    } else if (c.row) {
      EXPECT_EQ(info.left, meter.right + 5);
      EXPECT_EQ(GetWindowLongA(Bar(), GWL_STYLE) & WS_CAPTION, 0);
    } else {
      EXPECT_EQ(info.top, meter.bottom + 5);
      RECT client{};
      GetClientRect(GetDlgItem(Bar(), IDC_BAR_TOOLBAR), &client);
      // At a side the width is bounded by the tool bar: its client width, 6 more, and the window's
      // frame on both sides.
      EXPECT_EQ(ctl_bar->GetMaxTrackSize().cx, 2 * GetSystemMetrics(SM_CXFRAME) + client.right + 6);
    }
  }
  // A size change at the same edge lays nothing out again: the meter keeps its window.
  const HWND meter = GetDlgItem(Bar(), IDC_BAR_LEVEL_METER);
  SendMessageA(Bar(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 40));
  // An unchanged window handle is the evidence, since laying out makes the meter's window again
  // and would give another handle.
  EXPECT_EQ(GetDlgItem(Bar(), IDC_BAR_LEVEL_METER), meter);
}

// A drag off an edge floats the bar under the cursor, on the screen and at its floating size, where the
// system's move loop takes only the corner of the rectangle the bar asks for. The stored floating
// rectangle is the docked bar's, as such a loop leaves it. The hand holds the bar by its face (the
// area its title is painted in).
TEST_F(CtlBarTest, ADragOffAnEdgeFloatsTheBarOnTheScreenUnderTheCursor) {
  // The bar is floated once at the beginning to learn its proper size, against which each drag is
  // measured.
  ctl_bar->AttachToEdge(CQxDockBlock::kFloating);
  Settle(50);
  RECT floating{};
  GetWindowRect(Bar(), &floating);
  const SIZE size{floating.right - floating.left, floating.bottom - floating.top};
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const struct {
    const char* name;
    int edge;
    POINT cursor;
  } kCases[] = {
      {"left edge, near the top", CQxDockBlock::kLeft, {60, 60}},
      {"left edge, low", CQxDockBlock::kLeft, {60, 740}},
      {"top edge, at the right", CQxDockBlock::kTop, {1000, 60}},
      {"right edge, low", CQxDockBlock::kRight, {960, 700}},
      {"bottom edge, in the middle", CQxDockBlock::kBottom, {512, 700}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ctl_bar->AttachToEdge(c.edge);
    Settle(50);
    RECT docked{};
    GetWindowRect(Bar(), &docked);
    // The stored floating rectangle is given the docked bar's long shape. A drag that trusted it
    // would float a bar of the wrong size, far from the cursor for the low or far-right points.
    ctl_bar->DockBlock().floating = docked;
    const POINT grab = FaceCenter();
    const DWORD thread = GetCurrentThreadId();
    bool in_loop = false;
    {
      // The mouse script waits until this thread is in the system's move loop before it moves,
      // since a move made earlier would not drag anything. The thread's id is taken beforehand for
      // that. If no loop begins, the button is let go where it was pressed, so it does not stay
      // down for the next case.
      Hand hand([&] {
        Hand::Mouse(MOUSEEVENTF_LEFTDOWN, grab);
        in_loop = Hand::WaitForMoveLoop(thread);
        if (in_loop) Hand::Mouse(0, c.cursor);
        Hand::Mouse(MOUSEEVENTF_LEFTUP, in_loop ? c.cursor : grab);
      });
      ASSERT_TRUE(hand.Done());
    }
    ASSERT_TRUE(in_loop) << "no drag from the face at " << grab.x << "," << grab.y;
    RECT window{};
    GetWindowRect(Bar(), &window);
    EXPECT_EQ(window.right - window.left, size.cx);
    EXPECT_EQ(window.bottom - window.top, size.cy);
    EXPECT_TRUE(Inside(window, screen)) << window.left << "," << window.top << " " << window.right << ","
                                        << window.bottom;
    // The drop points lie near the borders of the screen, so staying on the screen and staying
    // under the cursor pull against each other. Both have to hold at once.
    EXPECT_TRUE(PtInRect(&window, c.cursor)) << window.left << "," << window.top << " " << window.right << ","
                                             << window.bottom;
    EXPECT_EQ(ctl_bar->GetDockBlock().state, CQxDockBlock::kFloating);
    // The rectangle kept for floating must be the one the window ended with, replacing the docked
    // shape put in before the drag.
    EXPECT_TRUE(EqualRect(&ctl_bar->GetDockBlock().floating, &window)) << "the floating rectangle kept";
  }
}

// The tray's Exit chosen while a drag waits for a button that is never let go ends the drag and the bar.
// A press on the face right after a click there is the second press of a double click: it drags like
// any press, and the bar neither maximises nor leaves its edge.
TEST_F(CtlBarTest, TheSecondPressOfADoubleClickOnTheFaceDrags) {
  ctl_bar->AttachToEdge(CQxDockBlock::kLeft);
  Settle(50);
  const POINT grab = FaceCenter();
  const DWORD thread = GetCurrentThreadId();
  bool in_loop = false;
  {
    Hand hand([&] {
      // Two presses at the same point with nothing in between count as a double click. The wait
      // comes after the second press, since that is the one that has to start the loop.
      Hand::Mouse(MOUSEEVENTF_LEFTDOWN, grab);
      Hand::Mouse(MOUSEEVENTF_LEFTUP, grab);
      Hand::Mouse(MOUSEEVENTF_LEFTDOWN, grab);
      in_loop = Hand::WaitForMoveLoop(thread);
      Hand::Mouse(MOUSEEVENTF_LEFTUP, grab);
    });
    ASSERT_TRUE(hand.Done());
  }
  EXPECT_TRUE(in_loop) << "no drag from the second press at " << grab.x << "," << grab.y;
  // A double click on a caption normally maximises the window, so this tells that the press was
  // not passed on as one. The mouse never moved, so the edge has to be the same as before.
  EXPECT_FALSE(IsZoomed(Bar()));
  EXPECT_EQ(ctl_bar->GetDockBlock().state, CQxDockBlock::kLeft);
}

TEST_F(CtlBarTest, ClosingEndsADragThatIsNeverLetGo) {
  ctl_bar->AttachToEdge(CQxDockBlock::kLeft);
  Settle(50);
  // The timer's callback cannot capture, so the flag is static. It is set back here because a
  // static keeps its value if the test runs again in the same process.
  static bool s_rescued = false;
  s_rescued = false;
  // Only a loop that the close did not end needs this way out.
  const UINT_PTR rescue = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) {
    s_rescued = true;
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  // The close is posted first and so waits in the queue. The next line enters the move loop and
  // does not return until the loop is over, which means that the close is handled from inside the
  // drag.
  PostMessageA(Bar(), WM_COMMAND, ID_BAR_CLOSE, 0);
  SendMessageA(Bar(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(10, 300));
  KillTimer(nullptr, rescue);
  EXPECT_FALSE(s_rescued) << "the drag went on after the close";
  EXPECT_TRUE(ctl_bar->IsClosing());
  // The drag that was cut short must not count as a move: the edge stored is the one the bar had
  // when it began.
  EXPECT_EQ(StoredBlock().state, CQxDockBlock::kLeft);
}

TEST_F(CtlBarTest, ARelayedNotificationReachesThePeersParentOnlyThroughTheBlock) {
  // The peer's parent must answer the relayed notification, slow under load as it may be.
  const QxAnswerBudget budget(kQxAnsweringPeerMs);
  QxInstalledPrograms programs("ctlbar", {"focustap_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  const HWND parent = QxInstalledPrograms::WindowOf(programs.Start("focustap_peer.exe", "QxTapPeerNotify"),
                                                    "QxTapPeerNotify");
  ASSERT_NE(parent, nullptr);
  HWND child = nullptr;
  // The peer makes its child control after its main window may already be found, so the child is
  // waited for. The number 7 is its control id, which comes back in the header and in the title.
  ASSERT_TRUE(PumpUntil([&] { return (child = GetDlgItem(parent, 7)) != nullptr; }));
  // The header is written at a fixed place in the message data area. The peer is another process,
  // where a plain pointer into this test's memory would mean nothing.
  auto* header = reinterpret_cast<NMHDR*>(kQxMessageDataAreaBase + kQxNotifyHeaderOffset);
  *header = NMHDR{child, 7, static_cast<UINT>(TCN_SELCHANGE)};
  const auto title = [&] {
    char text[128] = {};
    GetWindowTextA(parent, text, sizeof(text));
    return std::string(text);
  };
  const std::string before = title();
  // This copy has the same contents as the accepted header and differs only in where it lies. Its
  // rejection shows that the address decides, not the data.
  NMHDR elsewhere = *header;
  const struct {
    const char* name;
    // These are values the bar must not follow as pointers: 0x1234 is no readable address, and
    // reading it would bring the bar down.
    LPARAM l;
  } kIgnored[] = {{"nothing", 0}, {"a number", 0x1234}, {"a header of the sender's own", reinterpret_cast<LPARAM>(&elsewhere)}};
  for (const auto& c : kIgnored) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageA(Bar(), CQxCtlBar::kRelayNotifyMessage, 0, c.l), 0);
    EXPECT_EQ(title(), before);
  }
  // The 42 is the answer of the peer's parent, handed back through the bar, so the notification
  // has to be sent and not posted. The peer's title then spells out the window, id and code it
  // received.
  EXPECT_EQ(SendMessageA(Bar(), CQxCtlBar::kRelayNotifyMessage, 0, static_cast<LPARAM>(kQxMessageDataAreaBase +
                                                                                         kQxNotifyHeaderOffset)),
            42);
  char want[128];
  std::snprintf(want, sizeof(want), "notify %llx 7 %d", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(child)),
                static_cast<int>(TCN_SELCHANGE));
  EXPECT_EQ(title(), want);
  // A header whose window has gone is dropped.
  header->hwndFrom = reinterpret_cast<HWND>(0x7ff0);
  EXPECT_EQ(SendMessageA(Bar(), CQxCtlBar::kRelayNotifyMessage, 0, static_cast<LPARAM>(kQxMessageDataAreaBase +
                                                                                         kQxNotifyHeaderOffset)),
            0);
}

}  // namespace
