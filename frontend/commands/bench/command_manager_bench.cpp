// What the spoken command manager's work costs, measured in one run over the front-end's recognizer
// application and the scripted command recognizer (which answers at once, so that the times are the
// front-end's own: a real recognizer's grammar builds come on top). With command listening on, a focus
// change is timed from the manager's OnUserSetFocus until listening runs again, that is through the
// in-target reads, the group builds and dictalink's one stop-change-start cycle with the recognizer's
// answers (notice 23 for an added grammar). The cases:
//   - notepad's and winefile's menu bar, the focus coming from a window of the benchmark without a menu;
//   - regedit's list view (explorer support on) showing a key of the benchmark's own with 40 values;
//   - a property sheet of the dialog peer (its dialog group);
//   - the Start menu's Programs popup rebuilt over 500 shortcuts in a fixture folder;
//   - the manager's construction until every fixed group is registered and answered;
//   - a cursor command carried out until a low-level hook sees its first key event, with no key held and
//     with Ctrl and Shift held as the command key holds them (then its keys first lift the two).
// Prints a table of the medians and 95th percentiles, and the goal where the issue sets one.
// Run it alone: qxcommandmanagerbench [--rounds=N] (default 20).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontend/app/mv_common.h"
#include "frontend/commands/groups/cursor_movement_commands.h"
#include "frontend/commands/groups/dialog_command_data.h"
#include "frontend/commands/groups/menu_bar_command_data.h"
#include "frontend/commands/groups/system_list_view_commands.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/groups/testing/installed_hook.h"
#include "frontend/commands/testing/first_key_clock.h"
#include "frontend/commands/groups/testing/menu_test_support.h"
#include "frontend/commands/spoken_command_manager.h"
#include "frontend/commands/start_menu_model.h"
#include "frontend/commands/testing/command_manager_fixture.h"
#include "protocols/recognizer_protocol.h"
#include "testing/installed_programs.h"

namespace {

int g_rounds = 20;

double NowMs() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Row {
  std::string name;
  std::string detail;  // what was built, to show the case measured what it should
  std::vector<double> ms;
  const char* goal;
  std::vector<double> call_ms;  // of the call alone, where the case goes on after it
};

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  return n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
}

double Percentile95(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(ms.size())));
  return ms[std::max<size_t>(rank, 1) - 1];
}

void PrintTable(const std::vector<Row>& rows) {
  std::printf("\n| case | built | rounds | median ms | p95 ms | goal | call alone: median, p95 ms |\n"
              "|---|---|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    if (row.ms.empty()) {
      std::printf("| %s | %s | 0 | - | - | %s | - |\n", row.name.c_str(), row.detail.c_str(), row.goal);
      continue;
    }
    char call[64] = "-";
    if (!row.call_ms.empty()) std::snprintf(call, sizeof call, "%.1f, %.1f", Median(row.call_ms), Percentile95(row.call_ms));
    std::printf("| %s | %s | %zu | %.1f | %.1f | %s | %s |\n", row.name.c_str(), row.detail.c_str(), row.ms.size(),
                Median(row.ms), Percentile95(row.ms), row.goal, call);
  }
  std::fflush(stdout);
}

// A top-level window of a started program that has a menu bar; null when none came within 15 s.
HWND MenuWindowOf(HANDLE process) {
  struct Search {
    DWORD id;
    HWND found;
  } search{GetProcessId(process), nullptr};
  QxPumpUntil([&] {
    EnumWindows([](HWND window, LPARAM l) -> BOOL {
      auto* s = reinterpret_cast<Search*>(l);
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner != s->id || GetParent(window) != nullptr || GetMenu(window) == nullptr) return TRUE;
      s->found = window;
      return FALSE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  }, 15000);
  return search.found;
}

// A program started for the benchmark, ended at the end.
class StartedProgram {
 public:
  explicit StartedProgram(std::string command_line) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &m_process))
      m_process = {};
  }
  ~StartedProgram() {
    if (m_process.hProcess == nullptr) return;
    TerminateProcess(m_process.hProcess, 0);
    WaitForSingleObject(m_process.hProcess, 5000);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  HANDLE Process() const { return m_process.hProcess; }

 private:
  PROCESS_INFORMATION m_process = {};
};

// A key of the benchmark's own under the current user with 40 values, which regedit opens at; the key
// and regedit's remembered key go at the end.
class RegeditFixtureKey {
 public:
  RegeditFixtureKey() : m_path("Software\\Vandrel\\Lumetra Brevo Tests\\List bench " + std::to_string(GetCurrentProcessId())) {
    static const char* kWords[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    for (const char* first : kWords)
      for (const char* second : {"North", "South", "East", "West", "Centre"}) {
        const std::string name = std::string(first) + " " + second;
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
      }
    RegCloseKey(key);
    SetLastKey(("HKEY_CURRENT_USER\\" + m_path).c_str());
  }
  ~RegeditFixtureKey() {
    SetLastKey(nullptr);
    RegDeleteKeyA(HKEY_CURRENT_USER, m_path.c_str());
  }

 private:
  static void SetLastKey(const char* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
      return;
    if (path != nullptr)
      RegSetValueExA(key, "LastKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                     static_cast<DWORD>(std::strlen(path) + 1));
    else
      RegDeleteValueA(key, "LastKey");
    RegCloseKey(key);
  }
  std::string m_path;
};

// The Start menu's folders in a scratch folder, with 500 shortcuts among the user's programs.
class StartMenuFixture : public CQxStartMenuSources {
 public:
  explicit StartMenuFixture(const CQxString& root) : m_root(root) {
    for (const char* folder : {"Start Menu", "Start Menu\\Programs", "Common", "Common\\Programs", "Recent"})
      CreateDirectoryA((m_root + CQxString(folder)).GetText(), nullptr);
    for (int i = 0; i < 500; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "Start Menu\\Programs\\Program %03d.lnk", 499 - i);  // against the sort
      const HANDLE file = CreateFileA((m_root + CQxString(name)).GetText(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
  }
  CQxString GetStartMenuFolder() const override { return m_root + CQxString("Start Menu"); }
  CQxString GetCommonStartMenuFolder() const override { return m_root + CQxString("Common"); }
  CQxString GetProgramsFolder() const override { return m_root + CQxString("Start Menu\\Programs"); }
  CQxString GetCommonProgramsFolder() const override { return m_root + CQxString("Common\\Programs"); }
  CQxString GetRecentFolder() const override { return m_root + CQxString("Recent"); }
  void GetFindExtensionClassTexts(CQxChunkValueList<CQxString>*) const override {}

 private:
  CQxString m_root;
};

// Times the cursor group's "go to end of line" from its execution (hint and speech included) to the
// first key event, with the keys of held down meanwhile as a user holds them.
Row TimeFirstKey(CQxCommandData* cursor, const std::string& name, std::initializer_list<BYTE> held) {
  Row row{name, "", {}, "50 ms", {}};
  QxFirstKeyClock clock;
  std::unique_ptr<CQxTalkingCommandExecuter> executer(cursor->GetExecuter()->Clone());
  CQxCommandResult result = QxMakeCommandResult("A=5", "go to end of line");
  for (BYTE key : held) keybd_event(key, 0, 0, 0);
  for (int round = 0; round < g_rounds; ++round) {
    clock.Arm();
    const double from = NowMs();
    executer->Execute(result);
    if (clock.First() > 0) row.ms.push_back(clock.First() - from);
  }
  for (auto key = std::rbegin(held); key != std::rend(held); ++key) keybd_event(*key, 0, KEYEVENTF_KEYUP, 0);
  row.detail = std::to_string(row.ms.size()) + " of " + std::to_string(g_rounds) + " seen";
  return row;
}

class CommandManagerBench : public qx_scripted::CommandManagerFixture {
 protected:
  // Waits until command listening runs again after a stop-change-start cycle began by the last call.
  bool ListeningAgain() {
    return PumpUntil([&] {
      return !command.Bodies(QXRCG_START).empty() && app->GetState() == QXRA_COMMAND_LISTENING;
    });
  }
  // Times focus changes from neutral to window: each round from OnUserSetFocus until listening again.
  // The group of title must be among the registrations of the last round.
  Row TimeFocus(CQxSpokenCommandManager* manager, const std::string& name, HWND neutral, HWND window, const char* title,
                const char* goal) {
    Row row{name, "", {}, goal, {}};
    if (window == nullptr) {
      row.detail = "no window";
      return row;
    }
    for (int round = 0; round < g_rounds; ++round) {
      command.Forget();
      manager->OnUserSetFocus(neutral, 0);
      if (!ListeningAgain()) {
        row.detail = "listening did not come back";
        return row;
      }
      command.Forget();
      const double from = NowMs();
      manager->OnUserSetFocus(window, 0);
      row.call_ms.push_back(NowMs() - from);
      if (!ListeningAgain()) {
        row.detail = "listening did not come back";
        return row;
      }
      row.ms.push_back(NowMs() - from);
      if (!Has(Groups(QXRCG_ADD_GRAMMAR), title)) {
        row.detail = std::string(title) + " not registered";
        row.ms.clear();
        return row;
      }
    }
    return row;
  }
  // Command listening on with the fixed groups in place.
  bool Listening() {
    return app->SetAlwaysInCommandMode(1, 0) == 1 && PumpUntilState(QXRA_COMMAND_LISTENING);
  }
};

TEST_F(CommandManagerBench, Table) {
  std::vector<Row> rows;
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  ASSERT_EQ(MvCommon::SetGrammarSupportForExplorer(1), 1);

  // The manager's construction, before listening starts (as at start-up): until every registration of
  // the fixed groups has been answered and the two mode groups are switched off.
  {
    Row row{"manager constructed, fixed groups registered", "", {}, "-", {}};
    // How many groups a manager registers: those whose files lie beside the programs.
    size_t groups = 0;
    {
      CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
      PumpUntil([] { return false; }, 2000);
      groups = Groups(QXRCG_ADD_GRAMMAR).size();
    }
    ASSERT_TRUE(PumpUntil([&] { return Groups(QXRCG_REMOVE_GRAMMAR).size() >= groups; }));
    for (int round = 0; round < g_rounds; ++round) {
      command.Forget();
      const double from = NowMs();
      {
        CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
        row.call_ms.push_back(NowMs() - from);
        // The recognizer takes the requests in order: the last registration came after the others.
        ASSERT_TRUE(PumpUntil([&] { return Groups(QXRCG_ADD_GRAMMAR).size() >= groups; }));
        row.ms.push_back(NowMs() - from);
      }
      ASSERT_TRUE(PumpUntil([&] { return Groups(QXRCG_REMOVE_GRAMMAR).size() >= groups; }));
    }
    row.detail = std::to_string(groups) + " groups registered";
    rows.push_back(row);
  }

  CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Has(command.Activations(), "SleepingCommands:0"); }));
  ASSERT_TRUE(Listening());
  CQxCommandData* cursor = manager.Find(CQxCursorMovementCommandData::kTitle);
  ASSERT_NE(cursor, nullptr);
  rows.push_back(TimeFirstKey(cursor, "cursor command to its first key event, no key held", {}));
  rows.push_back(
      TimeFirstKey(cursor, "cursor command to its first key event, Ctrl and Shift held", {VK_CONTROL, VK_SHIFT}));
  const HWND neutral = CreateWindowA("STATIC", "Neutral", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);

  for (const char* program : {"notepad.exe", "winefile.exe"}) {
    StartedProgram started(program);
    const HWND window = started.Process() != nullptr ? MenuWindowOf(started.Process()) : nullptr;
    if (window != nullptr) {
      QxInstalledPrograms::WaitUntilIdle(started.Process(), window, 10000);
      QxWaitForInTargetReads(window);
    }
    Row row = TimeFocus(&manager, std::string(program) + " menu bar, focus to listening", neutral, window,
                        CQxMenuBarCommandData::kTitle, "300 ms");
    if (row.detail.empty() && manager.GetTopMenuGroup() != nullptr)
      row.detail = std::to_string(manager.GetTopMenuGroup()->GetPhraseList().Length()) + " items";
    rows.push_back(row);
  }

  {
    RegeditFixtureKey key;
    QxDesktopProgram regedit("regedit.exe", "RegEdit_RegEdit", CQxSystemListViewCommandData::kClassName);
    const HWND list = regedit.Control();
    if (list != nullptr) {
      QxInstalledPrograms::WaitUntilIdle(regedit.Process(), regedit.Window(), 10000);
      QxPumpUntil([&] { return hook.Record("GetListViewItem", list) != nullptr; });
    }
    Row row = TimeFocus(&manager, "regedit list view page, focus to notice 23", neutral, list,
                        CQxSystemListViewCommandData::kTitle, "-");
    if (list != nullptr) {
      const LRESULT items = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
      const LRESULT page = SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0);
      row.detail += (row.detail.empty() ? "" : "; ") + std::to_string(items) + " items, " + std::to_string(page) +
                    " a page";
    }
    rows.push_back(row);
  }

  {
    const CQxString log = m_scratch.Path("sheet.log");
    StartedProgram peer("\"" + (QxGetProgramFolder() + CQxString("dialog_peer.exe")).str() + "\" sheet QxSheetBench \"" +
                        log.str() + "\"");
    const HWND sheet = peer.Process() != nullptr ? QxInstalledPrograms::WindowOf(peer.Process(), "QxSheetBench") : nullptr;
    if (sheet != nullptr) QxInstalledPrograms::WaitUntilIdle(peer.Process(), sheet, 10000);
    const HWND page = sheet != nullptr ? FindWindowExA(sheet, nullptr, WC_DIALOG, nullptr) : nullptr;
    const HWND control = page != nullptr ? GetWindow(page, GW_CHILD) : nullptr;
    Row row = TimeFocus(&manager, "property sheet dialog group, focus to listening", neutral,
                        control != nullptr ? control : page, CQxDialogCommandData::kTitle, "-");
    if (row.detail.empty() && manager.GetDialogGroup() != nullptr)
      row.detail = std::to_string(manager.GetDialogGroup()->GetPhraseList().Length()) + " commands";
    rows.push_back(row);
  }

  {
    StartMenuFixture start_menu(m_scratch.Path(""));
    CQxStartMenuItemList top;
    BuildStartMenuTopLevel(start_menu, &top);
    long programs = -1;
    for (unsigned long i = 0; i < top.Length(); ++i)
      if (top[static_cast<long>(i)]->Path == CQxString("Programs")) programs = static_cast<long>(i);
    DeleteStartMenuItems(&top);
    Row row{"Start menu Programs popup over 500 shortcuts", "", {}, "-", {}};
    unsigned long count = 0;
    for (int round = 0; round < g_rounds && programs >= 0; ++round) {
      CQxChunkValueList<CQxString> names(0, 16);
      const double from = NowMs();
      const int done = GetStartMenuItemNames(start_menu, &programs, 1, &names);
      row.ms.push_back(NowMs() - from);
      count = done ? names.Length() : 0;
    }
    row.detail = std::to_string(count) + " names";
    rows.push_back(row);
  }
  DestroyWindow(neutral);
  PrintTable(rows);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) g_rounds = std::max(1, std::atoi(argv[i] + 9));
  return RUN_ALL_TESTS();
}
