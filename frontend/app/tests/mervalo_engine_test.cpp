// The engine's life: start-up in its order with and without the hook library, the relay of queued
// focus changes, the 100 ms timer's work per state, and the restart after training.
#include "frontend/app/mervalo_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "frontend/app/mv_common.h"
#include "frontend/app/testing/mervalo_engine_fixture.h"
#include "platform/focustap.h"

namespace {

using namespace qx_engine;

// Unlike a fixture that starts the engine in SetUp, this one leaves it to each test, because
// several must change settings, leave out the command manager or act before start-up.
class MervaloEngineTest : public MervaloEngineFixture {};

// The caption flashes (WM_NCACTIVATE) that each window of the class "QxFlashCounter" received.
std::map<HWND, int> g_flashes;
// Each message still goes on to the default procedure. Without its answer to WM_NCCREATE the
// windows of this class could not even be created.
LRESULT CALLBACK FlashCounter(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCACTIVATE) ++g_flashes[window];
  return DefWindowProcA(window, message, w, l);
}

// Compares the whole text, arguments included, so a call for another window handle does not count.
bool Has(const Calls& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Only the calls that start-up makes of its own: the managers, the box and the closing.
Calls StartUpCalls(const Calls& calls) {
  // Searching backwards from position 0 can match only at the very beginning, which makes rfind a
  // test for the prefix. Mode changes and the manager's own calls are dropped, so the cases need
  // not list them.
  Calls kept;
  for (const std::string& c : calls)
    if (c.rfind("make ", 0) == 0 || c.rfind("box ", 0) == 0 || c == "OnCloseApp") kept.push_back(c);
  return kept;
}

// One start-up and what it must lead to. PrintTo is a friend so that GoogleTest finds it by the
// argument's type and prints the name in place of the raw bytes.
struct StartUpCase {
  const char* name;
  bool hook;  // focustap.dll in the engine's program folder
  int flash;  // "Flash Destination Caption Bar"
  // "<programs>" stands for the programs' folder, which is known only at run time; the test fills
  // it in.
  Calls calls;
  bool preview_timer, flash_timer;
  friend void PrintTo(const StartUpCase& c, std::ostream* out) { *out << c.name; }
};
// Without the hook library the command manager is still made; only then come the box and the
// closing, and neither timer runs. With it the preview timer always runs, and the flash timer only
// if flashing is switched on.
const StartUpCase kStartUpCases[] = {
    {"hook library beside the program", true, 0, {"make command manager with application with window manager"},
     true, false},
    {"flashing the destination", true, 1, {"make command manager with application with window manager"}, true,
     true},
    // Found only by its absolute path: the library beside the test program does not count.
    {"no hook library in the programs' folder", false, 0,
     {"make command manager with application with window manager",
      "box Internal Error: Please Restart Your System\n\nThe hook library \"<programs>focustap.dll\" could not be "
      "loaded (error 126). / ERROR",
      "OnCloseApp"},
     false, false},
};

// One engine per broker: the cases run in fixtures of their own.
class MervaloEngineStartUpTest : public MervaloEngineFixture, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(MervaloEngineStartUpTest, MakesEverythingInOrderAndWithoutTheHookTellsTheUserAndCloses) {
  const StartUpCase& c = GetParam();
  if (c.hook) {
    ASSERT_TRUE(InstallHook());
  }
  // Has to come before StartEngine, because start-up decides by this setting whether to start the
  // flash timer.
  MvCommon::SetFlashDestinationCaptionBar(c.flash);
  // Starting counts as successful even in the case without the hook: the engine reports the
  // trouble through the box and OnCloseApp, and its window manager exists all the same.
  ASSERT_TRUE(StartEngine()) << engine->GetRecognizerApp()->GetErrorMessage().str();
  // The box names the library by the engine's programs' folder.
  Calls calls = c.calls;
  // Works on a copy, as the parameter is const. The 10 is the length of "<programs>", so exactly
  // the placeholder is replaced; calls without it stay as they are.
  for (std::string& call : calls)
    if (const std::size_t at = call.find("<programs>"); at != std::string::npos)
      call.replace(at, 10, options.program_folder.str());
  EXPECT_EQ(StartUpCalls(bar.calls), calls);
  EXPECT_EQ(engine->IsHookInstalled(), c.hook ? 1 : 0);
  EXPECT_NE(engine->GetWindowManager(), nullptr);
  EXPECT_EQ(CQxMervaloEngine::GetRecognizerAppInstance(), engine->GetRecognizerApp());
  EXPECT_EQ(bar.TimerRuns(kQxPreviewTimer), c.preview_timer);
  EXPECT_EQ(bar.TimerRuns(kQxFlashTimer), c.flash_timer);
  // The static accessors must stop handing out the engine and its application once it is
  // destroyed, or later callers would get dangling pointers.
  engine.reset();
  EXPECT_EQ(CQxMervaloEngine::GetEngine(), nullptr);
  EXPECT_EQ(CQxMervaloEngine::GetRecognizerAppInstance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, MervaloEngineStartUpTest, ::testing::ValuesIn(kStartUpCases),
                         [](const ::testing::TestParamInfo<StartUpCase>& info) {
                           // GoogleTest does not accept blanks or punctuation in test names, so
                           // only letters and digits are kept: "flashing the destination" becomes
                           // "flashingthedestination". The names in the table must still differ
                           // after that.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(MervaloEngineTest, WithoutCommandManagerStartUpAndTheRelayDoWithoutIt) {
  // Must be set before StartEngine, which is when the command manager would be made.
  with_command_manager = false;
  ASSERT_TRUE(InstallHook());
  ASSERT_TRUE(StartEngine());
  EXPECT_EQ(engine->GetCommandManager(), nullptr);
  const HWND edit = CreateWindowExA(0, "Edit", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  // These calls have nothing to compare; the point is that they return although there is no
  // command manager to pass them to. StartSpelling then answers 0, where it gives 1 with a
  // manager.
  engine->OnUserSetFocus(edit, 0);
  engine->OnUserMenuPopup(0, 0);
  engine->OnUserDestroy(edit);
  DestroyWindow(edit);
  EXPECT_EQ(engine->IsSleeping(), 0);
  EXPECT_EQ(engine->StartSpelling(), 0);
}

TEST_F(MervaloEngineTest, QueuedFocusChangesAllReachTheWindowManagerAndOnlyTheLastTheCommands) {
  ASSERT_TRUE(InstallHook());
  ASSERT_TRUE(StartEngine());
  HWND edits[3];
  for (HWND& edit : edits)
    edit = CreateWindowExA(0, "Edit", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  // Start-up has calls of its own, which would spoil the exact comparison below.
  bar.calls.clear();
  // As the hook posts them, one after another before the front-end runs.
  for (HWND edit : edits) PostMessageA(bar.window, kQxTapSetFocus, reinterpret_cast<WPARAM>(edit), 0);
  MSG message;
  // The filter takes out only the focus messages, one at a time. While the first window is being
  // relayed, the messages for the other two are still waiting in the queue; for the third none is
  // left, and only that one reaches the command manager.
  while (PeekMessageA(&message, bar.window, kQxTapSetFocus, kQxTapSetFocus, PM_REMOVE))
    engine->OnUserSetFocus(reinterpret_cast<HWND>(message.wParam), message.lParam);
  EXPECT_EQ(bar.calls, Calls{"manager OnUserSetFocus " + RecordingCommandManager::Handle(edits[2])});
  CQxWindowManager* windows = engine->GetWindowManager();
  ASSERT_NE(windows->GetFocussedWindowData(), nullptr);
  EXPECT_EQ(windows->GetFocussedWindowData()->GetHwnd(), edits[2]);
  // The first two have records too: each binds again.
  for (HWND edit : {edits[0], edits[1]}) {
    // Looking up the index and binding it succeeds only if the window manager has a record of the
    // window, which shows that it heard of the changes the commands were spared.
    EXPECT_EQ(windows->SetFocussedWindow(windows->FindWindowHandleIndex(edit)), 1);
    EXPECT_EQ(windows->GetFocussedWindowData()->GetHwnd(), edit);
  }
  for (HWND edit : edits) DestroyWindow(edit);
}

// Before StartUp there is no window manager to take the focus change, so the engine has to
// remember it and pass it to both managers once they exist.
TEST_F(MervaloEngineTest, AFocusChangeBeforeStartUpIsReplayedByIt) {
  ASSERT_TRUE(InstallHook());
  // MakeEngine stops short of StartUp, which leaves room for the focus change in between.
  MakeEngine();
  const HWND edit = CreateWindowExA(0, "Edit", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  engine->OnUserSetFocus(edit, 0);
  engine->StartUp(&bar);
  ASSERT_NE(engine->GetWindowManager(), nullptr);
  ASSERT_NE(engine->GetWindowManager()->GetFocussedWindowData(), nullptr);
  EXPECT_EQ(engine->GetWindowManager()->GetFocussedWindowData()->GetHwnd(), edit);
  EXPECT_TRUE(Has(bar.calls, "manager OnUserSetFocus " + RecordingCommandManager::Handle(edit)));
  // The engine goes before the window, so it no longer exists when the window bound in its manager
  // is destroyed.
  engine.reset();
  DestroyWindow(edit);
}

TEST_F(MervaloEngineTest, DestructionOfTheBarsOwnWindowsStaysAwayFromTheWindowManager) {
  ASSERT_TRUE(InstallHook());
  ASSERT_TRUE(StartEngine());
  // A child of the bar's child, so that the test covers descendants at any depth and not only the
  // bar and its direct children.
  const HWND grandchild =
      CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 5, 5, bar.child, nullptr, nullptr, nullptr);
  const HWND edit = CreateWindowExA(0, "Edit", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  engine->OnUserSetFocus(edit, 0);
  CQxWindowManager* windows = engine->GetWindowManager();
  ASSERT_NE(windows->GetFocussedWindowData(), nullptr);
  // A window of the bar's that shares nothing with the record leaves it bound; the record's own goes.
  for (HWND own : {bar.window, bar.child, grandchild}) engine->OnUserDestroy(own);
  EXPECT_NE(windows->GetFocussedWindowData(), nullptr);
  // The counterpart: the same call for the window in the record must unbind it, or the manager
  // would keep pointing at a destroyed window.
  engine->OnUserDestroy(edit);
  EXPECT_EQ(windows->GetFocussedWindowData(), nullptr);
  // Only the window manager is spared the bar's own windows; the command manager is told of them
  // as well.
  EXPECT_TRUE(Has(bar.calls, "manager OnUserDestroy " + RecordingCommandManager::Handle(bar.window)));
  DestroyWindow(grandchild);
  DestroyWindow(edit);
}

TEST_F(MervaloEngineTest, HotKeysFollowTheSettingsAndAreReplacedOnlyWhenRebuilt) {
  ASSERT_TRUE(InstallHook());
  // The shortcut is read when the hot keys are built, so it has to be set before start-up.
  MvCommon::SetShortcutRecord("Ctrl+Shift+Q");
  ASSERT_TRUE(StartEngine());
  // Loading by the same path gives the module already in the process, so the hook object below
  // works on the same library as the engine.
  CQxWindowsDLL library(m_scratch.Path("focustap.dll"), 0);  // the engine's copy
  CQxMvKeyboardHook end_mark(&library);
  ASSERT_EQ(end_mark.AddKeyStroke(CQxKeyboardShortCut("Z", bar.window, 99, -1, 0)), 1);
  // Each hot key's third command at key-down; Ctrl+Shift+A holds, so it sends its first and second.
  EXPECT_EQ(TypeChords(&bar.sink, {'Q', 'R', 'P', 'F', 'W', 'T', 'A'}),
            (std::vector<unsigned>{32792, 32793, 32795, 32796, 32778, 33008, 33009}));
  // Ctrl+Shift+R has no hot key so far. Of the seven commands above, Q, P, F, W and T sent one
  // each, in that order, A sent the last two, and R sent none.
  MvCommon::SetShortcutRecord("Ctrl+Shift+R");
  // With 0 the existing hot keys stay as they are: Q still records and R is silent, although the
  // setting has changed. With 1 they are taken down and built from the settings, so the command
  // 32792 moves from Q to R.
  engine->BuildKeyboardShortCuts(0);
  EXPECT_EQ(TypeChords(&bar.sink, {'Q'}), std::vector<unsigned>{32792}) << "kept";
  EXPECT_EQ(TypeChords(&bar.sink, {'R'}), std::vector<unsigned>{});
  engine->BuildKeyboardShortCuts(1);
  EXPECT_EQ(TypeChords(&bar.sink, {'Q'}), std::vector<unsigned>{}) << "replaced";
  EXPECT_EQ(TypeChords(&bar.sink, {'R'}), std::vector<unsigned>{32792});
}

TEST_F(MervaloEngineTest, TheScreenSaverIsOffWhileTheEngineLivesAndBackOnOnlyIfItWasOn) {
  BOOL saved = FALSE;
  // The setting belongs to the whole system and not to this process, so the value found is kept
  // and put back at the end.
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &saved, 0));
  for (const BOOL before : {TRUE, FALSE}) {
    SCOPED_TRACE(before ? "was on" : "was off");
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, before, nullptr, 0));
    // Making the engine is enough to switch the screen saver off; StartUp is not needed for it.
    MakeEngine();
    // -1 is neither TRUE nor FALSE, so a query that fails and writes nothing cannot pass for the
    // expected value.
    BOOL active = -1;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    EXPECT_EQ(active, FALSE);
    engine.reset();
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    EXPECT_EQ(active, before);
  }
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, saved, nullptr, 0);
}

// The count lives with the caller and is handed in by pointer, so the decision can be tested
// without an engine or a real timer. Only listening and recognising advance it. In listening,
// listening, winding, listening, listening, listening it goes 1, 2, unchanged, 3, 4, 5, which puts
// the forced preview on the sixth tick.
TEST(MervaloEngineTimerTest, PreviewsEveryFifthTickWhileRecognisingAndWindingTicksWhileWinding) {
  const struct {
    const char* name;
    std::vector<unsigned long> states;  // one per tick
    std::string actions;                // per tick: '.' nothing, 'p' forced preview, 'w' winding tick
  } kCases[] = {
      {"listening", std::vector<unsigned long>(10, QXRA_LISTENING), "....p....p"},
      {"recognising", std::vector<unsigned long>(6, QXRA_RECOGNISING), "....p."},
      {"the count goes on from listening to recognising",
       {QXRA_LISTENING, QXRA_LISTENING, QXRA_LISTENING, QXRA_RECOGNISING, QXRA_RECOGNISING}, "....p"},
      {"other states neither count nor act",
       {QXRA_LISTENING, QXRA_LISTENING, QXRA_READY, QXRA_PLAYING, QXRA_RECOGNISING_FILE, QXRA_LISTENING,
        QXRA_LISTENING, QXRA_LISTENING},
       ".......p"},
      {"winding", {QXRA_WINDING_FORWARD, QXRA_WINDING_BACKWARD, QXRA_WINDING_FORWARD}, "www"},
      {"winding leaves the count alone",
       {QXRA_LISTENING, QXRA_LISTENING, QXRA_WINDING_FORWARD, QXRA_LISTENING, QXRA_LISTENING, QXRA_LISTENING},
       "..w..p"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts at 0 for each case; carried over, it would shift the first preview of the next one.
    unsigned long ticks = 0;
    std::string actions;
    for (unsigned long state : c.states) {
      switch (QxPreviewTimerTick(state, &ticks)) {
        case QxPreviewTimerAction::kNone: actions += '.'; break;
        case QxPreviewTimerAction::kForcePreview: actions += 'p'; break;
        case QxPreviewTimerAction::kWindingTick: actions += 'w'; break;
      }
    }
    EXPECT_EQ(actions, c.actions);
  }
}

TEST_F(MervaloEngineTest, RestartAfterTrainingBringsBackManagersHotKeysCommandModeAndSleeping) {
  ASSERT_TRUE(InstallHook());
  ASSERT_TRUE(StartEngine());
  // Kept to compare after the restart: during training the engine gives out no window manager, yet
  // afterwards it must be the same object again, while the command manager is made anew.
  CQxWindowManager* windows = engine->GetWindowManager();
  // Going to sleep also switches command mode on, so this one call sets up both modes that have to
  // come back.
  engine->GoToSleep();
  ASSERT_EQ(engine->IsAlwaysInCommandMode(), 1u);
  bar.calls.clear();
  engine->StopBecauseTraining();
  EXPECT_EQ(engine->GetWindowManager(), nullptr);
  EXPECT_EQ(engine->GetCommandManager(), nullptr);
  EXPECT_EQ(engine->IsAlwaysInCommandMode(), 0u);
  // Between the two nothing that needs the managers acts.
  const HWND edit = CreateWindowExA(0, "Edit", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  // The list below holds no OnUserSetFocus, so this change is dropped and not kept for the
  // restart, unlike one that comes before the first start-up.
  engine->OnUserSetFocus(edit, 0);
  engine->OldRestart();
  EXPECT_EQ(engine->GetWindowManager(), windows);
  // Stopping leaves sleeping before command mode, and restarting goes the other way round: command
  // mode first, then sleeping. The new command manager has to be made before that, since sleeping
  // is entered through it.
  EXPECT_EQ(bar.calls, (Calls{"manager LeaveSleepingMode", "OnSleepingChanged 0", "OnCommandModeChanged 0",
                              "OnUserChanged", "make command manager with application with window manager",
                              "OnCommandModeChanged 1", "manager EnterSleepingMode",
                              "OnSleepingChanged 1"}));
  EXPECT_EQ(engine->IsAlwaysInCommandMode(), 1u);
  EXPECT_EQ(engine->IsSleeping(), 1);
  DestroyWindow(edit);
}

TEST_F(MervaloEngineTest, TheEndOfAMenuReachesTheCommandsOnlyOnceAMenuBegan) {
  ASSERT_TRUE(InstallHook());
  ASSERT_TRUE(StartEngine());
  bar.calls.clear();
  // With no menu begun, the end of one must not reach the command manager.
  engine->OnUserExitMenu(0, 0);
  EXPECT_EQ(bar.calls, Calls{}) << "no menu yet";
  engine->OnUserInitMenu(0, 0);
  engine->OnUserExitMenu(0, 0);
  engine->OnUserExitMenu(0, 0);  // a menu once begun counts for good
  EXPECT_EQ(bar.calls, (Calls{"manager OnInitMenu", "manager OnExitMenu", "manager OnExitMenu"}));
}

// The caption above the dictated window flashes four times a tick while the focus is elsewhere, the
// recognizer idle and flashing switched on.
TEST_F(MervaloEngineTest, TheDestinationsCaptionFlashesWhileTheFocusIsElsewhere) {
  ASSERT_TRUE(InstallHook());
  ASSERT_TRUE(StartEngine());
  WNDCLASSA counting{};
  counting.lpfnWndProc = FlashCounter;
  counting.hInstance = GetModuleHandleA(nullptr);
  counting.lpszClassName = "QxFlashCounter";
  RegisterClassA(&counting);
  // The frame is the top-level window with the caption and the destination a child inside it. Both
  // are of the counting class, which shows which of the two gets the flashes.
  const HWND frame = CreateWindowExA(0, "QxFlashCounter", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                     nullptr, nullptr, nullptr);
  const HWND destination =
      CreateWindowExA(0, "QxFlashCounter", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, frame, nullptr, nullptr, nullptr);
  CQxMvRecognizerApp& application = *engine->GetRecognizerApp();
  const struct {
    const char* name;
    int flash;
    bool focus_elsewhere, dictating;
    int flashes;
  } kCases[] = {
      {"the focus elsewhere", 1, true, false, 4},
      {"the destination has the focus", 1, false, false, 0},
      {"flashing switched off", 0, true, false, 0},
      {"while dictating", 1, true, true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MvCommon::SetFlashDestinationCaptionBar(c.flash);
    // Changing the setting alone has no effect on a running engine; reading the settings again
    // hands it over.
    engine->GetSettings(&application);
    // Focusing the destination first makes it the window to dictate into. The focus then moving to
    // the bar leaves that choice alone, which is the situation the flashing is meant for.
    engine->OnUserSetFocus(destination, 0);
    if (c.focus_elsewhere) engine->OnUserSetFocus(bar.window, 0);
    if (c.dictating) {
      ASSERT_EQ(application.StartRecognition("C:\\sound\\take.wav"), 1u);
    }
    // Cleared right before the tick, so that caption messages from creating windows or from
    // earlier cases are not counted.
    g_flashes.clear();
    // Called directly, so that exactly one tick runs and four flashes can be expected without
    // waiting for the real timer.
    engine->OnTimer(kQxFlashTimer);
    EXPECT_EQ(g_flashes[frame], c.flashes);
    EXPECT_EQ(g_flashes[destination], 0) << "it has no caption";
    // Ends the dictation of the last case; in the others it finds the application at rest. The
    // next case needs QXRA_READY.
    engine->OnAbort();
    ASSERT_TRUE(PumpUntil([&] { return application.GetState() == QXRA_READY; }));
  }
  // Destroying the frame also destroys the destination, its child.
  DestroyWindow(frame);
}

// Read settings reach the recognizer application: a result replaces the window's selection or joins
// its text, previews are asked for or not.
TEST_F(MervaloEngineTest, TheSettingsReachTheApplication) {
  ASSERT_TRUE(InstallHook());
  ASSERT_TRUE(StartEngine());
  CQxMvRecognizerApp& application = *engine->GetRecognizerApp();
  const struct {
    const char* name;
    int insert, previews;
    const char* text;
  } kCases[] = {
      {"inserting with previews", 1, 1, "Sir"},
      {"appending without previews", 0, 0, "Dear Sir"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MvCommon::SetInsertResult(c.insert);
    MvCommon::SetShowPreviews(c.previews);
    // Drops requests from start-up and from the previous case, so that the wait below can end only
    // on a request sent by this GetSettings.
    dictation.Forget();
    engine->GetSettings(&application);
    ASSERT_TRUE(PumpUntil([&] { return !dictation.Bodies(QXRCG_PREVIEWS).empty(); }));
    CQxMessage previews = dictation.Bodies(QXRCG_PREVIEWS).back();
    // 2 is neither of the expected values, so a flag that was never read cannot pass for one.
    unsigned long flag = 2;
    previews >> flag;
    EXPECT_EQ(flag, static_cast<unsigned long>(c.previews));
    const HWND edit = FocusEdit("Dear");
    // Selects the whole text, which makes the two settings visible: inserting replaces the
    // selected "Dear" and leaves "Sir", while appending ignores the selection and adds the word
    // after a blank, "Dear Sir".
    SendMessageA(edit, EM_SETSEL, 0, -1);
    ASSERT_TRUE(Dictate({{"Sir", 0}}));
    char text[64] = {};
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, c.text);
    engine->OnAbort();
    ASSERT_TRUE(PumpUntil([&] { return application.GetState() == QXRA_READY; }));
  }
}

}  // namespace
