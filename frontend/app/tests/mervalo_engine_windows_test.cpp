// Which windows take dictation and commands: a peer program's desktop, task bar, notepad, interface
// owner and plain program, and the front-end's own bar, what-can-I-say window, hint and splash, with
// the "Focus Track" lines the decision writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/app/splash_wnd.h"
#include "frontend/app/testing/mervalo_engine_fixture.h"
#include "frontend/app/text_wnd.h"

namespace {

using namespace qx_engine;

// Asks the engine's IsWindowSupported about real windows and compares its two answers, and the
// trace lines it writes, with a table. SetUp starts the engine first, then a separate peer process
// whose windows are found by class name, and turns tracing on last. NewLines reads the log from
// where the previous call stopped, so a test calls it once to drop older lines and again after the
// question to get just the answer's lines. The hint, the splash and the interface owner's
// registration outlive a single question, so the table test undoes them at its end.
constexpr unsigned long kFocusTrack = 0x2;
constexpr unsigned long kSplashBitmap = 160;  // of splash_test.rc

class MervaloEngineWindowsTest : public MervaloEngineFixture {
 protected:
  void SetUp() override {
    MervaloEngineFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // steps below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(InstallHook());
    ASSERT_TRUE(StartEngine());
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    // Quoted because the program folder may contain spaces. It is a local std::string because
    // CreateProcessA takes the command line through a non-const pointer.
    std::string line = "\"" + (QxGetProgramFolder() + CQxString("mervalo_shell_peer.exe")).str() + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_peer));
    ASSERT_TRUE(PumpUntil([] { return FindWindowA("QxPeerEditor", nullptr) != nullptr; })) << "the peer has no windows";
    CQxMvTracer::Initialization(kFocusTrack);
  }
  void TearDown() override {
    CQxMvTracer::Initialization(0);
    // m_peer starts zeroed, so a null handle means SetUp failed before the peer was running and
    // there is nothing to close.
    if (m_peer.hProcess != nullptr) {
      PostMessageA(FindWindowA("QxPeerEditor", nullptr), WM_CLOSE, 0, 0);
      // The peer gets five seconds to close by itself. After that it is ended by force, so that
      // its windows are not left for the next test's search by class name.
      if (WaitForSingleObject(m_peer.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(m_peer.hProcess, 1);
      CloseHandle(m_peer.hThread);
      CloseHandle(m_peer.hProcess);
    }
    MervaloEngineFixture::TearDown();
  }

  // The lines IsWindowSupported wrote since the last call, without their time and scope.
  std::vector<std::string> NewLines() {
    std::ifstream in(CQxMvTracer::GetLogFile().str(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(m_read));
    std::vector<std::string> lines;
    const std::string scope = "CQxMervaloEngine::IsWindowSupported : ";
    for (std::string line; std::getline(in, line);) {
      // Counted before the '\r' is cut off, because the offset is in bytes of the file: "ab\r\n"
      // arrives as "ab\r", 3 bytes, plus 1 for the newline getline removed. Lines of other scopes
      // are counted too, though not returned.
      m_read += line.size() + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t at = line.find(scope);
      if (at != std::string::npos) lines.push_back(line.substr(at + scope.size()));
    }
    return lines;
  }

  static HWND Top(const char* class_name) { return FindWindowA(class_name, nullptr); }
  // Looks at direct children only, so deeper windows are reached by nesting calls, as for the
  // desktop's list view.
  static HWND Child(HWND parent, const char* class_name) { return FindWindowExA(parent, nullptr, class_name, nullptr); }

  PROCESS_INFORMATION m_peer{};
  // Byte offset in the log file up to which NewLines has read.
  std::size_t m_read = 0;
};

TEST_F(MervaloEngineWindowsTest, DictationAndCommandsByWindowTree) {
  const HWND desktop = Top("Progman"), tray = Top("Shell_TrayWnd"), notepad = Top("Notepad");
  const HWND owner = Top("QxPeerOwner"), owner_child = Child(owner, "QxPeerOwnerChild");
  const HWND editor = Top("QxPeerEditor");
  ASSERT_TRUE(desktop && tray && notepad && owner && owner_child && editor);
  // Registers the owner's window, which makes the windows below it refuse dictation and commands.
  // The end of the test takes this back with 0.
  engine->OnInterfaceOwner(owner, 1);
  CQxMvRecognizerApp* application = engine->GetRecognizerApp();
  application->OpenWhatCanISay();
  const HWND what_can_i_say = application->GetWhatCanISayHwnd();
  ASSERT_NE(what_can_i_say, nullptr);
  ShowCommandHint(nullptr, 60000, "Open file");
  ASSERT_NE(CQxTextWnd::GetCurrent(), nullptr);
  CSplashWnd::EnableSplashScreen(TRUE);
  CSplashWnd::ShowSplashScreen(nullptr, 60, kSplashBitmap, FALSE, nullptr, nullptr);
  ASSERT_NE(CSplashWnd::GetCurrent(), nullptr);

  const std::string kOk = "OK cTRUE dTRUE";
  const std::string kNone;  // the decision line is left out
  const struct {
    const char* name;
    HWND window;
    int dictation, commands;
    bool focus_line;
    std::string decision;
  } kCases[] = {
      {"the desktop's list view", Child(Child(desktop, "SHELLDLL_DefView"), "SysListView32"), 0, 1, true,
       "Not Supported:: Desktop cTRUE dFALSE"},
      {"the desktop window itself has no top class", desktop, 1, 1, true, kOk},
      {"a child of the task bar", Child(tray, "TrayNotifyWnd"), 0, 1, true, "Not Supported:: System toolbar cTRUE dFALSE"},
      {"notepad's own window", notepad, 0, 1, true, "Not Supported:: Notepad cTRUE dFALSE"},
      {"notepad's edit", Child(notepad, "Edit"), 1, 1, true, kOk},
      {"below an interface owner", Child(owner_child, "Edit"), 0, 0, true, kNone},
      {"an interface owner's child", owner_child, 0, 0, true, kNone},
      {"the interface owner itself", owner, 1, 1, true, kOk},
      {"any program's edit", Child(editor, "Edit"), 1, 1, true, kOk},
      {"the bar", bar.window, 0, 0, true, "Not Supported:: Mervalo or its first child, cFALSE dFALSE"},
      {"the bar's child", bar.child, 0, 0, true, "Not Supported:: Mervalo or its first child, cFALSE dFALSE"},
      // The bar owns it, so its parent is the bar.
      {"the what-can-I-say window", what_can_i_say, 0, 0, true,
       "Not Supported:: Mervalo or its first child, cFALSE dFALSE"},
      {"a child of the what-can-I-say window", GetWindow(what_can_i_say, GW_CHILD), 0, 0, true,
       "Not Supported:: What (else) can i say, cFALSE dFALSE"},
      {"the hint", CQxTextWnd::GetCurrent()->GetSafeHwnd(), 0, 0, false, kNone},
      {"the splash", CSplashWnd::GetCurrent()->GetSafeHwnd(), 0, 0, false, kNone},
  };
  // Drops what the setup above wrote, so that the first case counts only its own lines.
  NewLines();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.window, nullptr);
    // Neither -1 is a valid answer, so an output the engine leaves unset fails the comparison
    // instead of passing as 0.
    int dictation = -1, commands = -1;
    engine->IsWindowSupported(c.window, &dictation, &commands);
    EXPECT_EQ(dictation, c.dictation);
    EXPECT_EQ(commands, c.commands);
    const std::vector<std::string> lines = NewLines();
    // The list view expects 1 + 1 = 2 lines, a window below an interface owner 1 + 0, the hint
    // none. The assertion is fatal because lines[0] and lines.back() below need those entries to
    // exist.
    ASSERT_EQ(lines.size(), (c.focus_line ? 1u : 0u) + (c.decision.empty() ? 0u : 1u));
    if (c.focus_line) {
      char own[256] = {};
      GetClassNameA(c.window, own, sizeof(own));
      EXPECT_EQ(lines[0].rfind("hWndFocus (", 0), 0u) << lines[0];
      // The text after the class name ties it to the focus window, not to the parent or top window
      // named later in the same line.
      EXPECT_NE(lines[0].find(std::string(" ") + own + "), hWndParent ("), std::string::npos) << lines[0];
    }
    if (!c.decision.empty()) {
      EXPECT_EQ(lines.back(), c.decision);
    }
  }
  // An owner that gives up its interface no longer hides its children.
  engine->OnInterfaceOwner(owner, 0);
  // The same edit answered 0 and 0 in the table while its owner was registered.
  int dictation = -1, commands = -1;
  engine->IsWindowSupported(Child(owner_child, "Edit"), &dictation, &commands);
  EXPECT_EQ(dictation, 1);
  EXPECT_EQ(commands, 1);
  HideCommandHint();
  CSplashWnd::HideSplashScreen();
  CSplashWnd::EnableSplashScreen(FALSE);
}

TEST_F(MervaloEngineWindowsTest, TheFocusLineNamesTheWindowItsParentAndTheTopmostAncestor) {
  const HWND desktop = Top("Progman"), view = Child(desktop, "SHELLDLL_DefView");
  const HWND list = Child(view, "SysListView32");
  NewLines();
  int dictation = -1, commands = -1;
  engine->IsWindowSupported(list, &dictation, &commands);
  char want[256];
  // Window handles carry 32 significant bits, so the cast to unsigned long loses nothing and fits
  // the eight hex digits: 0x1A2B prints as 00001A2B.
  const auto handle = [](HWND w) { return static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(w)); };
  std::snprintf(want, sizeof(want),
                "hWndFocus (%8.8lX SysListView32), hWndParent (%8.8lX SHELLDLL_DefView), hWndTop (%8.8lX Progman)",
                handle(list), handle(view), handle(desktop));
  const std::vector<std::string> lines = NewLines();
  ASSERT_FALSE(lines.empty());
  // Only the first line is compared here, since the decision line follows it. The list is two
  // levels below Progman, which makes parent and top different windows.
  EXPECT_EQ(lines[0], want);
}

}  // namespace
