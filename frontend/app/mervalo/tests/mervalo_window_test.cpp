// Mervalo's main window as the engine's bar: its title follows the recognizer's state, it owns the level
// meter, hands the hook's notifications and the interface owners' message to the engine, turns the hot
// keys' command-mode commands into the engine's mode changes, and takes the engine with it when closed.
#include "frontend/app/mervalo/mervalo_window.h"

#include <gtest/gtest.h>

#include "frontend/app/tests/mervalo_engine_fixture.h"
#include "platform/focustap.h"

namespace {

using namespace qx_engine;

// Each test gets a real window with a started engine, drives it through window messages or its own
// close call, and reads the outcome from the engine, the recognizer application or the title.
class MervaloWindowTest : public MervaloEngineFixture {
 protected:
  // A fatal failure in the base SetUp only leaves that function, so it has to be asked for here
  // before going on. The process id in both broker ids keeps test processes running at the same
  // time from claiming the same id.
  void SetUp() override {
    MervaloEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(InstallHook());
    options.recognizer_id = CQxString(("MVWINDOW" + std::to_string(GetCurrentProcessId())).c_str());
    options.button_control_id = CQxString(("MVWINDOWBUTTONS" + std::to_string(GetCurrentProcessId())).c_str());
    window = std::make_unique<CQxMervaloWindow>(options);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(PumpUntil([&] { return App().GetState() == QXRA_READY || App().GetState() == QXRA_NO_DOCUMENT; }));
  }
  // The window goes first because its engine was built from the fixture's options and must shut
  // down while the fixture still stands.
  void TearDown() override {
    window.reset();
    MervaloEngineFixture::TearDown();
  }
  // Dereferenced unchecked, so it may be called only between a successful Create and the window's
  // closing.
  CQxMvRecognizerApp& App() { return *window->Engine().GetRecognizerApp(); }
  std::string Title() const {
    char title[256] = {};
    GetWindowTextA(window->GetSafeHwnd(), title, sizeof(title));
    return title;
  }

  std::unique_ptr<CQxMervaloWindow> window;
};

TEST_F(MervaloWindowTest, CarriesTheEngineOnItsWindow) {
  const HWND hwnd = window->GetSafeHwnd();
  EXPECT_EQ(Title(), App().GetStateString().str());
  EXPECT_NE(GetDlgItem(hwnd, CQxLevelMeter::kControlId), nullptr);
  EXPECT_EQ(window->GetLevelMeter()->GetSafeHwnd(), GetDlgItem(hwnd, CQxLevelMeter::kControlId));
  EXPECT_EQ(window->Engine().IsHookInstalled(), 1);
  // KillTimer answers nonzero only for a timer that exists; it also stops it, so no preview ticks
  // come in the rest of this test.
  EXPECT_NE(KillTimer(hwnd, kQxPreviewTimer), 0) << "the engine's timer runs on the window";

  // The hook's focus notification binds the window.
  const HWND edit = CreateWindowExA(0, "Edit", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  // Posted, not sent: the notification is handled only once messages are pumped, hence the wait
  // below.
  PostMessageA(hwnd, kQxTapSetFocus, reinterpret_cast<WPARAM>(edit), 0);
  CQxWindowManager* windows = window->Engine().GetWindowManager();
  EXPECT_TRUE(PumpUntil([&] {
    return windows->GetFocussedWindowData() != nullptr && windows->GetFocussedWindowData()->GetHwnd() == edit;
  }));
  // An interface owner's children take neither dictation nor commands.
  const HWND child = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, edit, nullptr, nullptr, nullptr);
  SendMessageA(hwnd, RegisterWindowMessageA(CQxMervaloWindow::kInterfaceOwnerMessage), reinterpret_cast<WPARAM>(edit),
               1);
  // Starting at -1 makes outputs that were both left untouched add up to -2 and fail the check.
  int dictation = -1, commands = -1;
  window->Engine().IsWindowSupported(child, &dictation, &commands);
  EXPECT_EQ(dictation + commands, 0);
  DestroyWindow(edit);
}

TEST_F(MervaloWindowTest, CommandModeCommandsOfTheHotKeys) {
  const struct {
    const char* name;
    WORD command;
    unsigned long before, after;
  } kCases[] = {
      {"command hot key released, toggles on", kQxCmdCommand2, 0, 1},
      {"command hot key released, toggles off", kQxCmdCommand2, 1, 0},
      {"held down: on", kQxCmdCommandModeOn, 0, 1},
      {"held down while on: stays", kQxCmdCommandModeOn, 1, 1},
      {"let go: off", kQxCmdCommandModeOff, 1, 0},
      {"let go while off: stays", kQxCmdCommandModeOff, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Sets the starting mode on the application directly, so that each case is independent of the
    // one before. The on and off commands must be idempotent: 1 stays 1, 0 stays 0.
    App().SetAlwaysInCommandMode(c.before, 0);
    Settle();
    SendMessageA(window->GetSafeHwnd(), WM_COMMAND, c.command, 0);
    Settle();
    EXPECT_EQ(window->Engine().IsAlwaysInCommandMode(), c.after);
    EXPECT_EQ(Title(), App().GetStateString().str());
  }
}

TEST_F(MervaloWindowTest, ClosingTakesTheEngineAlong) {
  window->OnCloseApp();
  // The window may go only after further messages, so the handle is polled while pumping. The
  // engine pointer is null afterwards because the engine's destructor clears it.
  EXPECT_TRUE(PumpUntil([&] { return window->GetSafeHwnd() == nullptr; }));
  EXPECT_EQ(CQxMervaloEngine::GetEngine(), nullptr);
}

}  // namespace
