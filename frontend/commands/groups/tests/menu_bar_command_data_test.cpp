// The menu-bar group over other programs: notepad's menu bar and Edit menu read inside notepad, and a
// peer with a menu bar and a toolbar (texts, tooltips only, inside a rebar, a text too long for the
// shared block). A bar item spoken outside a menu loop reaches the peer.
#include "frontend/commands/groups/menu_bar_command_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/commands/groups/sub_menu_command_data.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/groups/testing/menu_test_support.h"
#include "frontend/commands/menu_reader.h"
#include "frontend/commands/testing/answer_budget.h"
#include "frontend/commands/testing/key_stroke_log.h"
#include "platform/focustap/testing/notepad_program.h"
#include "testing/installed_programs.h"

namespace {

// The caption of another program's top-level window is read from what the system keeps, without a
// message to its owner, so this works even while the peer hangs. The zeroed buffer makes a failed
// read an empty string.
std::string PeerTitle(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

TEST(MenuBarCommandDataTest, NotepadsMenusAreReadInsideNotepad) {
  // The asserts stop the test at the first missing piece, since each later expectation rests on
  // reads done inside notepad.
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxNotepad notepad;
  ASSERT_NE(notepad.Window(), nullptr);
  ASSERT_TRUE(QxWaitForInTargetReads(notepad.Window()));
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  // Menu and window handles hold across processes, so the handle got here can be compared with the
  // one the group found.
  const HMENU bar_menu = GetMenu(notepad.Window());
  // Handles differ from run to run; the names stand in for them, so that the expected phrases can
  // be fixed strings.
  QxHandleNames names;
  QxNameHandle(&names, notepad.Window(), "notepad");

  const ULONGLONG start = GetTickCount64();
  CQxMenuBarCommandData bar(&executer, notepad.Window());
  std::printf("notepad's menu-bar group: %llu ms\n", GetTickCount64() - start);
  EXPECT_EQ(bar.GetPhraseList().GetPhraseListName(), "MenuBarCommands");
  EXPECT_EQ(bar.GetMenu(), bar_menu);
  // Before the slash stand the spoken words, after it the annotations the executer works from. A=2
  // opens a menu: B holds its mnemonic letters and C the window. A=1 chooses an item: B is its
  // command id, C the system-menu flag and D the menu handle.
  EXPECT_EQ(QxDescribePhrases(bar, names), (std::vector<std::string>{
                                               "File|{menu} / A=2 B=F C=notepad",
                                               "Edit|{menu} / A=2 B=E C=notepad",
                                               "Search|{menu} / A=2 B=S C=notepad",
                                               "View|{menu} / A=2 B=V C=notepad",
                                               "Help|{menu} / A=2 B=H C=notepad",
                                           }));

  std::vector<QxMenuItem> items;
  ASSERT_TRUE(QxReadMenuItems(notepad.Window(), bar_menu, &items));
  // Guards items[1] below. The Edit menu is the second item of the bar, as the phrases above have
  // just shown.
  ASSERT_GE(items.size(), 2u);
  const HMENU edit_menu = items[1].submenu;
  ASSERT_NE(edit_menu, nullptr);
  QxNameHandle(&names, edit_menu, "edit");
  // A popup menu has no title of its own, so the bar it hangs from is passed too; the group's name
  // carries the bar item's text.
  CQxSubMenuCommandData edit(&executer, notepad.Window(), edit_menu, 0, bar_menu);
  EXPECT_EQ(edit.GetName(), "Menu-Edit");
  const std::vector<std::string> phrases = QxDescribePhrases(edit, names);
  // Only these four are looked for, in any place, so other items of the Edit menu do not matter.
  for (const char* want : {"Undo|{menu} / A=1 B=272 D=edit C=0", "Select|all|{menu} / A=1 B=278 D=edit C=0",
                           "Wrap|long|lines|{menu} / A=1 B=281 D=edit C=0", "Font|{menu} / A=1 B=320 D=edit C=0"}) {
    EXPECT_NE(std::find(phrases.begin(), phrases.end(), want), phrases.end()) << want;
  }
}

// A length is good from 1 up to one less than the size of the area. The last case would be cut to
// 4 in a 32-bit variable and pass for "Open", so the length must be checked at its full width.
TEST(MenuBarCommandDataTest, AButtonTextIsTakenOnlyWhenItsLengthFits) {
  // The NUL after "Open" lets the case of length 9, which spans "rest" as well, show that the text
  // ends at the first NUL.
  char area[16] = "Open\0rest";
  const struct {
    const char* name;
    long long written;
    bool taken;
    const char* text;
  } kCases[] = {
      {"the text", 4, true, "Open"}, {"a NUL inside", 9, true, "Open"}, {"cut at the length", 2, true, "Op"},
      {"no text", 0, false, "poison"}, {"refused", -1, false, "poison"}, {"the whole area", 16, false, "poison"},
      {"a length past 32 bits", 0x100000004LL, false, "poison"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A refused length must leave the caller's string as it was; an emptied string would show up
    // against this value.
    CQxString text = "poison";
    EXPECT_EQ(QxTakeToolbarText(area, sizeof(area), c.written, &text), c.taken);
    EXPECT_EQ(text, c.text);
  }
}

// Alt+E as the menu loop sees it opens notepad's Edit popup ("#32768"), whose menu handle MN_GETHMENU
// gives; its group, read inside notepad, carries out "Select all" there.
TEST(MenuBarCommandDataTest, NotepadsOpenEditMenuSelectsAll) {
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxNotepad notepad;
  ASSERT_NE(notepad.Window(), nullptr);
  ASSERT_TRUE(QxWaitForInTargetReads(notepad.Window()));
  const HWND edit = notepad.Edit();
  // The control needs some text, and the selection must start out empty: otherwise the wait for a
  // full selection could succeed before the command has run.
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("some words to select"));
  SendMessageA(edit, EM_SETSEL, 0, 0);
  SetForegroundWindow(notepad.Window());
  // Posted, not sent: notepad stays in its menu loop while it handles this message, and a send
  // would not return until the menu closed.
  PostMessageA(notepad.Window(), WM_SYSCOMMAND, SC_KEYMENU, 'e');
  HWND popup_window = nullptr;
  ASSERT_TRUE(QxPumpUntil([&] {
    // The menu window's class is looked for among all top-level windows. A window of that class
    // can exist while hidden, so visibility is asked for too.
    popup_window = FindWindowExA(nullptr, nullptr, "#32768", nullptr);
    return popup_window != nullptr && IsWindowVisible(popup_window);
  })) << "the Edit menu did not open";
  const HMENU popup = reinterpret_cast<HMENU>(SendMessageA(popup_window, MN_GETHMENU, 0, 0));
  ASSERT_NE(popup, nullptr);

  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  // The stack does not own its groups. These two are made with new and are deleted in the loop at
  // the end, after they are popped.
  auto* bar = new CQxMenuBarCommandData(&executer, notepad.Window());
  auto* edit_group = new CQxSubMenuCommandData(&executer, notepad.Window(), popup, 0, GetMenu(notepad.Window()));
  // The bar goes in first and the popup on top, the order in which the menus were opened.
  ASSERT_EQ(stack.Push(bar), 1);
  ASSERT_EQ(stack.Push(edit_group), 1);
  EXPECT_EQ(edit_group->GetName(), "Menu-Edit");
  const CQxPhraseList& phrases = edit_group->GetPhraseList();
  const CQxPhrase* select_all = nullptr;
  for (unsigned long i = 0; i < phrases.Length(); ++i) {
    // No handle names are given here, so D shows a number that changes with each run. The match is
    // therefore on the start of the phrase, up to the command id.
    if (QxDescribePhrase(phrases[i]).rfind("Select|all|{menu} / A=1 B=278", 0) == 0) select_all = &phrases[i];
  }
  ASSERT_NE(select_all, nullptr) << "no Select all in the open Edit menu";
  // These values are static, shared by every executer. They describe the loop now running:
  // notepad's window, in a menu, entered from the menu bar and not as a free popup.
  CQxMenuCommandExecuter::SetMenuWindow(notepad.Window());
  CQxMenuCommandExecuter::SetInMenu(1);
  CQxMenuCommandExecuter::SetPopupMenu(0);
  CQxCommandResult result("Menu-Edit", "Select all", select_all->GetAnnotations());
  // The 1 says that the command was handled, not that notepad has carried it out; the effect is
  // waited for below.
  EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
  // A start past the end can't be taken for the full selection, so the wait cannot succeed before
  // EM_GETSEL has filled in both values.
  DWORD from = 1, to = 0;
  const DWORD length = static_cast<DWORD>(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0));
  EXPECT_TRUE(QxPumpUntil([&] {
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return from == 0 && to == length;
  })) << "selection " << from << " to " << to << " of " << length;
  // The test also wants the menu closed, not just the command done. A destroyed window counts as
  // not visible, so either way of going away ends the wait.
  EXPECT_TRUE(QxPumpUntil([&] { return !IsWindowVisible(popup_window); })) << "the menu stayed open";
  // Static values outlast the test, so they are put back for the tests that follow.
  CQxMenuCommandExecuter::SetInMenu(0);
  CQxMenuCommandExecuter::SetMenuWindow(nullptr);
  while (CQxMenuCommandData* group = stack.Pop()) delete group;
}

// Wordpad's toolbars lie inside a "ReBarWindow32": only direct children are looked for, so its group
// holds the menu bar alone.
TEST(MenuBarCommandDataTest, WordpadsRebarToolbarsAreNotFound) {
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  // The program is awaited together with its toolbar, so the absence checked below can't come from
  // a toolbar that is merely late.
  QxDesktopProgram wordpad("\"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe\"", "WORDPADTOP",
                           "ToolbarWindow32");
  ASSERT_NE(wordpad.Window(), nullptr) << "wordpad with a toolbar did not come";
  // FindWindowExA looks at direct children only, so a toolbar nested deeper gives null here.
  EXPECT_EQ(FindWindowExA(wordpad.Window(), nullptr, "ToolbarWindow32", nullptr), nullptr);
  ASSERT_TRUE(QxWaitForInTargetReads(wordpad.Window()));
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  const ULONGLONG start = GetTickCount64();
  const CQxMenuBarCommandData group(&executer, wordpad.Window());
  std::printf("wordpad's menu-bar group: %llu ms\n", GetTickCount64() - start);
  const std::vector<std::string> phrases = QxDescribePhrases(group);
  ASSERT_FALSE(phrases.empty());
  EXPECT_EQ(phrases[0].rfind("File|{menu} / A=2 B=F", 0), 0u) << phrases[0];
  // Toolbar buttons are the phrases that carry "{Click}"; menu phrases carry "{menu}" instead.
  for (const std::string& phrase : phrases) EXPECT_EQ(phrase.find("{Click}"), std::string::npos) << phrase;
}

// A peer of the menu groups' tests, started with a toolbar mode.
struct MenuPeer {
  // The window stays null if the program did not start, showed no window of this title or could
  // not be read in time. Callers need only check the window.
  MenuPeer(QxInstalledPrograms* programs, const std::string& title, const char* mode) : title(title) {
    const HANDLE process = programs->Start("menu_peer.exe", title + " " + mode);
    window = process != nullptr ? QxInstalledPrograms::WindowOf(process, title.c_str()) : nullptr;
    if (window != nullptr && !QxWaitForInTargetReads(window)) window = nullptr;
  }
  std::string title;
  HWND window = nullptr;
};

TEST(MenuBarCommandDataTest, ToolbarButtonsWithTextsFollowTheMenuBar) {
  // The peer must answer each read, slow under load as it may be.
  const QxAnswerBudget budget(kQxAnsweringPeerMs);
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxInstalledPrograms programs("menubar", {"menu_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  // File has a popup and is opened by its letter, A=2. Run and Locked are plain items lying on the
  // bar itself, so they are chosen by id, A=1, with the bar as their menu.
  const std::vector<std::string> kMenuBar = {"File|{menu} / A=2 B=F C=peer", "Run|{menu} / A=1 B=203 D=bar C=0",
                                             "Locked|{menu} / A=1 B=204 D=bar C=0"};
  // Lists what each mode adds after the menu bar's phrases. Two buttons with the same text both
  // stay, told apart by their ids 102 and 103. In "long" the button whose text does not fit is
  // left out and the other is kept.
  const struct {
    const char* mode;
    std::vector<std::string> toolbar;
  } kCases[] = {
      {"texts",
       {"{Click}|Open / A=7 B=101 C=peer", "{Click}|Save / A=7 B=102 C=peer", "{Click}|Save / A=7 B=103 C=peer"}},
      {"tooltips", {}},
      {"rebar", {}},
      {"long", {"{Click}|Ok / A=7 B=101 C=peer"}},
      // Read up to a bound, not 2^31 times.
      {"claims",
       {"{Click}|Open / A=7 B=101 C=peer", "{Click}|Save / A=7 B=102 C=peer", "{Click}|Save / A=7 B=103 C=peer"}},
      {"none", {}},
  };
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    MenuPeer peer(&programs, std::string("QxMenuPeer") + c.mode, c.mode);
    ASSERT_NE(peer.window, nullptr);
    // Made anew in each round, because the handles belong to this round's peer.
    QxHandleNames names;
    QxNameHandle(&names, peer.window, "peer");
    QxNameHandle(&names, GetMenu(peer.window), "bar");
    CQxMenuBarCommandData group(&executer, peer.window);
    std::vector<std::string> want = kMenuBar;
    want.insert(want.end(), c.toolbar.begin(), c.toolbar.end());
    EXPECT_EQ(QxDescribePhrases(group, names), want);
    PostMessageA(peer.window, WM_CLOSE, 0, 0);
  }
}

TEST(MenuBarCommandDataTest, AProgramThatDoesNotAnswerGivesNoCommands) {
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxInstalledPrograms programs("menubar", {"menu_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  MenuPeer peer(&programs, "QxMenuPeerHung", "texts");
  ASSERT_NE(peer.window, nullptr);
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  {
    // Answering, the peer gives its commands, slow under load as it may be; hung, it gets the usual budget.
    const QxAnswerBudget budget(kQxAnsweringPeerMs);
    // Shows first that this peer does give commands, so that the empty list further down can only
    // come from its hanging.
    const CQxMenuBarCommandData answered(&executer, peer.window);
    ASSERT_GT(answered.GetPhraseList().Length(), 0u);
    EXPECT_FALSE(answered.WasUnanswered());
  }
  {
    // A window without a menu bar has nothing to answer.
    const HWND plain = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    // An empty group has two meanings: nothing to read, as here, or no answer in time.
    // WasUnanswered tells them apart.
    EXPECT_FALSE(CQxMenuBarCommandData(&executer, plain).WasUnanswered());
    DestroyWindow(plain);
  }
  // The peer's title says when it hangs (a loaded peer can miss a short answer budget before it hangs).
  const auto hanging = [&] {
    char title[64] = {};
    GetWindowTextA(peer.window, title, sizeof(title));
    return std::string(title) == "QxMenuPeerHung hung";
  };
  PostMessageA(peer.window, WM_APP + 9, 0, 0);
  // The post returns at once, so the test waits for the title that the peer sets when it hangs.
  ASSERT_TRUE(QxPumpUntil(hanging, 10000)) << "the peer did not hang";
  const ULONGLONG start = GetTickCount64();
  const CQxMenuBarCommandData hung(&executer, peer.window);
  const ULONGLONG took = GetTickCount64() - start;
  // Checked after the read: if the peer had already recovered, the read might have met an
  // answering program and the results below would prove nothing.
  ASSERT_TRUE(hanging()) << "the peer answered again before the menu bar was read";
  EXPECT_EQ(hung.GetPhraseList().Length(), 0u);
  EXPECT_TRUE(hung.WasUnanswered());
  // A menu read of 200 ms at most; the toolbar is not asked.
  EXPECT_LT(took, 1000u);
  std::printf("menu bar of a program that does not answer: %llu ms\n", took);
  PostMessageA(peer.window, WM_CLOSE, 0, 0);
}

TEST(MenuBarCommandDataTest, ABarItemSpokenOutsideALoopReachesItsProgram) {
  // A menu that cannot be read in time is posted to as it stands: the peer must answer the grayed item's read.
  const QxAnswerBudget budget(kQxAnsweringPeerMs);
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxInstalledPrograms programs("menubar", {"menu_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  MenuPeer peer(&programs, "QxMenuPeerSpoken", "none");
  ASSERT_NE(peer.window, nullptr);
  // Plays the window of an earlier menu loop. It records what is posted to it, and must get
  // nothing.
  QxPostSink last_loop;
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  CQxMenuCommandExecuter::SetMenuWindow(last_loop.Window());
  CQxMenuCommandExecuter::SetInMenu(0);
  // The group has to be on the stack, where the executer finds it by title and takes its window as
  // the target.
  auto* bar = new CQxMenuBarCommandData(&executer, peer.window);
  ASSERT_EQ(stack.Push(bar), 1);
  QxKeyStrokeLog keys;
  const std::string menu = std::to_string(HandleToLong(GetMenu(peer.window)));
  // The grayed item goes first: had it been posted, it would stand between the two others.
  for (const long id : {203L, 204L, 203L}) {
    CQxCommandResult result =
        QxMakeCommandResult("A=1 B=" + std::to_string(id) + " C=0 D=" + menu, "", "MenuBarCommands");
    // The grayed 204 also returns 1: it counts as handled although nothing is posted for it.
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u) << id;
  }
  // The peer adds the id of each command to its title. One id makes 20 characters, so a longer
  // title means that a second command has come; the comparison below then tells whether it was 203
  // or the grayed 204.
  EXPECT_TRUE(QxPumpUntil([&] { return PeerTitle(peer.window).size() > std::string("QxMenuPeerSpoken 203").size(); },
                          3000));
  EXPECT_EQ(PeerTitle(peer.window), "QxMenuPeerSpoken 203 203") << "the grayed item was posted, or an item was lost";
  EXPECT_TRUE(last_loop.Take().empty());
  delete stack.Pop();
  CQxMenuCommandExecuter::SetMenuWindow(nullptr);
  PostMessageA(peer.window, WM_CLOSE, 0, 0);
}

}  // namespace
