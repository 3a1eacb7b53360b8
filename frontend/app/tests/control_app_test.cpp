// The front-end's application object: the trace and splash switches it applies, the bar's accelerator and
// tool tips fed from its message filter, and, over a probe program, the single start and the restart.
#include "frontend/app/control_app.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/control_app_resources.h"
#include "frontend/app/splash_wnd.h"
#include "frontend/app/tests/control_app_test_resources.h"
#include "clients/dictalink/mv_tracer.h"
#include "platform/basalk/instance.h"
#include "recognition/store/persistent_data_root.h"
#include "testing/installed_programs.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

constexpr const char* kProbe = "controlappprobe.exe";
constexpr const char* kProbeTitle = "Control App Probe";
constexpr unsigned long kSplashBitmap = 160;  // of the splash tests' resources
// A bound on another program's start, end or answer that stands for a hang: on a loaded machine a
// start of the probe alone can take over ten seconds.
constexpr unsigned long kProgramWaitMs = 60000;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The application object's destructor restarts the running program when the word asks for it: this
// test program must never find it so.
class ControlAppTest : public ::testing::Test {
 protected:
  void SetUp() override { QxSetSingleInstanceWord(0); }
  void TearDown() override { QxSetSingleInstanceWord(0); }
};

TEST_F(ControlAppTest, LoggingSwitchesSetTheTraceMaskAndTheSplash) {
  struct Case {
    const char* name;
    std::map<std::string, long> stored;
    unsigned long want_mask;
    bool want_splash;
  };
  const Case kCases[] = {
      {"nothing stored", {}, 0, true},
      {"Call Trace and Commands", {{"Call Trace", 1}, {"Commands", 1}}, 0x11, true},
      {"Adaptation and Focus Track", {{"Adaptation", 5}, {"Focus Track", 1}, {"Dictation", 0}}, 0x1002, true},
      {"Splash 0", {{"Splash", 0}}, 0, false},
      {"Splash 1", {{"Splash", 1}}, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QxPrivateRegistryRoot registry("control-app-switches");
    QxScratchFolder scratch("cas");
    CQxRegistryKey machine(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), store;
    ASSERT_TRUE(machine.OpenSubKey(kQxPersistentDataServerKey, store, 1));
    ASSERT_TRUE(store.SetValue(kQxDataRootValue, scratch.Path("")));
    CQxRegistryKey user(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), logging;
    ASSERT_TRUE(user.OpenSubKey("Logging", logging, 1));
    for (const auto& [name, value] : c.stored) ASSERT_TRUE(logging.SetValue(CQxString(name), value));

    {
      CQxControlApp app([] { return std::unique_ptr<CDialog>(); });
      // The mask as the tracer applies it: one line per category, written only when its bit is set.
      CQxMvTracer probe("probe");
      for (unsigned long bit = 1; bit <= 0x1000; bit <<= 1) probe.Log(bit, "bit %#lx", bit);
      CSplashWnd::ShowSplashScreen(nullptr, 60, kSplashBitmap, FALSE, nullptr, nullptr);
      EXPECT_EQ(CSplashWnd::GetCurrent() != nullptr, c.want_splash);
      CSplashWnd::HideSplashScreen();
    }
    const std::string log = ReadFile(CQxMvTracer::GetLogFile().str());
    unsigned long mask = 0;
    for (unsigned long bit = 1; bit <= 0x1000; bit <<= 1) {
      char line[32];
      std::snprintf(line, sizeof(line), "probe: bit %#lx\r\n", bit);
      if (log.find(line) != std::string::npos) mask |= bit;
    }
    EXPECT_EQ(mask, c.want_mask) << std::hex << "got 0x" << mask << ", want 0x" << c.want_mask;
    CQxMvTracer::Initialization(0);
    CSplashWnd::EnableSplashScreen(TRUE);
  }
}

// An exception out of the bar's run ends the program after one box: the exception's own report, or the
// box for any other exception.
TEST_F(ControlAppTest, ExceptionFromTheRunIsReportedAndEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    const char* want_text;  // contained in the box's text
    const char* want_caption;
  };
  const Case kCases[] = {
      {"system exception", [] { throw CQxException(4711, "Run", "CQxProbe", "", "probe"); }, "4711", "Error"},
      {"other exception", [] { throw std::runtime_error("probe"); }, "I cought an exception", "H U R R A Y"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QxPrivateRegistryRoot registry("control-app-exception");
    std::vector<std::pair<std::string, std::string>> boxes;
    QxSetMessageBoxHook([&](const char* text, const char* caption, unsigned int) {
      boxes.emplace_back(text, caption);
      return IDOK;
    });
    CQxControlApp app([&]() -> std::unique_ptr<CDialog> {
      c.raise();
      return nullptr;
    });
    EXPECT_FALSE(app.InitInstance());
    QxSetMessageBoxHook({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find(c.want_text), std::string::npos) << boxes[0].first;
    EXPECT_EQ(boxes[0].second, c.want_caption);
    EXPECT_EQ(app.GetMainDialog(), nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
  }
}

// The filter's cases, one message each, sent while the dialog that stands for the bar runs modally.
enum class Target { kBar, kControl, kOtherWindow };
struct FilterStep {
  const char* name;
  bool shift;
  UINT message;
  WPARAM key;
  Target target;
  WORD want_command;  // 0: none
  bool want_relayed;  // reaches the tool tip
};
constexpr FilterStep kFilterSteps[] = {
    {"Shift+F1 on the bar", true, WM_KEYDOWN, VK_F1, Target::kBar, ID_HELP_WHATS_THIS, false},
    {"Shift+F1 in a control of the bar", true, WM_KEYDOWN, VK_F1, Target::kControl, ID_HELP_WHATS_THIS, false},
    {"F1 alone", false, WM_KEYDOWN, VK_F1, Target::kBar, 0, true},
    {"Shift+F2", true, WM_KEYDOWN, VK_F2, Target::kBar, 0, true},
    {"mouse over the bar", false, WM_MOUSEMOVE, 0, Target::kBar, 0, true},
    {"mouse over a control of the bar", false, WM_MOUSEMOVE, 0, Target::kControl, 0, true},
    {"mouse over another window", false, WM_MOUSEMOVE, 0, Target::kOtherWindow, 0, false},
};
constexpr UINT kNextStep = WM_APP + 1;

struct StepResult {
  std::vector<WORD> commands;
  std::vector<UINT> relayed;  // messages of the step's kind relayed to the tool tip
};

// Stands for the bar's tool-tip control: records what is relayed to it.
class ToolTipRecorder : public CFrameWnd {
 public:
  std::vector<MSG> relayed;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == TTM_RELAYEVENT) relayed.push_back(*reinterpret_cast<const MSG*>(l));
    return CFrameWnd::WindowProc(message, w, l);
  }
};

class StepDialog : public CDialog {
 public:
  StepDialog(HWND other, ToolTipRecorder* tool_tip, std::vector<StepResult>* results)
      : CDialog(IDD_CONTROL_APP_TEST), m_other(other), m_tool_tip(tool_tip), m_results(results) {}

 protected:
  BOOL OnInitDialog() override {
    PostMessage(kNextStep, 0);
    return TRUE;
  }
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM) override {
    if (message == WM_COMMAND && LOWORD(w) >= ID_HELP_WHATS_THIS) {
      m_commands.push_back(LOWORD(w));
      return TRUE;
    }
    if (message != kNextStep) return FALSE;
    if (w > 0) {
      StepResult result{m_commands, {}};
      for (const MSG& relayed : m_tool_tip->relayed)
        if (relayed.message == kFilterSteps[w - 1].message) result.relayed.push_back(relayed.message);
      m_results->push_back(result);
    }
    m_commands.clear();
    m_tool_tip->relayed.clear();
    SetShift(w < std::size(kFilterSteps) && kFilterSteps[w].shift);
    if (w == std::size(kFilterSteps)) {
      EndDialog(IDOK);
      return TRUE;
    }
    const FilterStep& step = kFilterSteps[w];
    const HWND target = step.target == Target::kBar       ? m_hWnd
                        : step.target == Target::kControl ? ::GetDlgItem(m_hWnd, IDC_CONTROL_APP_TEST_EDIT)
                                                          : m_other;
    ::PostMessageA(target, step.message, step.key, 0);
    PostMessage(kNextStep, w + 1);
    return TRUE;
  }

 private:
  static void SetShift(bool down) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }

  HWND m_other;
  ToolTipRecorder* m_tool_tip;
  std::vector<StepResult>* m_results;
  std::vector<WORD> m_commands;
};

TEST_F(ControlAppTest, FilterTurnsShiftF1IntoWhatsThisAndFeedsTheToolTip) {
  QxPrivateRegistryRoot registry("control-app-filter");
  ToolTipRecorder tool_tip;
  ASSERT_TRUE(tool_tip.Create("tool tip"));
  CFrameWnd other;
  ASSERT_TRUE(other.Create("other"));
  std::vector<StepResult> results;
  {
    CQxControlApp app([&] { return std::make_unique<StepDialog>(other.GetSafeHwnd(), &tool_tip, &results); },
                      [&] { return tool_tip.GetSafeHwnd(); });
    EXPECT_EQ(AfxWinMain(nullptr, "", SW_HIDE), 0);
  }
  ASSERT_EQ(results.size(), std::size(kFilterSteps));
  for (size_t i = 0; i < results.size(); ++i) {
    const FilterStep& step = kFilterSteps[i];
    SCOPED_TRACE(step.name);
    EXPECT_EQ(results[i].commands, step.want_command ? std::vector<WORD>{step.want_command} : std::vector<WORD>{});
    EXPECT_EQ(results[i].relayed.size(), step.want_relayed ? 1u : 0u);
  }
}

// The probe programs of one test, installed in a folder of their own (the label's blank is in its path).
// This test program opens the installation's single-instance block too (its system instance's, once the
// installation is made): the word kQxRestartRequested lets the first probe start as it would after a
// restart.
class ControlAppProgramTest : public ControlAppTest {
 protected:
  void OpenBlock() {
    m_block.emplace(kQxSingleInstanceBlockName, kQxSingleInstanceBlockSize);
    ASSERT_TRUE(m_block->IsValid());
  }
  long Word() const { return *static_cast<volatile long*>(m_block->GetPointer()); }
  void SetWord(long word) { *static_cast<volatile long*>(m_block->GetPointer()) = word; }
  // The first probe's window once it has written it into the block; null when it did not in time.
  HWND WaitForBarWindow(unsigned long timeout_ms = kProgramWaitMs) const {
    for (unsigned long waited = 0; waited < timeout_ms; waited += 20) {
      const long word = Word();
      if (word != 0 && word != kQxRestartRequested) return static_cast<HWND>(LongToHandle(word));
      ::Sleep(20);
    }
    return nullptr;
  }
  // Whether window became the foreground window within timeout_ms (activation by another process
  // arrives as messages), handling this thread's messages meanwhile.
  static bool BecomesForeground(HWND window, unsigned long timeout_ms = kProgramWaitMs) {
    for (const ULONGLONG deadline = ::GetTickCount64() + timeout_ms; ::GetForegroundWindow() != window;) {
      if (::GetTickCount64() > deadline) return false;
      MSG message;
      while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
      ::Sleep(20);
    }
    return true;
  }
  static size_t StartCount(const std::string& log_path) {
    const std::string log = ReadFile(log_path);
    size_t count = 0;
    for (size_t at = log.find("started"); at != std::string::npos; at = log.find("started", at + 1)) ++count;
    return count;
  }
  // Closes the probe of bar and waits for its end; its exit code, -1 when it did not end.
  static long CloseProbe(HWND bar) {
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(bar, &process_id);
    HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, process_id);
    ::PostMessageA(bar, WM_CLOSE, 0, 0);
    const long code = process ? QxInstalledPrograms::ExitCode(process, kProgramWaitMs) : -1;
    if (process) ::CloseHandle(process);
    return code;
  }

  std::optional<CQxSharedMemory> m_block;
};

TEST_F(ControlAppProgramTest, SecondStartBringsTheFirstForwardAndEnds) {
  QxInstalledPrograms programs("control-app-second", {kProbe});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  ASSERT_NO_FATAL_FAILURE(OpenBlock());
  const std::string log_path = programs.Path(kProbe).str() + ".log";
  SetWord(kQxRestartRequested);
  ASSERT_NE(programs.Start(kProbe), nullptr);
  const HWND first = WaitForBarWindow();
  ASSERT_NE(first, nullptr) << "the first probe did not write its window";
  CFrameWnd mine;
  ASSERT_TRUE(mine.Create("in front"));
  mine.ShowWindow(SW_SHOW);
  ::SetForegroundWindow(mine.GetSafeHwnd());
  ASSERT_EQ(::GetForegroundWindow(), mine.GetSafeHwnd());

  HANDLE second = programs.Start(kProbe);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(second, kProgramWaitMs), 0) << "the second start did not end";
  EXPECT_EQ(StartCount(log_path), 1u) << "the second start ran its own bar";
  EXPECT_TRUE(BecomesForeground(first)) << "the first bar did not come forward; in front: " << ::GetForegroundWindow();
  EXPECT_EQ(Word(), HandleToLong(first));
  EXPECT_EQ(CloseProbe(first), 0);
}

// Another program holding the block's name, as an object of another kind (no front-end can open the
// block then) or as a block of its own left at 0: the first start runs all the same and the second
// brings it forward and ends.
TEST_F(ControlAppProgramTest, NameTakenByAnotherProgramNeitherStopsNorDoublesTheFrontEnd) {
  struct Case {
    const char* name;
    std::function<HANDLE(const char*)> take;
  };
  const Case kCases[] = {
      {"a mutex", [](const char* name) { return ::CreateMutexA(nullptr, FALSE, name); }},
      {"a block left at 0",
       [](const char* name) {
         return ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kQxSingleInstanceBlockSize,
                                     name);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QxInstalledPrograms programs("control-app-squatted", {kProbe});
    ASSERT_TRUE(programs.IsReady()) << programs.Error();
    const HANDLE squatter = c.take(QxInstanceName(kQxSingleInstanceBlockName).GetText());
    ASSERT_NE(squatter, nullptr);
    ASSERT_NE(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    const std::string log_path = programs.Path(kProbe).str() + ".log";
    HANDLE started = programs.Start(kProbe);
    ASSERT_NE(started, nullptr);
    const HWND first = QxInstalledPrograms::WindowOf(started, kProbeTitle);
    ASSERT_NE(first, nullptr) << "the first start did not run";
    CFrameWnd mine;
    ASSERT_TRUE(mine.Create("in front"));
    mine.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(mine.GetSafeHwnd());

    HANDLE second = programs.Start(kProbe);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QxInstalledPrograms::ExitCode(second, kProgramWaitMs), 0) << "the second start did not end";
    EXPECT_EQ(StartCount(log_path), 1u) << "the second start ran its own bar";
    EXPECT_TRUE(BecomesForeground(first)) << "the first bar did not come forward; in front: " << ::GetForegroundWindow();
    EXPECT_EQ(CloseProbe(first), 0);
    mine.DestroyWindow();
    ::CloseHandle(squatter);
  }
}

TEST_F(ControlAppProgramTest, RestartStartsTheProgramAgainFromAFolderWithBlanks) {
  QxInstalledPrograms programs("control app restart", {kProbe});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  ASSERT_NO_FATAL_FAILURE(OpenBlock());
  const std::string folder = programs.Folder().str();
  const size_t blank = folder.find(' ');
  ASSERT_NE(blank, std::string::npos);
  // What a start of the unquoted path would run: the program its first blank-separated part names.
  const std::string decoy = folder.substr(0, blank) + ".exe";
  ASSERT_TRUE(::CopyFileA(programs.Path(kProbe).GetText(), decoy.c_str(), FALSE));
  const std::string log_path = programs.Path(kProbe).str() + ".log";

  SetWord(kQxRestartRequested);
  ASSERT_NE(programs.Start(kProbe), nullptr);
  const HWND first = WaitForBarWindow();
  ASSERT_NE(first, nullptr) << "the first probe did not write its window";
  SetWord(kQxRestartRequested);
  ::PostMessageA(first, WM_CLOSE, 0, 0);

  const HWND restarted = WaitForBarWindow();
  ASSERT_NE(restarted, nullptr) << "nothing was started again";
  EXPECT_EQ(StartCount(log_path), 2u) << "the program started again is not the one in the folder";
  EXPECT_EQ(StartCount(decoy + ".log"), 0u) << "the unquoted path's first part was started";
  EXPECT_EQ(CloseProbe(restarted), 0);
  ::DeleteFileA(decoy.c_str());
  ::DeleteFileA((decoy + ".log").c_str());
}

}  // namespace
