// The popup groups: the names of plain popups (parent item texts, context menus), and the owner-drawn
// Start menu of the fake task bar read inside it, named from the start-menu model's names.
#include "frontend/commands/groups/owner_draw_sub_menu_command_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frontend/app/testing/fake_task_bar.h"
#include "frontend/commands/groups/sub_menu_command_data.h"
#include "frontend/commands/groups/testing/menu_test_support.h"
#include "frontend/commands/menu_reader.h"
#include "frontend/commands/testing/answer_budget.h"
#include "platform/focustap/testing/notepad_program.h"
#include "testing/installed_programs.h"
#include "testing/scratch_folder.h"

namespace {

// Keeps the order of the texts. The owner-drawn groups pair names with menu items by position, so
// the index of a text in this list decides which item it names.
CQxChunkValueList<CQxString> Names(const std::vector<const char*>& texts) {
  CQxChunkValueList<CQxString> names;
  for (const char* text : texts) names.Append(CQxString(text));
  return names;
}

// FindName looks the popup up among the parent's items and takes that item's text without its last
// '&'. "F&il&e" therefore becomes "F&ile", with the first '&' still there.
TEST(SubMenuCommandDataTest, APopupIsNamedByTheItemThatOpensIt) {
  const HMENU parent = CreateMenu();
  const struct {
    const char* text;
    const char* name;
  } kItems[] = {{"&File", "File"}, {"F&il&e", "F&ile"}, {"Plain", "Plain"}, {"", ""}};
  std::vector<HMENU> popups;
  for (const auto& item : kItems) {
    // Each popup holds one item, so a group built on it has exactly one phrase. Appending it with
    // MF_POPUP hands it to the parent menu, which destroys it later.
    popups.push_back(CreatePopupMenu());
    AppendMenuA(popups.back(), MF_STRING, 1, "&Open");
    AppendMenuA(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(popups.back()), item.text);
  }
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  for (size_t i = 0; i < popups.size(); ++i) {
    SCOPED_TRACE(kItems[i].text);
    // A name filled in beforehand shows that FindName writes its result even for an empty text:
    // the fourth item must give "" and not "poison".
    CQxString name = "poison";
    EXPECT_EQ(CQxSubMenuCommandData::FindName(nullptr, popups[i], parent, &name), 1);
    EXPECT_EQ(name, kItems[i].name) << "only the last '&' goes";
  }
  const HMENU context = CreatePopupMenu();
  AppendMenuA(context, MF_STRING, 1, "&Copy");
  const struct {
    const char* name;
    HMENU popup, parent;
  } kContexts[] = {
      {"no parent", context, nullptr}, {"not the parent's", context, parent}, {"no popup", nullptr, parent}};
  // A popup that cannot be found under the given parent counts as a context menu. That covers a
  // null parent, a parent that does not hold the popup, and a null popup.
  for (const auto& c : kContexts) {
    SCOPED_TRACE(c.name);
    CQxString name = "poison";
    CQxSubMenuCommandData::FindName(nullptr, c.popup, c.parent, &name);
    EXPECT_EQ(name, "Context");
  }
  // The group puts "Menu-" before the name that FindName gives, so the popup opened by "&File"
  // becomes "Menu-File".
  CQxSubMenuCommandData file(&executer, nullptr, popups[0], 0, parent);
  EXPECT_EQ(file.GetName(), "Menu-File");
  EXPECT_EQ(QxDescribePhrases(file).size(), 1u);
  CQxSubMenuCommandData floating(&executer, nullptr, context, 0, nullptr);
  EXPECT_EQ(floating.GetName(), "Menu-Context");
  EXPECT_EQ(floating.GetPhraseList().GetPhraseListName(), "Menu-Context");
  // The context menu was never attached to another menu and needs a destroy of its own. Destroying
  // the parent also destroys the four popups appended to it.
  DestroyMenu(context);
  DestroyMenu(parent);
}

// The group reads the popup in its constructor and keeps the owner window only when that read
// worked. A null window is thus the sign of a failed read.
TEST(SubMenuCommandDataTest, OnlyAPopupThatWasReadGetsItsWindow) {
  const HWND owner = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  const struct {
    const char* name;
    bool vanished;
  } kCases[] = {{"read", false}, {"vanished before the read", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 1, "&Open");
    // Destroyed before the group is constructed, so the group gets a handle that no longer names a
    // menu. It must end up with no phrases and no window.
    if (c.vanished) DestroyMenu(popup);
    const CQxSubMenuCommandData group(&executer, owner, popup, 0, nullptr);
    // A group without a window was not built: its popup is read again while it is open.
    EXPECT_EQ(group.GetWindow(), c.vanished ? nullptr : owner);
    EXPECT_EQ(group.GetPhraseList().Length(), c.vanished ? 0u : 1u);
    // In the other case the handle is already gone, and only a popup that is still alive is
    // destroyed here.
    if (!c.vanished) DestroyMenu(popup);
  }
  DestroyWindow(owner);
}

// The fake task bar with its Start menu, read through the hook library.
class StartMenuTest : public ::testing::Test {
 protected:
  // When an assertion fails here, the test body is skipped but TearDown still runs, so the handles
  // start as null and are checked there.
  void SetUp() override {
    ASSERT_TRUE(hook.IsInstalled());
    ASSERT_TRUE(programs.IsReady()) << programs.Error();
    const std::string log = scratch.Path("taskbar.log").GetText();
    const HANDLE process = programs.Start("qxfaketaskbar.exe", "\"" + log + "\"");
    ASSERT_NE(process, nullptr);
    // The class name alone could match the task bar of another process. The wait ends only when
    // the window's process id is that of the program just started.
    ASSERT_TRUE(QxPumpUntil([&] {
      DWORD id = 0;
      tray = FindWindowExA(nullptr, nullptr, "Shell_TrayWnd", nullptr);
      return tray != nullptr && GetWindowThreadProcessId(tray, &id) && id == GetProcessId(process);
    }, 10000));
    // The menu belongs to the fake task bar's process. Its handle comes back as the message result
    // and can be used from this process too.
    start = reinterpret_cast<HMENU>(SendMessageA(tray, kQxFakeStartMenu, 0, 0));
    ASSERT_NE(start, nullptr);
    std::vector<QxMenuItem> items;
    // The first reads can fail while the task bar is still starting, so the read is repeated until
    // it succeeds.
    ASSERT_TRUE(QxPumpUntil([&] { return QxReadMenuItems(tray, start, &items); }));
    // Positions 0 to 2 can be spoken, 3 is the separator, 4 is disabled, and 5 to 7 can be spoken.
    // That leaves six speakable items, with indexes 0 to 5.
    ASSERT_EQ(items.size(), 8u);
    programs_menu = items[0].submenu;
    documents_menu = items[1].submenu;
    favorites_menu = items[7].submenu;
    // This read replaces the Start menu's items in the vector, so the three submenu handles had to
    // be taken from it before.
    ASSERT_TRUE(QxReadMenuItems(tray, programs_menu, &items));
    accessories_menu = items[0].submenu;
    // Handle values differ from run to run. The names given here stand for them in the described
    // phrases, which makes the expected texts fixed.
    QxNameHandle(&handles, tray, "tray");
    QxNameHandle(&handles, start, "start");
    QxNameHandle(&handles, programs_menu, "programs");
  }
  void TearDown() override {
    // Posted and not sent, so the teardown does not wait for the task bar to close. The window is
    // null when it never came or when a test has closed it already.
    if (tray != nullptr) PostMessageA(tray, WM_CLOSE, 0, 0);
  }

  // The fake task bar must answer each read, slow under load as it may be.
  const QxAnswerBudget budget{kQxAnsweringPeerMs};
  QxInstalledHook hook;
  QxInstalledPrograms programs{"startmenu", {"qxfaketaskbar.exe"}};
  QxScratchFolder scratch{"startmenu"};
  // The executer keeps a pointer to this stack, so the stack is declared first and outlives it.
  CQxMenuStack stack{16};
  CQxMenuCommandExecuter executer{&stack};
  HWND tray = nullptr;
  HMENU start = nullptr, programs_menu = nullptr, documents_menu = nullptr, favorites_menu = nullptr,
        accessories_menu = nullptr;
  QxHandleNames handles;
};

// B counts the speakable items only, and the name at that index supplies the words. A follows the
// real item: 8 for one that opens a popup, 9 for one that does not. With "Settings" in the list,
// "Shut Down" therefore lands on index 5 and gets A=8, and "Favorites" finds no item left.
TEST_F(StartMenuTest, NamesFollowTheSpeakableItems) {
  const struct {
    const char* name;
    std::vector<const char*> names;
    std::vector<std::string> phrases;
  } kCases[] = {
      {"one name a speakable item",
       {"Programs", "Documents", "Help", "Run", "Shut Down", "Favorites"},
       {"Programs|{menu} / A=8 B=0 D=start C=tray", "Documents|{menu} / A=8 B=1 D=start C=tray",
        "Help|{menu} / A=9 B=2 D=start C=tray", "Run|{menu} / A=9 B=3 D=start C=tray",
        "Shut|Down|{menu} / A=9 B=4 D=start C=tray", "Favorites|{menu} / A=8 B=5 D=start C=tray"}},
      {"the disabled item shifts the names after it; the last gets no command",
       {"Programs", "Documents", "Help", "Settings", "Run", "Shut Down", "Favorites"},
       {"Programs|{menu} / A=8 B=0 D=start C=tray", "Documents|{menu} / A=8 B=1 D=start C=tray",
        "Help|{menu} / A=9 B=2 D=start C=tray", "Settings|{menu} / A=9 B=3 D=start C=tray",
        "Run|{menu} / A=9 B=4 D=start C=tray", "Shut|Down|{menu} / A=8 B=5 D=start C=tray"}},
      {"fewer names than items", {"Programs"}, {"Programs|{menu} / A=8 B=0 D=start C=tray"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxOwnerDrawSubMenuCommandData group(&executer, tray, start, Names(c.names), nullptr);
    EXPECT_EQ(group.GetName(), "Menu-Start");
    EXPECT_EQ(group.GetSystemMenu(), 0);
    // The phrase count is checked along with the texts. A single name for six speakable items
    // gives one phrase, not six.
    EXPECT_EQ(QxDescribePhrases(group, handles), c.phrases);
  }
}

// An item's own text wins, then the parent group's name at the item's index. "Submenu" is the
// result when the item is found but has no name, and "Start" when there is no parent group or it
// does not hold the popup.
TEST_F(StartMenuTest, APopupIsNamedFromItsParentGroup) {
  // Three names for six speakable items. Favorites has index 5, past their end, and is still named
  // because the item carries a text of its own.
  CQxOwnerDrawSubMenuCommandData top(&executer, tray, start, Names({"Programs", "Documents", "Run"}), nullptr);
  CQxOwnerDrawSubMenuCommandData programs_group(&executer, tray, programs_menu, Names({"Accessories"}), &top);
  // Reads the same popup as programs_group but holds no list of names, so it cannot name the
  // nested popup and the result is "Submenu".
  CQxSubMenuCommandData plain(&executer, tray, programs_menu, 0, start);
  CQxOwnerDrawSubMenuCommandData short_names(&executer, tray, start, Names({"Programs"}), nullptr);
  const struct {
    const char* name;
    HMENU popup;
    CQxMenuCommandData* parent;
    const char* want;
  } kCases[] = {
      {"no parent group", programs_menu, nullptr, "Start"},
      {"the parent's name at the item's index", programs_menu, &top, "Programs"},
      {"the second item", documents_menu, &top, "Documents"},
      {"nested", accessories_menu, &programs_group, "Accessories"},
      {"an item with a text", favorites_menu, &top, "Favorites"},
      {"not the parent's popup", accessories_menu, &top, "Start"},
      {"a plain parent group has no names", accessories_menu, &plain, "Submenu"},
      {"past the parent's names", documents_menu, &short_names, "Submenu"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxString name = "poison";
    EXPECT_EQ(CQxOwnerDrawSubMenuCommandData::FindName(tray, c.popup, c.parent, &name), 1);
    EXPECT_EQ(name, c.want);
  }
  // The constructor names the group by the same search. Programs is item 0 of its parent group,
  // whose first name is "Programs".
  EXPECT_EQ(programs_group.GetName(), "Menu-Programs");
}

// An arrow stop is a position less the separators before it, and the disabled item counts as a
// stop. Position 5 is stop 4 and position 7 is stop 6, while -1 stands for no highlight.
TEST_F(StartMenuTest, TheHighlightIsReadInsideTheTaskBar) {
  // The separator at 3 takes no stop.
  const struct {
    WPARAM menu;
    LPARAM position;
    long want;
  } kCases[] = {{0, -1, -1}, {0, 0, 0}, {0, 2, 2}, {0, 5, 4}, {0, 7, 6}, {1, 2, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.menu) + " " + std::to_string(c.position));
    // Sent and not posted, so the task bar has set the highlight before the next line reads it.
    SendMessageA(tray, kQxFakeHighlight, c.menu, c.position);
    const HMENU menu = c.menu == 0 ? start : programs_menu;
    EXPECT_EQ(CQxMenuCommandExecuter::GetArrowStops(tray, menu, 0).highlighted, c.want);
  }
}

// The open Start menu: its window answers the menu's handle, and a spoken item is reached by arrows and
// chosen by Enter inside the task bar's menu loop, also past the disabled item that the arrows stop on and
// the index does not count.
TEST_F(StartMenuTest, ASpokenItemOfTheOpenStartMenuIsChosen) {
  const struct {
    const char* name;
    unsigned long phrase;
    const char* want;
  } kCases[] = {
      {"the item before the disabled one", 2, "start menu command=302"},
      {"the item after the disabled one", 3, "start menu command=304"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Posted because the task bar runs a menu loop while the menu is open, and a sent message
    // could keep this test waiting until the menu closes.
    PostMessageA(tray, kQxFakeOpenStartMenu, 0, 0);
    HWND popup_window = nullptr;
    ASSERT_TRUE(QxPumpUntil([&] {
      // "#32768" is the system's window class for popup menus in all processes. The handle check
      // below makes sure that this popup is the Start menu.
      popup_window = FindWindowExA(nullptr, nullptr, "#32768", nullptr);
      return popup_window != nullptr && IsWindowVisible(popup_window);
    })) << "the Start menu did not open";
    EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageA(popup_window, MN_GETHMENU, 0, 0)), start);
    // Nothing is highlighted in the freshly opened menu, so the arrows have to start before the
    // first stop.
    EXPECT_EQ(CQxMenuCommandExecuter::GetArrowStops(tray, start, 0).highlighted, -1);
    // Only the position of a name counts here. The fourth one, "Shut Down", belongs to speakable
    // index 3, which is position 5 and arrow stop 4. Moving by the index alone would end on the
    // disabled item at stop 3.
    CQxOwnerDrawSubMenuCommandData group(&executer, tray, start, Names({"Programs", "Documents", "Help", "Shut Down"}),
                                         nullptr);
    const CQxPhraseList& phrases = group.GetPhraseList();
    ASSERT_EQ(phrases.Length(), 4u);
    // The spoken words are the same in both cases. The annotations of the phrase alone decide
    // which item is chosen.
    CQxCommandResult result("Menu-Start", "Help", phrases[c.phrase].GetAnnotations());
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    std::string log;
    // The task bar writes the log from its own process, so the file is opened and read afresh on
    // each try. The two cases wait for different commands, so a line left by the first cannot
    // satisfy the second.
    EXPECT_TRUE(QxPumpUntil([&] {
      std::ifstream in(scratch.Path("taskbar.log").GetText());
      log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      return log.find(c.want) != std::string::npos;
    })) << log;
    // The next case looks for a visible popup right after it asks for one. It would find this one
    // if the menu were still open.
    ASSERT_TRUE(QxPumpUntil([&] {
      const HWND open = FindWindowExA(nullptr, nullptr, "#32768", nullptr);
      return open == nullptr || !IsWindowVisible(open);
    })) << "the Start menu did not close";
  }
}

TEST_F(StartMenuTest, AGroupOfAVanishedPopupHasNoCommands) {
  // A copy of the handle, for use after the window is gone.
  const HWND owner = tray;
  SendMessageA(owner, WM_CLOSE, 0, 0);
  ASSERT_TRUE(QxPumpUntil([&] { return !IsWindow(owner); }));
  // The window no longer exists and the items cannot be read. The name needs no read, as a group
  // without a parent group is called "Start".
  CQxOwnerDrawSubMenuCommandData group(&executer, owner, start, Names({"Programs"}), nullptr);
  EXPECT_EQ(group.GetPhraseList().Length(), 0u);
  EXPECT_EQ(group.GetName(), "Menu-Start");
  // The window is closed already, so TearDown must not post to its old handle.
  tray = nullptr;
}

}  // namespace
