// The command manager of Mervalo.exe end to end through the real programs: the groups of notepad's menu
// bar and Edit menu, of its Find dialog, of regedit's tree and of the fake task bar's owner-drawn Start
// menu registered as the focus and the menus move, with the command key held, and the dialog's check box
// spoken; a message box read aloud. Prints the time from each focus or menu change to the registered group
// and to the recognizer's answer that it added the group's grammar, and from the end of speech to the item
// carried out. Runs beside a sound server (tools/sound-server.sh), whose microphone speaks each phrase as a
// cue, with a system instance and a desktop of its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/app/mv_common.h"
#include "frontend/app/testing/fake_task_bar.h"
#include "frontend/commands/start_menu_model.h"
#include "clients/loquim32.h"
#include "tools/dictate/tests/command_listening_fixture.h"

namespace {

constexpr QxSpokenSentence kMatchCase{"manager_match_case.wav", "match case"};
constexpr QxSpokenSentence kEdit{"manager_edit.wav", "edit"};

// The trace line of a group the manager registered.
std::string Registered(const char* group) { return std::string("group \"") + group + "\" registered"; }
// The trace line of the recognizer's answer that it added a group's grammar.
std::string Added(const char* group) { return std::string("grammar \"") + group + "\" added"; }

// The whole text of a file; empty when it cannot be read.
std::string FileText(const CQxString& path) {
  std::ifstream in(path.GetText(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A visible menu window ("#32768") of the thread of window, or null.
HWND OpenMenuOf(HWND window) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  HWND menu = nullptr;
  while ((menu = FindWindowExA(nullptr, menu, "#32768", nullptr)) != nullptr)
    if (IsWindowVisible(menu) && GetWindowThreadProcessId(menu, nullptr) == thread) return menu;
  return nullptr;
}

class CommandManagerTest : public QxCommandListeningTest {
 protected:
  CommandManagerTest() : QxCommandListeningTest("command-manager", {"qxfaketaskbar.exe", "dialog_peer.exe"}) {}

  // Waits until the trace holds one more line with text than count, and answers how long that took from
  // since (a tick count), or -1 when it did not come.
  long long WaitForTrace(const std::string& text, std::size_t count, ULONGLONG since) {
    if (!QxPumpUntil([&] { return TraceCount(text) > count; }, kWaitMs)) return -1;
    return static_cast<long long>(GetTickCount64() - since);
  }
  // How many times the trace has told of a group: registered by the manager, added by the recognizer.
  struct Told {
    std::size_t registered, added;
  };
  Told TraceOf(const char* group) const { return {TraceCount(Registered(group)), TraceCount(Added(group))}; }
  // Waits until the group is registered again and its grammar added, and prints both times from since
  // (a tick count) under what.
  ::testing::AssertionResult WaitForGroup(const char* what, const char* group, const Told& before, ULONGLONG since) {
    const long long registered = WaitForTrace(Registered(group), before.registered, since);
    if (registered < 0) return ::testing::AssertionFailure() << "group \"" << group << "\" was not registered";
    const long long added = WaitForTrace(Added(group), before.added, since);
    if (added < 0) return ::testing::AssertionFailure() << "the recognizer did not add \"" << group << "\"";
    std::printf("%s: registered %lld ms, grammar added %lld ms\n", what, registered, added);
    return ::testing::AssertionSuccess();
  }
};

// Focusing notepad registers its menu bar's group, read inside notepad, within the listening cycle, and
// "edit" opens the Edit menu; the Edit menu opened as a user opens it registers the popup's group.
TEST_F(CommandManagerTest, NotepadsMenuBarAndEditMenuRegisterTheirGroups) {
  ASSERT_TRUE(StartMervalo());
  const HWND notepad = m_notepad->Window();
  ASSERT_TRUE(HoldCommandKey());
  const Told bar = TraceOf("MenuBarCommands");
  ULONGLONG focused = 0;
  ASSERT_TRUE(FocusAgain(notepad, &focused));
  ASSERT_TRUE(WaitForGroup("focus change to notepad's menu-bar group", "MenuBarCommands", bar, focused));
  ReleaseCommandKey();
  ASSERT_TRUE(WaitForState("Ready"));

  const Told popup = TraceOf("Menu-Edit");
  const ULONGLONG opened = GetTickCount64();
  Type({VK_MENU}, 'E');
  ASSERT_TRUE(QxPumpUntil([&] { return OpenMenuOf(notepad) != nullptr; }, kWaitMs)) << "the Edit menu did not open";
  ASSERT_TRUE(WaitForGroup("Edit menu opened to its group", "Menu-Edit", popup, opened));
  Type({}, VK_ESCAPE);
  Type({}, VK_ESCAPE);
  ASSERT_TRUE(QxPumpUntil([&] { return OpenMenuOf(notepad) == nullptr; }, kWaitMs)) << "the Edit menu stayed open";

  ASSERT_TRUE(HoldCommandKey());
  EXPECT_TRUE(Command(kEdit, [] {}, [&] { return OpenMenuOf(notepad) != nullptr ? "open" : "closed"; }, "open"));
  ReleaseCommandKey();
  Type({}, VK_ESCAPE);
  Type({}, VK_ESCAPE);
  EXPECT_TRUE(QxPumpUntil([&] { return OpenMenuOf(notepad) == nullptr; }, kWaitMs))
      << "the spoken Edit menu stayed open";
}

// With explorer support on, focusing regedit's tree registers the grammar of its items.
TEST_F(CommandManagerTest, RegeditsTreeRegistersItsGrammar) {
  ASSERT_TRUE(MvCommon::SetGrammarSupportForExplorer(1));
  const QxRegedit regedit;
  ASSERT_NE(regedit.Tree(), nullptr) << "regedit did not start";
  ASSERT_TRUE(StartMervalo());
  ASSERT_TRUE(HoldCommandKey());
  // The hook may enter regedit too late for the first read of its tree: the user focuses it again.
  const Told before = TraceOf("TreeControl");
  bool built = false;
  for (int attempt = 0; attempt < 3 && !built; ++attempt) {
    ULONGLONG focused = 0;
    ASSERT_TRUE(FocusAgain(regedit.Window(), &focused));
    ASSERT_EQ(FocusOf(regedit.Window()), regedit.Tree()) << "regedit's tree does not have the focus";
    built = WaitForGroup("focus change to regedit's tree grammar", "TreeControl", before, focused);
  }
  EXPECT_TRUE(built) << "regedit's tree grammar was not registered";
}

// Focusing notepad's Find dialog registers its group while command listening runs; "match case" ticks
// the check box.
TEST_F(CommandManagerTest, FindDialogIsSpoken) {
  constexpr WPARAM kNotepadSearch = 288;  // "&Search...", as notepad's menu lists it
  constexpr int kMatchCaseId = 1041;
  ASSERT_TRUE(StartMervalo());
  ASSERT_TRUE(HoldCommandKey());
  const Told before = TraceOf("Dialog Commands");
  PostMessageA(m_notepad->Window(), WM_COMMAND, kNotepadSearch, 0);
  HWND find = nullptr;
  ASSERT_TRUE(QxPumpUntil([&] {
    find = FindWindowA(WC_DIALOG, "Find");
    return find != nullptr && IsWindowVisible(find) && GetDlgItem(find, kMatchCaseId) != nullptr;
  }, kWaitMs)) << "notepad showed no Find dialog";
  const ULONGLONG shown = GetTickCount64();
  ASSERT_TRUE(Focus(find));
  ASSERT_TRUE(WaitForGroup("Find dialog focused to its group", "Dialog Commands", before, shown));
  const HWND match_case = GetDlgItem(find, kMatchCaseId);
  SendMessageA(match_case, BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_TRUE(Command(kMatchCase, [] {}, [&] {
    return SendMessageA(match_case, BM_GETCHECK, 0, 0) == BST_CHECKED ? "ticked" : "not ticked";
  }, "ticked"));
  ReleaseCommandKey();
  PostMessageA(find, WM_COMMAND, IDCANCEL, 0);
}

// A message box that takes the focus is read aloud: its text, then its buttons.
TEST_F(CommandManagerTest, AMessageBoxIsReadAloud) {
  ASSERT_TRUE(MvCommon::SetSpeakingEnabled(1));
  ASSERT_TRUE(StartMervalo());
  const std::string log = m_install->Path("peer.log").GetText();
  const HANDLE peer = m_install->Start("dialog_peer.exe", "yesnocancel \"Manager box\" \"" + log + "\"");
  ASSERT_NE(peer, nullptr);
  HWND box = nullptr;
  ASSERT_TRUE(QxPumpUntil([&] {
    box = FindWindowA(WC_DIALOG, "Manager box");
    return box != nullptr && IsWindowVisible(box);
  }, kWaitMs)) << "the peer showed no message box";
  ASSERT_TRUE(Focus(box));
  const CQxString spoken = DataFolder() + CQxString("LOG\\") + CQxString(kQxLoquimLogName);
  EXPECT_TRUE(QxPumpUntil([&] { return FileText(spoken).find("Please select Yes, No or Cancel") != std::string::npos; },
                          kWaitMs))
      << "spoken: " << FileText(spoken);
  EXPECT_NE(FileText(spoken).find("Save the changes?"), std::string::npos) << FileText(spoken);
  PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(peer, kWaitMs), 0);
}

// The task bar's Start menu is owner-drawn without texts: opened in the task bar, its group is built from
// the names of the Start menu's sources and registered.
TEST_F(CommandManagerTest, AnOwnerDrawnStartMenuRegistersItsGroup) {
  CQxChunkValueList<CQxString> names(0, 16);
  ASSERT_EQ(GetStartMenuItemNames(nullptr, 0, &names), 1);
  ASSERT_GT(names.Length(), 0u) << "the Start menu's sources name no item";
  const std::string log = m_install->Path("taskbar.log").GetText();
  const HANDLE bar = m_install->Start("qxfaketaskbar.exe", "\"" + log + "\"");
  ASSERT_NE(bar, nullptr);
  HWND tray = nullptr;
  ASSERT_TRUE(QxPumpUntil([&] {
    DWORD id = 0;
    tray = FindWindowExA(nullptr, nullptr, "Shell_TrayWnd", nullptr);
    return tray != nullptr && GetWindowThreadProcessId(tray, &id) && id == GetProcessId(bar);
  }, kWaitMs));
  ASSERT_TRUE(StartMervalo());
  ASSERT_TRUE(HoldCommandKey());
  const std::size_t before = TraceCount(Registered("Menu-Start"));
  SetForegroundWindow(tray);
  const ULONGLONG opened = GetTickCount64();
  PostMessageA(tray, kQxFakeOpenStartMenu, 0, 0);
  ASSERT_TRUE(QxPumpUntil([&] { return OpenMenuOf(tray) != nullptr; }, kWaitMs)) << "the Start menu did not open";
  const long long took = WaitForTrace(Registered("Menu-Start"), before, opened);
  EXPECT_GE(took, 0) << "the Start menu's group was not registered";
  std::printf("Start menu opened to its registered group: %lld ms\n", took);
  ReleaseCommandKey();
  Type({}, VK_ESCAPE);
  EXPECT_TRUE(QxPumpUntil(
      [&] { return FileText(CQxString(log.c_str())).find("start menu command=0") != std::string::npos; }, kWaitMs))
      << "the Start menu did not close";
  PostMessageA(tray, WM_CLOSE, 0, 0);
}

}  // namespace
