// The control bar of Mervalo.exe through the real programs: a second start ends at once, the bar docks
// at the stored edge, focusing notepad makes it the destination (the title names the user and the mode,
// Open is offered), the bar's Record button dictates a sentence spoken into the microphone into notepad
// with the buttons and the tray icon (on a fake task bar) following the states, the document saved
// and opened again brings notepad's text back, and closing stores the edge that the next start docks
// at. Record dictates into the window clicked last. A first start runs the new-user wizard. Runs beside
// a sound server (tools/sound-server.sh), on a desktop of its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/app/dock_block.h"
#include "frontend/app/mervalo_resources.h"
#include "frontend/app/mv_common.h"
#include "clients/profilon.h"
#include "tools/dictate/tests/mervalo_fixture.h"

namespace {

constexpr QxSpokenSentence kSentence{"setup_english_speech.wav",
                                     "the president said that the new plan would help the city"};
constexpr QxSpokenSentence kWordpadSentence{"mervalo_wordpad_speech.wav", QX_WORDPAD_SENTENCE};

// Answers the modal dialogs of another program from a timer of the test's thread, which handles
// messages while it waits for that program: each step finds its dialog by caption and acts on it once.
class QxDialogAnswers {
 public:
  struct Step {
    const char* caption;
    std::function<void(HWND dialog)> action;
  };
  explicit QxDialogAnswers(std::vector<Step> steps) : m_steps(std::move(steps)) {
    Current() = this;
    m_timer = SetTimer(nullptr, 0, 20, &QxDialogAnswers::OnTimer);
  }
  ~QxDialogAnswers() {
    if (m_timer != 0) KillTimer(nullptr, m_timer);
    Current() = nullptr;
  }
  std::size_t Done() const { return m_done; }

 private:
  static QxDialogAnswers*& Current() {
    static QxDialogAnswers* current = nullptr;
    return current;
  }
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    QxDialogAnswers* self = Current();
    if (self == nullptr || self->m_done == self->m_steps.size()) return;
    const Step& step = self->m_steps[self->m_done];
    // The step before may still be closing its dialog of the same caption.
    const HWND dialog = FindWindowA("#32770", step.caption);
    if (dialog == nullptr || dialog == self->m_last || !IsWindowVisible(dialog)) return;
    self->m_last = dialog;
    ++self->m_done;
    step.action(dialog);
  }

  std::vector<Step> m_steps;
  std::size_t m_done = 0;
  HWND m_last = nullptr;
  UINT_PTR m_timer = 0;
};

// A file dialog's answer: the path typed into its file name field, then OK.
std::function<void(HWND)> ChooseFile(const CQxString& path) {
  return [path](HWND dialog) {
    // The explorer-style dialog's file name box, or the older dialog's field.
    HWND name = GetDlgItem(dialog, cmb13);
    if (name == nullptr) name = GetDlgItem(dialog, edt1);
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.GetText()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  };
}
std::function<void(HWND)> Press(int button) {
  return [button](HWND dialog) { PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0); };
}

class MervaloBarTest : public QxMervaloTest {
 protected:
  MervaloBarTest() : QxMervaloTest("mervalo-bar", {"qxfaketaskbar.exe"}) {}

  // The docking block the bar finds at its start: docked at edge.
  static bool StoreEdge(int edge) {
    CQxDockBlock block;
    block.state = edge;
    block.always_on_top = 1;
    for (int32_t& size : block.docked_size) size = 34;
    block.floating = RECT{100, 100, 400, 140};
    unsigned char bytes[CQxDockBlock::kSize];
    QxWriteDockBlock(block, bytes);
    return MvCommon::SetToolbarState(bytes, sizeof(bytes)) == 1;
  }
  static int StoredEdge() {
    unsigned char bytes[CQxDockBlock::kSize] = {};
    unsigned long length = sizeof(bytes);
    CQxDockBlock block;
    block.state = 99;
    if (MvCommon::GetToolbarState(bytes, &length, 0) == 0) return 99;
    QxReadDockBlock(bytes, length, [](const RECT&) { return true; }, &block);
    return block.state;
  }
  // Whether the bar's window lies along edge of the 1024 by 768 screen.
  bool DockedAt(int edge) const {
    RECT rect{};
    GetWindowRect(m_window, &rect);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    switch (edge) {
      case CQxDockBlock::kLeft: return rect.left == 0 && rect.top == 0 && rect.bottom == height;
      case CQxDockBlock::kTop: return rect.left == 0 && rect.top == 0 && rect.right == width;
      default: return false;
    }
  }
  std::string Title() const {
    char title[512] = {};
    GetWindowTextA(m_window, title, sizeof(title));
    return title;
  }
  // The fake task bar, whose log holds one line per call of the tray icon.
  bool StartTaskBar() {
    if (FindWindowA("Shell_TrayWnd", nullptr) != nullptr) return false;
    if (m_install->Start("qxfaketaskbar.exe", "\"" + std::string(TaskBarLog().GetText()) + "\"") == nullptr)
      return false;
    return QxPumpUntil([&] { return (m_task_bar = FindWindowA("Shell_TrayWnd", nullptr)) != nullptr; }, kWaitMs);
  }
  void TearDown() override {
    if (m_task_bar != nullptr) PostMessageA(m_task_bar, WM_CLOSE, 0, 0);
    QxMervaloTest::TearDown();
  }
  CQxString TaskBarLog() const { return m_install->Path("taskbar.log"); }
  // The message boxes the programs showed (the kernel's log of them).
  std::string BoxesShown() const {
    std::ifstream in(m_install->MessageBoxLog().GetText(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The task bar's calls (0 add, 1 modify, 2 delete) and their tips, in order.
  static constexpr int kTrayDelete = 2;
  std::vector<int> TrayActions() const {
    std::vector<int> actions;
    std::ifstream in(TaskBarLog().GetText());
    for (std::string line; std::getline(in, line);)
      if (line.rfind("action=", 0) == 0) actions.push_back(std::atoi(line.c_str() + 7));
    return actions;
  }
  // The tips of the adds and modifications, a tip repeated in a row once.
  std::vector<std::string> TrayTips() const {
    std::vector<std::string> tips;
    std::ifstream in(TaskBarLog().GetText());
    for (std::string line; std::getline(in, line);) {
      const std::size_t tip = line.find(" tip=");
      if (line.rfind("action=2", 0) == 0 || tip == std::string::npos) continue;
      std::string text = line.substr(tip + 5);
      if (!text.empty() && text.back() == '\r') text.pop_back();
      if (tips.empty() || tips.back() != text) tips.push_back(text);
    }
    return tips;
  }

  // Clicks a button of the bar's toolbar with the left mouse button, as a person does, and returns once
  // the bar has handled the click. The click activates the bar, which takes the focus from the window
  // the person works in.
  void ClickButton(UINT id) const {
    const HWND tool_bar = GetDlgItem(m_window, kToolBarId);
    const RECT rect = ButtonRect(tool_bar, id);
    const LPARAM middle = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(tool_bar, WM_LBUTTONDOWN, MK_LBUTTON, middle, SMTO_NORMAL, kWaitMs, &answer);
    SendMessageTimeoutA(tool_bar, WM_LBUTTONUP, 0, middle, SMTO_NORMAL, kWaitMs, &answer);
  }
  // A button's rectangle in its toolbar of another process: the toolbar writes it into memory of its own
  // process, which is read from there.
  static RECT ButtonRect(HWND tool_bar, UINT id) {
    RECT rect{};
    DWORD process_id = 0;
    GetWindowThreadProcessId(tool_bar, &process_id);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (process == nullptr) return rect;
    void* remote = VirtualAllocEx(process, nullptr, sizeof(rect), MEM_COMMIT, PAGE_READWRITE);
    DWORD_PTR got = 0;
    if (remote != nullptr &&
        SendMessageTimeoutA(tool_bar, TB_GETRECT, id, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, kQxBarAnswerMs,
                            &got) &&
        got != 0)
      ReadProcessMemory(process, remote, &rect, sizeof(rect), nullptr);
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return rect;
  }

  // Writes down the bar's state each time it changes, from a timer of the test's thread, while it
  // lives; a state that offers Open gets " with Open".
  class StateTrail {
   public:
    StateTrail(const MervaloBarTest* test, std::vector<std::string>* trail) : m_test(test), m_trail(trail) {
      Current() = this;
      Sample();
      m_timer = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) { Current()->Sample(); });
    }
    // The trail ends with the state at its end, which may have come since the last tick.
    ~StateTrail() {
      Sample();
      KillTimer(nullptr, m_timer);
      Current() = nullptr;
    }

   private:
    static StateTrail*& Current() {
      static StateTrail* current = nullptr;
      return current;
    }
    // The state and whether Open is offered, read once two readings in a row agree, so that a change
    // while they are read is not taken for a busy state that offers Open.
    void Sample() {
      std::string state = Reading(), again;
      while ((again = Reading()) != state) state = again;
      if (m_trail->empty() || m_trail->back() != state) m_trail->push_back(state);
    }
    std::string Reading() const {
      const HWND tool_bar = GetDlgItem(m_test->m_window, kToolBarId);
      DWORD_PTR open = 0;
      SendMessageTimeoutA(tool_bar, TB_ISBUTTONENABLED, kOpenButton, 0, SMTO_NORMAL, kQxBarAnswerMs, &open);
      const std::string state = m_test->State();
      return state != "Ready" && state != "Command mode" && open != 0 ? state + " with Open" : state;
    }
    const MervaloBarTest* m_test;
    std::vector<std::string>* m_trail;
    UINT_PTR m_timer = 0;
  };

  // Whether wanted appear in got in their order (others may come between).
  static bool InOrder(const std::vector<std::string>& got, const std::vector<std::string>& wanted) {
    std::size_t next = 0;
    for (const std::string& item : got)
      if (next < wanted.size() && item == wanted[next]) ++next;
    return next == wanted.size();
  }
  static std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " > ") + item;
    return text;
  }

  ::testing::AssertionResult Close() {
    PostMessageA(m_window, WM_CLOSE, 0, 0);
    const long code = QxInstalledPrograms::ExitCode(m_mervalo, kWaitMs);
    CloseHandle(m_mervalo);
    m_mervalo = nullptr;
    if (code != 0) return ::testing::AssertionFailure() << "Mervalo.exe ended with " << code;
    return ::testing::AssertionSuccess();
  }

 private:
  HWND m_task_bar = nullptr;
};

TEST_F(MervaloBarTest, TheBarDictatesSavesOpensAndDocksWhereItWasClosed) {
  ASSERT_TRUE(StoreEdge(CQxDockBlock::kLeft));
  ASSERT_TRUE(StartTaskBar());
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(StartMervalo());
  std::printf("start to the bar docked with the engine started: %llu ms\n", GetTickCount64() - start);
  EXPECT_TRUE(DockedAt(CQxDockBlock::kLeft)) << "the stored edge";

  // A second start ends at once; the first bar stays.
  const HANDLE second = m_install->Start("Mervalo.exe");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(second, kWaitMs), 0);
  CloseHandle(second);
  EXPECT_TRUE(IsWindow(m_window));
  // It brought the bar forward: notepad takes the focus back.
  ASSERT_TRUE(Focus(m_notepad->Window()));

  // Notepad has the focus: the bar names the user and the mode, and offers what a destination allows.
  EXPECT_EQ(Title().rfind("Quillora [Speaker::", 0), 0u) << Title();
  EXPECT_EQ(State(), "Ready");

  // Record enters command mode before it starts, so command mode stays after the stop; back in
  // notepad in command mode, the bar listens for commands.
  std::vector<std::string> trail;
  {
    StateTrail sampler(this, &trail);
    // A person clicks Record on the bar and then back into notepad. The way back passes through a
    // window of the test's, which takes no dictation: focused while the dictation still ends, it would
    // unbind notepad before the last words come, and they would be lost. So after the stop the test
    // goes back only once the dictation has ended.
    const auto record = [&] {
      const bool stop = State() == "Listening" || State() == "Recognising";
      ClickButton(kRecordButton);
      if (stop) {
        EXPECT_TRUE(QxPumpUntil([&] { return State().rfind("Command", 0) == 0; }, kWaitMs))
            << "the dictation did not end; state: " << State();
      }
      // The click focused the bar inside Mervalo's thread while notepad stayed in the foreground:
      // notepad gets the focus again.
      EXPECT_TRUE(FocusAgain(m_notepad->Window()));
    };
    EXPECT_TRUE(Dictate(m_notepad->Edit(), kSentence, record, "Command listening"));
    // A change of the command groups stops and starts listening again for a moment: the trail ends once
    // the bar listens again.
    EXPECT_TRUE(WaitForState("Command listening")) << State();
  }
  // The buttons went through the dictation's states and back; Open and Save wait for the end.
  ASSERT_FALSE(trail.empty());
  EXPECT_EQ(trail.front(), "Ready");
  EXPECT_EQ(trail.back(), "Command listening");
  EXPECT_TRUE(InOrder(trail, {"Ready", "Listening", "Command listening"})) << Joined(trail);
  EXPECT_TRUE(std::none_of(trail.begin(), trail.end(), [](const std::string& state) {
    return state.find(" with Open") != std::string::npos;
  })) << Joined(trail);
  // So did the tray icon, at each change of mode, with the side of the speech level at that change:
  // the speech within the dictation changes no picture.
  const std::vector<std::string> tips = TrayTips();
  EXPECT_TRUE(InOrder(tips, {"Microphone Off", "Dictation Below VOR", "Command Below VOR"})) << Joined(tips);
  EXPECT_EQ(std::count(tips.begin(), tips.end(), "Dictation Above VOR"), 0) << Joined(tips);

  // The document saved from the bar brings notepad's words back after they were wiped.
  const std::string dictated = TextOf(m_notepad->Edit());
  ASSERT_TRUE(QxHoldsSentence(dictated, kSentence.text)) << "notepad before the save: \"" << dictated << "\"";
  const CQxString document = m_install->Path("dictated.qxd");
  {
    QxDialogAnswers answers({{"Save As", ChooseFile(document)}});
    PostMessageA(m_window, WM_COMMAND, ID_BAR_SAVE, 0);
    ASSERT_TRUE(QxPumpUntil([&] { return answers.Done() == 1 && CQxFileSystemFile(document).IsOnDisk(); }, kWaitMs))
        << "the save dialog was answered: " << answers.Done();
  }
  ASSERT_TRUE(Focus(m_notepad->Window()));
  SendMessageA(m_notepad->Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  ASSERT_EQ(TextOf(m_notepad->Edit()), "") << "notepad was wiped";
  {
    QxDialogAnswers answers({{"Open", Press(IDOK)}, {"Open", ChooseFile(document)}});
    PostMessageA(m_window, WM_COMMAND, ID_BAR_OPEN, 0);
    // The words come back only through the second dialog.
    EXPECT_TRUE(QxPumpUntil([&] { return answers.Done() == 2 && TextOf(m_notepad->Edit()) == dictated; }, kWaitMs))
        << "the dialogs answered: " << answers.Done() << "; notepad: \"" << TextOf(m_notepad->Edit())
        << "\"; boxes: " << BoxesShown();
  }

  ASSERT_TRUE(Close());
  EXPECT_EQ(StoredEdge(), CQxDockBlock::kLeft);
  EXPECT_EQ(TrayActions().back(), kTrayDelete) << "the icon left the tray at the close";
  ASSERT_TRUE(StartMervalo());
  EXPECT_TRUE(DockedAt(CQxDockBlock::kLeft));
}

// A person clicks into notepad, Record, speaks, Record; then into wordpad, Record, speaks: the bar's
// click must not keep the dictation in the window before.
TEST_F(MervaloBarTest, RecordDictatesIntoTheWindowClickedLast) {
  ASSERT_TRUE(StartMervalo());
  // Record is offered once notepad is the destination.
  ASSERT_TRUE(WaitForState("Ready")) << State();
  // A person's click activates the bar first.
  const auto record = [&] {
    EXPECT_TRUE(ActivateMervalo());
    ClickButton(kRecordButton);
  };
  {
    SCOPED_TRACE("notepad");
    ASSERT_TRUE(Dictate(m_notepad->Edit(), kSentence, record, "Command listening"));
  }
  const std::string notepad_text = TextOf(m_notepad->Edit());
  SCOPED_TRACE("wordpad");
  const std::string wordpad_path = WordpadPath();
  ASSERT_FALSE(wordpad_path.empty()) << "wordpad is not installed";
  QxDesktopProgram wordpad("\"" + wordpad_path + "\"", "WORDPADTOP", "RichEdit20W");
  ASSERT_NE(wordpad.Control(), nullptr) << "wordpad did not start";
  ASSERT_TRUE(Focus(wordpad.Window()));
  ASSERT_TRUE(WaitForState("Command listening")) << State();
  EXPECT_TRUE(Dictate(wordpad.Control(), kWordpadSentence, record, "Command listening"));
  EXPECT_EQ(TextOf(m_notepad->Edit()), notepad_text) << "words went to notepad";
}

// A fresh installation: the first start runs the new-user wizard before the bar comes.
class MervaloFirstStartTest : public MervaloBarTest {
 protected:
  MervaloFirstStartTest() { first_start = true; }
};

TEST_F(MervaloFirstStartTest, TheWizardsUserIsTheBarsAndTheNextStartAsksNoMore) {
  // A person types a name into the wizard's page and presses OK. As on a person's machine, Mervalo is
  // the broker's only application by then: the test's client, which kept the broker up while the
  // servers came, leaves first.
  QxDialogAnswers wizard({{CQxUserSettingsDlg::kFirstStartPageCaption, [this](HWND page) {
                             m_client.reset();
                             SendMessageA(GetDlgItem(page, CQxUserSettingsDlg::kNameEdit), WM_SETTEXT, 0,
                                          reinterpret_cast<LPARAM>("Newcomer"));
                             PostMessageA(page, WM_COMMAND, IDOK, 0);
                           }}});
  ASSERT_TRUE(StartMervalo()) << "pages answered: " << wizard.Done() << "; boxes: " << BoxesShown();
  EXPECT_EQ(wizard.Done(), 1u);
  EXPECT_EQ(CQxSystem().GetCurrentUser().GetName(), CQxString("Newcomer"));
  EXPECT_EQ(Title().rfind("Quillora [Newcomer::", 0), 0u) << Title();
  EXPECT_EQ(MvCommon::GetExecutionNumber(0), 1);
  EXPECT_TRUE(DockedAt(CQxDockBlock::kTop));
  // The bar dictates.
  EXPECT_TRUE(Dictate(m_notepad->Edit(), kSentence, [] { HotKey('R'); }));
  // The test's client again, for the next start's servers.
  m_client = std::make_unique<QxReplyClient>("MERVALOTEST", "Mervalo test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);

  // No page answers now: a second wizard would keep the bar from coming.
  ASSERT_TRUE(Close());
  ASSERT_TRUE(StartMervalo());
  EXPECT_EQ(MvCommon::GetExecutionNumber(0), 2);
  EXPECT_EQ(Title().rfind("Quillora [Newcomer::", 0), 0u) << Title();
}

}  // namespace
