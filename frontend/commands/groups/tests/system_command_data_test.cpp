// The system commands: the key sequence of each command, command 11 as the system sees it, the program
// switch through a task bar's task list (the fake task bar logs the notifications its task-switch window
// receives) and, without one, by Alt+Tab with the counters.
#include "frontend/commands/groups/system_command_data.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/app/testing/fake_task_bar.h"
#include "frontend/commands/groups/task_switch.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/groups/tests/phrase_text.h"
#include "frontend/commands/testing/answer_budget.h"
#include "frontend/commands/testing/key_stroke_log.h"
#include "platform/focustap.h"
#include "testing/installed_programs.h"
#include "testing/scratch_folder.h"

namespace {

// The executer takes the command number from annotation B, so no other annotation is needed.
CQxCommandResult Command(long number) {
  return QxMakeCommandResult("B=" + std::to_string(number));
}

// In the expected texts "+" presses a key, "-" releases it and "wait" is a pause. The comparison
// is exact, so a dropped pause or another release order fails as well. Numbers 4 and 5, the
// program switches, are left out because their keys depend on the task bar and on counters.
TEST(SystemCommandExecuterTest, CommandsBecomeKeySequences) {
  const struct {
    long command;
    const char* keys;
  } kCases[] = {
      {0, "+Alt wait +Space wait -Space +N wait -N wait -Alt"},
      {1, "+Alt wait +Space wait -Space +X wait -X wait -Alt"},
      {2, "+Alt wait +Space wait -Space +R wait -R wait -Alt"},
      {3, "+Alt wait +F4 wait -F4 wait -Alt"},
      {6, "+Alt wait +Space wait -Space +Right wait -Right +N wait -N wait -Alt"},
      {7, "+Alt wait +Space wait -Space +Right wait -Right +X wait -X wait -Alt"},
      {8, "+Alt wait +Space wait -Space +Right wait -Right +R wait -R wait -Alt"},
      {9, "+Ctrl wait +F4 wait -F4 wait -Ctrl"},
      {10, "+Ctrl wait +Tab wait -Tab wait -Ctrl"},
      {11, "+Ctrl wait +Shift wait +Tab wait -Tab wait -Shift wait -Ctrl"},
      {12, "+Alt wait +Space wait -Space wait -Alt"},
      {13, "+Alt wait +Space -Space +Right wait -Right wait -Alt"},
      {14, "+Win wait -Win"},
      {15, "+Apps wait -Apps"},
      {16, "+Alt wait -Alt"},
  };
  CQxSystemCommandExecuter executer;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    // A new log for each command, so that its text holds the strokes of this command only.
    QxKeyStrokeLog log;
    CQxCommandResult result = Command(c.command);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(log.Take(), c.keys);
  }
  // One number past the last command and one below the first. Both must be refused with 0 and
  // without a key, since a key pressed and not released would stay down for the user.
  for (const long number : {17L, -1L}) {
    QxKeyStrokeLog log;
    CQxCommandResult result = Command(number);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 0u) << number;
    EXPECT_EQ(log.Take(), "") << number;
  }
}

// The other key tests compare the log. This one records what arrives at the system, so it also
// covers the order in which the keys are delivered.
TEST(SystemCommandExecuterTest, PreviousDocumentReachesTheSystemInOrder) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  std::vector<QxRecordedKey> keys;
  // Takes whatever was recorded up to a first marker, so that keys from before the command are out
  // of the way.
  ASSERT_TRUE(recorder.TakeUntilMarker(&keys));
  CQxSystemCommandExecuter executer;
  CQxCommandResult result = Command(kQxPreviousDocument);
  const ULONGLONG start = GetTickCount64();
  ASSERT_EQ(executer.ExecuteAfterSaid(result), 1u);
  const ULONGLONG took = GetTickCount64() - start;
  ASSERT_TRUE(recorder.TakeUntilMarker(&keys));
  EXPECT_EQ(QxDescribeKeys(keys), "+Ctrl +Shift +Tab -Tab -Shift -Ctrl");
  // Five waits of 50 ms.
  EXPECT_GE(took, 240u);
  std::printf("previous document: %llu ms (waits 250 ms)\n", took);
}

// Without a task list the executer sends Alt+Tab, with as many Tabs as its counter held before the
// call, and then raises the counter. The first call sends none, the second one Tab. Next and
// previous have separate counters.
TEST(SystemCommandExecuterTest, WithoutATaskListAltTabCountsUp) {
  // With a task bar present the executer would go through its task list and send no keys, so the
  // whole test depends on there being none.
  ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr) << "a task bar runs";
  // One executer for all rows, because each row relies on the counts that the rows before it have
  // left.
  CQxSystemCommandExecuter executer;
  const struct {
    const char* name;
    long command;
    const char* keys;
    long next_count, previous_count;
  } kCases[] = {
      {"next, first time: no Tab", kQxNextProgram, "+Alt wait wait -Shift wait -Alt", 1, 0},
      {"next again: one Tab", kQxNextProgram, "+Alt wait wait +Tab wait -Tab -Shift wait -Alt", 2, 0},
      {"previous counts on its own", kQxPreviousProgram, "+Alt wait +Shift wait wait -Shift wait -Alt", 2, 1},
      {"previous again", kQxPreviousProgram, "+Alt wait +Shift wait +Tab wait -Tab wait -Shift wait -Alt", 2, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QxKeyStrokeLog log;
    CQxCommandResult result = Command(c.command);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(log.Take(), c.keys);
    EXPECT_EQ(executer.NextProgramCount, c.next_count);
    EXPECT_EQ(executer.PreviousProgramCount, c.previous_count);
  }
  // The eleventh Tab is the last; then it starts again without one.
  executer.NextProgramCount = 11;
  QxKeyStrokeLog log;
  CQxCommandResult next = Command(kQxNextProgram);
  executer.ExecuteAfterSaid(next);
  const std::string keys = log.Take();
  size_t tabs = 0;
  // Counts the presses only, as "-Tab" does not contain "+Tab". Going on from at + 1 finds the
  // next one.
  for (size_t at = keys.find("+Tab"); at != std::string::npos; at = keys.find("+Tab", at + 1)) ++tabs;
  EXPECT_EQ(tabs, 11u);
  EXPECT_EQ(executer.NextProgramCount, 0);
  // The clone belongs to the caller and takes the counters along. The previous count is still 2,
  // since the calls for the next program did not touch it.
  std::unique_ptr<CQxSystemCommandExecuter> copy(executer.Clone());
  EXPECT_EQ(copy->PreviousProgramCount, 2);
}

// The fake task bar with a task list, and the hook library installed as the front-end installs it.
class TaskListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programs_.IsReady()) << programs_.Error();
    // The task tabs are searched for by window, so a task bar that runs already could be found in
    // place of the fake one.
    ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr) << "a task bar runs already";
    // Loaded by its full path, so that the library is the one in the program folder and not
    // another of the same name on the search path.
    hook_ = LoadLibraryA((QxGetProgramFolder() + CQxString(kQxFocustapLibrary)).GetText());
    ASSERT_NE(hook_, nullptr);
    // The type comes from the declared function, so the call stays in step with its signature. The
    // step through void* avoids the compiler's warning about casting between unlike function
    // types.
    const auto set_hook = reinterpret_cast<decltype(&SetHHook)>(reinterpret_cast<void*>(GetProcAddress(hook_, "SetHHook")));
    ASSERT_NE(set_hook, nullptr);
    ASSERT_EQ(set_hook("\0"), 1);
  }
  void TearDown() override {
    // The task bar ends before the hook is cleared. ClearHHook lives in the library, so it has to
    // run before the library is freed.
    EndTaskBar();
    if (hook_ != nullptr) {
      const auto clear_hook =
          reinterpret_cast<decltype(&ClearHHook)>(reinterpret_cast<void*>(GetProcAddress(hook_, "ClearHHook")));
      if (clear_hook != nullptr) clear_hook();
      FreeLibrary(hook_);
    }
  }
  // Starts the task bar with count tabs, selected chosen; its tab control, null when none came.
  HWND StartTaskBar(int count, int selected) {
    // Ends a task bar from an earlier case first, so each start has a single bar with its own
    // tabs.
    EndTaskBar();
    // Removes the lines of the case before. When there is no log yet, the call fails without harm.
    DeleteFileA(Log().GetText());
    // The log path is quoted because it may contain blanks, which would split it into several
    // arguments.
    const std::string arguments =
        "\"" + Log().str() + "\" " + std::to_string(count) + " " + std::to_string(selected);
    if (programs_.Start("qxfaketaskbar.exe", arguments) == nullptr) return nullptr;
    HWND task_switch = nullptr;
    HWND tabs = nullptr;
    // Looks every 20 ms for up to 10 seconds, since the tab control appears some time after the
    // process has started.
    for (const ULONGLONG end = GetTickCount64() + 10000; !tabs && GetTickCount64() < end; Sleep(20))
      tabs = QxFindTaskTabs(&task_switch);
    // Taken even when no tab control came, so that EndTaskBar can still close the window.
    task_bar_ = FindWindowA("Shell_TrayWnd", nullptr);
    return tabs;
  }
  void EndTaskBar() {
    if (task_bar_ == nullptr) return;
    // Posted, because one test leaves the task bar hung and a sent message would then wait for it.
    PostMessageA(task_bar_, WM_CLOSE, 0, 0);
    programs_.EndPrograms(10000, true);
    // Makes a second call do nothing. StartTaskBar and TearDown both call this, whether a bar runs
    // or not.
    task_bar_ = nullptr;
  }
  CQxString Log() const { return programs_.Path("taskbar.log"); }
  std::vector<std::string> LogLines() const {
    // A log that does not exist reads as no lines. That suits the tests that expect no
    // notification at all.
    std::ifstream in(Log().str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  QxInstalledPrograms programs_{"tasklist", {"qxfaketaskbar.exe"}};
  HMODULE hook_ = nullptr;
  HWND task_bar_ = nullptr;
};

// The new tab is the old one plus or minus one, wrapped around the count. From tab 0 of 3,
// previous gives (0 - 1 + 3) % 3 = 2. With none selected, which is -1, it gives (-1 - 1 + 3) % 3 =
// 1.
TEST_F(TaskListTest, SwitchSelectsTheTabAndTellsTheTaskBar) {
  const struct {
    const char* name;
    int count, selected;
    long command;
    int now_selected;
  } kCases[] = {
      {"next", 3, 0, kQxNextProgram, 1},
      {"previous", 3, 1, kQxPreviousProgram, 0},
      {"previous from the first wraps", 3, 0, kQxPreviousProgram, 2},
      {"next from the last wraps", 3, 2, kQxNextProgram, 0},
      {"next with none selected takes the first", 3, -1, kQxNextProgram, 0},
      {"previous with none selected takes the one before the last", 3, -1, kQxPreviousProgram, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const HWND tabs = StartTaskBar(c.count, c.selected);
    ASSERT_NE(tabs, nullptr);
    CQxSystemCommandExecuter executer;
    QxKeyStrokeLog keys;
    CQxCommandResult result = Command(c.command);
    {
      // The task bar must answer each message, slow under load as it may be.
      const QxAnswerBudget budget(kQxAnsweringPeerMs);
      EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    }
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), c.now_selected);
    const std::string selected = std::to_string(c.now_selected);
    // A tab control sends no notification when its selection is set by message, so the executer
    // has them sent. The codes are those of TCN_SELCHANGING and TCN_SELCHANGE, in that order, and
    // both already see the new selection.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"notify id=304 code=-552 from=tab selected=" + selected,
                                                    "notify id=304 code=-551 from=tab selected=" + selected}));
    // With a task list the command must not fall back to Alt+Tab, so there are no keys and neither
    // counter moves.
    EXPECT_EQ(keys.Take(), "");
    EXPECT_EQ(executer.NextProgramCount + executer.PreviousProgramCount, 0);
  }
}

// An empty task list still counts as handled: the result is 1, and no Alt+Tab is sent in its
// place.
TEST_F(TaskListTest, ATaskListWithoutTabsIsLeftAlone) {
  const HWND tabs = StartTaskBar(0, 0);
  ASSERT_NE(tabs, nullptr);
  CQxSystemCommandExecuter executer;
  for (const long command : {kQxNextProgram, kQxPreviousProgram}) {
    QxKeyStrokeLog keys;
    CQxCommandResult result = Command(command);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(keys.Take(), "");
  }
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(TaskListTest, AHungTaskBarDoesNotHoldTheCommand) {
  const HWND tabs = StartTaskBar(3, 0);
  ASSERT_NE(tabs, nullptr);
  // The answer of 1 confirms that the task bar took the request. The hang is meant to outlast the
  // 2000 ms allowed to the command below.
  ASSERT_EQ(SendMessageA(task_bar_, kQxFakeHang, 5000, 0), 1);
  CQxSystemCommandExecuter executer;
  QxKeyStrokeLog keys;
  CQxCommandResult result = Command(kQxPreviousProgram);
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
  const ULONGLONG took = GetTickCount64() - start;
  std::printf("previous program, task bar hung: %llu ms\n", took);
  // The limit is for the whole command, which may send more than one message, so it lies above the
  // time-out of a single one.
  EXPECT_LT(took, 2000u) << "a task bar message waits at most " << kQxTaskSwitchTimeoutMs << " ms";
  EXPECT_EQ(keys.Take(), "");
}

TEST_F(TaskListTest, AHookLibraryWithoutTheRequestStillMovesTheSelection) {
  const HWND tabs = StartTaskBar(3, 0);
  ASSERT_NE(tabs, nullptr);
  // The executer is pointed at an empty folder and finds no hook library there. The selection is a
  // plain message and still moves, but nobody can send the notifications from inside the task bar.
  QxScratchFolder empty("stc");
  CQxSystemCommandExecuter executer(empty.Folder());
  CQxCommandResult result = Command(kQxNextProgram);
  EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST(SystemCommandDataTest, PhrasesComeFromSystemIni) {
  QxScratchFolder folder("sys");
  // Binary mode keeps each "\r\n" as written. The unnamed stream is closed at the end of the
  // statement, so the file is complete before the group reads it.
  std::ofstream(folder.Path("System.ini").str(), std::ios::binary)
      << "[Next program]\r\n1=switch forward\r\n2=next window\r\n";
  CQxSystemCommandData group(folder.Folder());
  EXPECT_STREQ(group.GetName().GetText(), "System Commands");
  // Sixteen default phrases and the two of the section, which replace the command's name and carry its number.
  const std::vector<std::string> phrases = QxPhraseTexts(group.GetPhraseList());
  // Seventeen commands are numbered 0 to 16. One loses its default phrase and gains two, which
  // makes 16 + 2 = 18.
  EXPECT_EQ(phrases.size(), 18u);
  // A phrase's words, then its command number.
  const auto has = [&](const std::string& words, const std::string& number) {
    return std::any_of(phrases.begin(), phrases.end(), [&](const std::string& p) {
      // The words must stand at the start of the phrase. The blanks around the number keep B=1
      // from matching B=16, and the blank added at the end lets the last annotation match too.
      return p.rfind(words + " ", 0) == 0 && (p + " ").find(" B=" + number + " ") != std::string::npos;
    });
  };
  std::string all;
  for (const std::string& p : phrases) all += p + "\n";
  EXPECT_TRUE(has("switch forward", "4")) << all;
  EXPECT_TRUE(has("next window", "4"));
  EXPECT_TRUE(has("Previous program", "5"));
  EXPECT_TRUE(has("Exit menu", "16"));
  // A section in the file replaces the default phrase of its command and does not add to it.
  EXPECT_FALSE(has("Next program", "4"));
}

}  // namespace
