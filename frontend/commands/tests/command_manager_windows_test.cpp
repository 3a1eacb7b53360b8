// The command manager following windows of the test's own: menus opened, left and re-entered, dialogs
// inside main windows, list views without explorer support, message boxes, the non-regular popups'
// phrase lists and the add-ins of the add-in folder.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/app/mv_common.h"
#include "frontend/commands/menu_popup_path.h"
#include "frontend/commands/other_program_message.h"
#include "frontend/commands/spoken_command_manager.h"
#include "frontend/commands/testing/command_manager_fixture.h"
#include "frontend/commands/window_data.h"
#include "protocols/recognizer_protocol.h"
#include "testing/installed_programs.h"
#include "testing/scratch_folder.h"

namespace {

using qx_scripted::CommandManagerFixture;

// A hidden top-level window of the test (class "STATIC"), destroyed at the end.
class OwnWindow {
 public:
  OwnWindow(const char* caption, DWORD style, HWND parent = nullptr, HMENU menu = nullptr,
            const char* class_name = "STATIC")
      : m_window(CreateWindowA(class_name, caption, style, 0, 0, 300, 200, parent, menu, nullptr, nullptr)) {}
  ~OwnWindow() {
    if (IsWindow(m_window)) DestroyWindow(m_window);
  }
  HWND get() const { return m_window; }

 private:
  HWND m_window;
};

class CommandManagerWindowsTest : public CommandManagerFixture {
 protected:
  // Pumps until every name was asked for in requests of id, at least as often as listed.
  bool Asked(unsigned long id, const std::vector<std::string>& names) {
    return PumpUntil([&] {
      std::vector<std::string> got = Groups(id);
      for (const std::string& name : names) {
        auto it = std::find(got.begin(), got.end(), name);
        if (it == got.end()) return false;
        got.erase(it);
      }
      return true;
    });
  }
  // No request of id for name arrives within a short while.
  bool NeverAsked(unsigned long id, const std::string& name) {
    PumpUntil([] { return false; }, 300);
    return !Has(Groups(id), name);
  }

  // A folder outside the temporary folder; it goes after the add-ins loaded from it are let go.
  std::optional<QxScratchFolder> m_beside_program;
};

TEST_F(CommandManagerWindowsTest, MenuGroupsFollowTheMenuLoop) {
  HMENU bar = CreateMenu(), file = CreatePopupMenu(), recent = CreatePopupMenu(), edit = CreatePopupMenu();
  AppendMenuA(recent, MF_STRING, 201, "&One");
  AppendMenuA(file, MF_STRING, 101, "&Save\tCtrl+S");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
  AppendMenuA(edit, MF_STRING, 111, "&Undo");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  AppendMenuA(bar, MF_STRING, 300, "&Help");
  OwnWindow main("Menu main", WS_OVERLAPPEDWINDOW, nullptr, bar);
  ASSERT_NE(main.get(), nullptr);
  {
    CQxSpokenCommandManager manager(app.get(), &this->bar, nullptr);
    manager.OnUserSetFocus(main.get(), 0);
    ASSERT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {"MenuBarCommands"}));
    // An accelerator's popup notification comes without a menu loop and builds nothing.
    manager.OnInitMenuPopup(reinterpret_cast<WPARAM>(edit), 0);
    EXPECT_TRUE(NeverAsked(QXRCG_ADD_GRAMMAR, "Menu-Edit"));
    EXPECT_EQ(manager.GetMenuGroupCount(), 1u);
    manager.OnUserEnterMenu(0, reinterpret_cast<LPARAM>(main.get()));
    manager.OnInitMenuPopup(reinterpret_cast<WPARAM>(file), 0);
    manager.OnInitMenuPopup(reinterpret_cast<WPARAM>(recent), 2);
    ASSERT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {"Menu-File", "Menu-Recent"}));
    EXPECT_EQ(manager.GetMenuGroupCount(), 3u);

    // Back onto the submenu's item: its group waits, still registered, and comes back when its menu is
    // selected again.
    command.Forget();
    manager.OnUserMenuSelect(MAKEWPARAM(2, MF_POPUP | MF_HILITE), reinterpret_cast<LPARAM>(file));
    ASSERT_NE(manager.GetPendingGroup(), nullptr);
    EXPECT_EQ(manager.GetPendingGroup()->GetName().str(), "Menu-Recent");
    EXPECT_EQ(manager.GetMenuGroupCount(), 2u);
    manager.OnUserMenuSelect(MAKEWPARAM(201, MF_HILITE), reinterpret_cast<LPARAM>(recent));
    EXPECT_EQ(manager.GetPendingGroup(), nullptr);
    EXPECT_EQ(manager.GetMenuGroupCount(), 3u);
    EXPECT_TRUE(NeverAsked(QXRCG_REMOVE_GRAMMAR, "Menu-Recent"));

    // A plain item of the bar with two popups open (one waiting): both go.
    manager.OnUserMenuSelect(MAKEWPARAM(2, MF_POPUP | MF_HILITE), reinterpret_cast<LPARAM>(file));
    manager.OnUserMenuSelect(MAKEWPARAM(300, MF_HILITE), reinterpret_cast<LPARAM>(bar));
    EXPECT_TRUE(Asked(QXRCG_REMOVE_GRAMMAR, {"Menu-Recent", "Menu-File"}));
    EXPECT_EQ(manager.GetPendingGroup(), nullptr);
    EXPECT_EQ(manager.GetMenuGroupCount(), 1u);

    // Leaving the loop keeps the bar's group.
    manager.OnInitMenuPopup(reinterpret_cast<WPARAM>(edit), 1);
    ASSERT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {"Menu-Edit"}));
    manager.OnExitMenu(0, 0);
    EXPECT_TRUE(Asked(QXRCG_REMOVE_GRAMMAR, {"Menu-Edit"}));
    EXPECT_EQ(manager.GetMenuGroupCount(), 1u);
    EXPECT_FALSE(Has(Groups(QXRCG_REMOVE_GRAMMAR), "MenuBarCommands"));
    command.Forget();
  }
  EXPECT_TRUE(Asked(QXRCG_REMOVE_GRAMMAR, {"MenuBarCommands"}));
}

TEST_F(CommandManagerWindowsTest, APopupGroupBelongsToTheWindowOfItsMenuLoop) {
  HMENU context = CreatePopupMenu();
  AppendMenuA(context, MF_STRING, SC_CLOSE, "&Close");
  OwnWindow main("Popup main", WS_OVERLAPPEDWINDOW);
  OwnWindow child("Popup child", WS_CHILD | WS_VISIBLE, main.get());
  ASSERT_NE(child.get(), nullptr);
  CQxSpokenCommandManager manager(app.get(), &this->bar, nullptr);
  manager.OnUserSetFocus(child.get(), 0);
  // The child's system menu: its items must reach the child, never the program's main window.
  manager.OnUserEnterMenu(1, reinterpret_cast<LPARAM>(child.get()));
  manager.OnInitMenuPopup(reinterpret_cast<WPARAM>(context), MAKELPARAM(0, 1));
  ASSERT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {"Menu-Context"}));
  ASSERT_NE(manager.GetTopMenuGroup(), nullptr);
  EXPECT_EQ(manager.GetTopMenuGroup()->GetWindow(), child.get());
  manager.OnExitMenu(0, 0);
  DestroyMenu(context);
}

TEST_F(CommandManagerWindowsTest, AFullMenuStackRegistersNoNewGroup) {
  // The bar opens the first of 16 nested popups, each opening the next by its own name.
  const char* kNames[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel",
                          "India", "Juliet", "Kilo", "Lima", "Mike", "November", "Oscar", "Papa"};
  std::vector<HMENU> popups;
  for (size_t i = 0; i < std::size(kNames); ++i) popups.push_back(CreatePopupMenu());
  HMENU bar = CreateMenu();
  for (size_t i = 0; i < popups.size(); ++i) {
    HMENU parent = i == 0 ? bar : popups[i - 1];
    AppendMenuA(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(popups[i]), (std::string("&") + kNames[i]).c_str());
  }
  AppendMenuA(popups.back(), MF_STRING, 1, "&Last");
  OwnWindow main("Deep menus", WS_OVERLAPPEDWINDOW, nullptr, bar);
  CQxSpokenCommandManager manager(app.get(), &this->bar, nullptr);
  manager.OnUserSetFocus(main.get(), 0);
  manager.OnUserEnterMenu(0, reinterpret_cast<LPARAM>(main.get()));
  for (HMENU popup : popups) manager.OnInitMenuPopup(reinterpret_cast<WPARAM>(popup), 0);
  // The bar and 15 popups fill the stack; the last popup's group is not registered.
  EXPECT_EQ(manager.GetMenuGroupCount(), 16u);
  EXPECT_EQ(manager.GetTopMenuGroup()->GetMenu(), popups[14]);
  ASSERT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {"Menu-Oscar"}));
  EXPECT_TRUE(NeverAsked(QXRCG_ADD_GRAMMAR, "Menu-Papa"));
}

TEST_F(CommandManagerWindowsTest, DialogInsideAMainWindowIsKeptWhileFocusStaysInIt) {
  OwnWindow main("Dialog main", WS_OVERLAPPEDWINDOW);
  OwnWindow dialog("", WS_CHILD | WS_VISIBLE, main.get(), nullptr, "#32770");
  ASSERT_NE(dialog.get(), nullptr);
  OwnWindow apply("&Apply", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, dialog.get(), reinterpret_cast<HMENU>(1001),
                  "BUTTON");
  OwnWindow keep("&Keep", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, dialog.get(), reinterpret_cast<HMENU>(1002),
                 "BUTTON");
  CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
  manager.OnUserSetFocus(apply.get(), 0);
  EXPECT_EQ(manager.GetTopLevelWindow(), main.get());
  ASSERT_NE(manager.GetDialogGroup(), nullptr);
  EXPECT_EQ(manager.GetDialogGroup()->GetDialogWindow(), dialog.get());
  ASSERT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {"Dialog Commands"}));
  const CQxDialogCommandData* group = manager.GetDialogGroup();
  command.Forget();
  manager.OnUserSetFocus(keep.get(), 0);
  EXPECT_EQ(manager.GetDialogGroup(), group);
  EXPECT_TRUE(NeverAsked(QXRCG_REMOVE_GRAMMAR, "Dialog Commands"));
  manager.OnUserDestroy(dialog.get());
  EXPECT_EQ(manager.GetDialogGroup(), nullptr);
  EXPECT_TRUE(Asked(QXRCG_REMOVE_GRAMMAR, {"Dialog Commands"}));
}

TEST_F(CommandManagerWindowsTest, ADialogBusyAtItsFirstFocusIsReadAtTheNext) {
  QxInstalledPrograms programs("busydialog", {"dialog_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  const HANDLE process =
      programs.Start("dialog_peer.exe", "busyonce QxBusyDialog \"" + programs.Path("peer.log").str() + "\"");
  const HWND dialog = process != nullptr ? QxInstalledPrograms::WindowOf(process, "QxBusyDialog") : nullptr;
  ASSERT_NE(dialog, nullptr);
  DWORD_PTR answer = 0;
  ASSERT_NE(SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer), 0u) << "the dialog does not answer";
  const HWND control = FindWindowExA(dialog, nullptr, "BUTTON", nullptr);
  ASSERT_NE(control, nullptr);
  CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
  manager.OnUserSetFocus(control, 0);
  EXPECT_TRUE(NeverAsked(QXRCG_ADD_GRAMMAR, "Dialog Commands")) << "the busy dialog gave commands";
  // Done being busy: the next focus inside the dialog reads it.
  ASSERT_NE(SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer), 0u);
  manager.OnUserSetFocus(control, 0);
  EXPECT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {"Dialog Commands"}));
  ASSERT_NE(manager.GetDialogGroup(), nullptr);
  EXPECT_TRUE(manager.GetDialogGroup()->HasPhrases());
  PostMessageA(dialog, WM_CLOSE, 0, 0);
}

TEST_F(CommandManagerWindowsTest, WithoutExplorerSupportViewsAreNeverRegistered) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  OwnWindow list("", WS_POPUP | LVS_REPORT, nullptr, nullptr, WC_LISTVIEWA);
  OwnWindow tree("", WS_POPUP, nullptr, nullptr, WC_TREEVIEWA);
  ASSERT_NE(list.get(), nullptr);
  ASSERT_NE(tree.get(), nullptr);
  CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
  for (HWND view : {list.get(), tree.get()}) {
    command.Forget();
    manager.OnUserSetFocus(view, 0);
    EXPECT_TRUE(NeverAsked(QXRCG_ADD_GRAMMAR, "SysListView"));
    EXPECT_FALSE(Has(Groups(QXRCG_ADD_GRAMMAR), "TreeControl"));
  }
}

TEST_F(CommandManagerWindowsTest, NonRegularPopupsGoOnFocusChangeAndAtTheEnd) {
  qx_scripted::WriteFile(m_scratch.Path("menus.ini"), "[Edit Menu]\r\na=&Copy\r\n");
  CQxFileName program;
  OwnWindow popup("Edit Menu", WS_POPUP);
  ASSERT_TRUE(CQxWindowData::GetWindowProgramFile(popup.get(), &program));
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), classes, own;
  ASSERT_TRUE(root.OpenSubKey("Unknown-Menu Classes", classes, 1));
  ASSERT_TRUE(classes.OpenSubKey(MvCommon::ProgramSubKeyName(program), own, 1));
  ASSERT_TRUE(own.SetValue("Menus", m_scratch.Path("menus.ini")));
  const std::string title = CQxNonRegularMenuCommandData::PopupTitle(popup.get()).str();
  OwnWindow other("Other", WS_POPUP);
  {
    CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
    manager.OnUserMSOMenuPopup(reinterpret_cast<WPARAM>(popup.get()), 1);
    ASSERT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {title}));
    manager.OnUserSetFocus(other.get(), 0);
    EXPECT_TRUE(Asked(QXRCG_REMOVE_GRAMMAR, {title}));
    // A popup that closes (flag 0) gets no group.
    command.Forget();
    manager.OnUserMSOMenuPopup(reinterpret_cast<WPARAM>(popup.get()), 0);
    EXPECT_TRUE(NeverAsked(QXRCG_ADD_GRAMMAR, title));
    manager.OnUserMSOMenuPopup(reinterpret_cast<WPARAM>(popup.get()), 1);
    ASSERT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {title}));
  }
  EXPECT_TRUE(Asked(QXRCG_REMOVE_GRAMMAR, {title}));
}

TEST_F(CommandManagerWindowsTest, AProgramWithANonRegularMenuBarGetsItsPhrasesInstead) {
  qx_scripted::WriteFile(m_scratch.Path("bar.ini"), "[Menu Bar]\r\nf=&File\r\n");
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, 1, "&Go");
  OwnWindow main("Odd bar", WS_OVERLAPPEDWINDOW, nullptr, menu);
  CQxFileName program;
  ASSERT_TRUE(CQxWindowData::GetWindowProgramFile(main.get(), &program));
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), classes, own;
  ASSERT_TRUE(root.OpenSubKey("Unknown-Menu Classes", classes, 1));
  ASSERT_TRUE(classes.OpenSubKey(MvCommon::ProgramSubKeyName(program), own, 1));
  ASSERT_TRUE(own.SetValue("MenuBar", m_scratch.Path("bar.ini")));
  CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
  manager.OnUserSetFocus(main.get(), 0);
  EXPECT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {CQxNonRegularMenuCommandData::kBarTitle}));
  EXPECT_FALSE(Has(Groups(QXRCG_ADD_GRAMMAR), "MenuBarCommands"));
  EXPECT_EQ(manager.GetMenuGroupCount(), 0u);
  own.DeleteValue("MenuBar");
}

TEST_F(CommandManagerWindowsTest, MessageBoxesAreSpokenUnlessTheUserStopsIt) {
  std::vector<std::string> said;
  unsigned long stopped = 0;
  CQxSpokenCommandManager::Options options;
  options.speak = [&](const CQxString& text) { said.push_back(text.str()); };
  options.speaking_stopped = [&] { return stopped; };
  CQxSpokenCommandManager manager(app.get(), &bar, nullptr, options);
  // The box's thread is the test's own: on a loaded machine it answers a read later than a program's
  // budget allows, and a button that does not answer is left out of the prompt.
  struct Budget {
    unsigned before = QxSetOtherProgramAnswerMs(10000);
    ~Budget() { QxSetOtherProgramAnswerMs(before); }
  } budget;
  const struct {
    unsigned long stopped;
    std::vector<std::string> said;
  } kCases[] = {
      {0, {"Save the changes?", "Please select &Yes, &No or Cancel"}},
      {1, {"Save the changes?"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stopped);
    said.clear();
    stopped = c.stopped;
    HWND box = nullptr;
    std::thread shown([] { MessageBoxA(nullptr, "Save the changes?", "Manager box", MB_YESNOCANCEL); });
    // Shown once its controls are made and filled.
    PumpUntil([&] { return (box = FindWindowA("#32770", "Manager box")) != nullptr && IsWindowVisible(box); });
    ASSERT_NE(box, nullptr);
    manager.SayIfMessageBox(box);
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    shown.join();
    EXPECT_EQ(said, c.said);
  }
}

TEST_F(CommandManagerWindowsTest, AddInsOfTheFolderAreLoadedAndToldOfFocusChanges) {
  // Add-ins are never taken from a temporary folder: theirs lies beside the program.
  m_beside_program.emplace("add", QxGetProgramFolder());
  const CQxString& folder = m_beside_program->Folder();
  ASSERT_FALSE(folder.IsEmpty());
  const CQxString upper = InstallAddIn(folder, "A.DLL"), lower = InstallAddIn(folder, "b.dll");
  ASSERT_FALSE(upper.IsEmpty());
  ASSERT_FALSE(lower.IsEmpty());
  ASSERT_TRUE(CopyFileA(upper.GetText(), (folder + CQxString("c.dllx")).GetText(), FALSE));
  ASSERT_TRUE(MvCommon::SetAddInDirectory(folder));
  OwnWindow window("Focused", WS_POPUP);
  {
    CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
    EXPECT_EQ(manager.GetAddIns().size(), 2u);
    manager.OnUserSetFocus(window.get(), 0);
    for (const CQxString& path : {upper, lower}) {
      SCOPED_TRACE(path.str());
      EXPECT_EQ(Events(path), (std::vector<std::string>{"loaded", "outlet", "focus Static Focused"}));
    }
  }
  for (const CQxString& path : {upper, lower}) EXPECT_EQ(Events(path).back(), "unloaded");
}

// Only the add-ins take the focused window's text: without them its program is not asked, since a busy
// program would hold up every focus change for its answer.
TEST_F(CommandManagerWindowsTest, WithoutAddInsTheFocusedWindowIsNotAskedForItsText) {
  OwnWindow window("Asked", WS_POPUP);
  static bool asked_for_text;
  asked_for_text = false;
  static WNDPROC original;
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      window.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT message, WPARAM wp, LPARAM lp) {
        if (message == WM_GETTEXT) asked_for_text = true;
        return CallWindowProcA(original, w, message, wp, lp);
      })));
  CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
  ASSERT_TRUE(manager.GetAddIns().empty());
  manager.OnUserSetFocus(window.get(), 0);
  EXPECT_FALSE(asked_for_text);
}

// While command listening runs, the recognizer takes group changes only while stopped: every change of
// one focus change goes in one stop-change-start cycle.
TEST_F(CommandManagerWindowsTest, OneFocusChangeIsOneListeningCycle) {
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, 1, "&Go");
  OwnWindow main("Cycle main", WS_OVERLAPPEDWINDOW, nullptr, menu);
  OwnWindow dialog("", WS_CHILD | WS_VISIBLE, main.get(), nullptr, "#32770");
  OwnWindow apply("&Apply", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, dialog.get(), reinterpret_cast<HMENU>(1001),
                  "BUTTON");
  // The stops and starts the command recognizer received, in order ("stop", "start").
  const auto cycles = [&] {
    std::vector<std::string> seen;
    for (const qx_scripted::Request& r : command.Received())
      if (r.id == QXRCG_STOP || r.id == QXRCG_START) seen.push_back(r.id == QXRCG_STOP ? "stop" : "start");
    return seen;
  };
  // Listening again after every change asked before, with no stop of a further cycle on its way: a query
  // of the recognizer is answered only after it received everything sent before it.
  const auto settled = [&] {
    if (!PumpUntil([&] {
          const std::vector<std::string> seen = cycles();
          return app->GetState() == QXRA_COMMAND_LISTENING && !seen.empty() && seen.back() == "start";
        }))
      return false;
    CQxGrammarStringList sentences;
    app->WhatCanISay(sentences, "SleepingCommands", 1);
    return app->GetState() == QXRA_COMMAND_LISTENING && cycles().back() == "start";
  };
  CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
  ASSERT_EQ(app->SetAlwaysInCommandMode(1, 0), 1u);
  ASSERT_TRUE(PumpUntil([&] { return Has(command.Activations(), "SleepingCommands:0"); }));
  ASSERT_TRUE(settled()) << "the start-up's cycles did not end";
  command.Forget();
  manager.OnUserSetFocus(apply.get(), 0);
  ASSERT_TRUE(Asked(QXRCG_ADD_GRAMMAR, {"MenuBarCommands", "Dialog Commands"}));
  ASSERT_TRUE(settled());
  EXPECT_EQ(cycles(), (std::vector<std::string>{"stop", "start"}));
}

TEST(MenuPopupPathTest, AddsAfterTheMenuThatHoldsThePopupUpToItsCapacity) {
  // Fake menus: menu n opens n + 1 (a separator and a disabled item before it); 1000 + n is a sibling.
  const auto menu = [](UINT_PTR n) { return reinterpret_cast<HMENU>(n); };
  const CQxMenuPopupPath::ReadItems read = [&](HMENU m, std::vector<QxMenuItem>* items) {
    const UINT_PTR n = reinterpret_cast<UINT_PTR>(m);
    QxMenuItem separator, disabled, next, sibling;
    separator.type = MFT_SEPARATOR;
    disabled.state = MFS_GRAYED;
    next.submenu = menu(n + 1);
    sibling.submenu = menu(1000 + n);
    *items = {separator, disabled, next, sibling};
    return true;
  };
  CQxMenuPopupPath path;
  EXPECT_TRUE(path.Add(menu(1), read));
  EXPECT_TRUE(path.Add(menu(2), read));
  EXPECT_TRUE(path.Add(menu(3), read));
  // A sibling of 2's submenu replaces 3.
  EXPECT_TRUE(path.Add(menu(1002), read));
  EXPECT_EQ(path.GetLength(), 3u);
  EXPECT_EQ(path.GetAt(2), menu(1002));
  std::vector<long> positions;
  ASSERT_TRUE(path.GetPositions(read, &positions));
  EXPECT_EQ(positions, (std::vector<long>{0, 1}));
  // A popup no menu on the path opens is not added.
  EXPECT_FALSE(path.Add(menu(5000), read));
  EXPECT_EQ(path.GetLength(), 3u);

  path.Clear();
  for (UINT_PTR n = 1; n <= CQxMenuPopupPath::kCapacity; ++n) ASSERT_TRUE(path.Add(menu(n), read)) << n;
  EXPECT_FALSE(path.Add(menu(CQxMenuPopupPath::kCapacity + 1), read));
  EXPECT_EQ(path.GetLength(), CQxMenuPopupPath::kCapacity);
}

}  // namespace
