// The menu groups' common parts: the stack of open menu groups, the commands built from a menu of the
// test's own, and the executer's key strokes and posts (keys caught, posts received by a window of the
// test).
#include "frontend/commands/groups/menu_command_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/groups/testing/menu_test_support.h"
#include "frontend/commands/menu_reader.h"
#include "frontend/commands/testing/key_stroke_log.h"

namespace {

// A group over menu, titled title, built for window.
class TestMenuGroup : public CQxMenuCommandData {
 public:
  // Without a window the group has none until BuildMenuCommands gives it the owner. A system_menu
  // of 1 ends up as C=1 in the phrases of its items.
  TestMenuGroup(CQxMenuCommandExecuter* executer, HMENU menu, const char* title, HWND window = nullptr,
                int system_menu = 0)
      : CQxMenuCommandData(menu, system_menu, executer) {
    SetName(title);
    if (window != nullptr) SetWindow(window);
  }
};

// Made-up handles: the stack only compares them, so no real menu is needed. The cast by way of
// INT_PTR widens the number to pointer size first.
HMENU Key(int n) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(0x1000 + n)); }

TEST(MenuStackTest, HoldsSixteenGroupsAndFindsThemByMenuAndTitle) {
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  // The vector owns the groups and the stack holds plain pointers to them, so popping a group does
  // not delete it.
  std::vector<std::unique_ptr<TestMenuGroup>> groups;
  // Even numbers get one title and odd numbers the other, so each title occurs many times on the
  // stack and the searches have to choose among them.
  for (int i = 0; i < 17; ++i)
    groups.push_back(std::make_unique<TestMenuGroup>(&executer, Key(i), i % 2 == 0 ? "Menu-Even" : "Menu-Odd"));
  // An empty stack answers with null or -1, with no error.
  EXPECT_EQ(stack.Top(), nullptr);
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.GetDistanceFromTop("Menu-Even"), -1);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(stack.Push(groups[i].get()), 1) << i;
  // A full stack returns 0 and stays as it was: group 15 remains on top and the new menu is not
  // found.
  EXPECT_EQ(stack.Push(groups[16].get()), 0) << "a seventeenth group was taken";
  EXPECT_EQ(stack.GetCount(), 16u);
  EXPECT_EQ(stack.Top(), groups[15].get());
  EXPECT_EQ(stack.ContainsMenu(Key(16)), 0);

  // With group 15 on top, the lowest "Menu-Even" is group 0, at distance 15 - 0 = 15, and the
  // lowest "Menu-Odd" is group 1, at 15 - 1 = 14. Counting from the nearest would give 1 and 0.
  const struct {
    const char* title;
    long distance;
  } kTitles[] = {{"Menu-Even", 15}, {"Menu-Odd", 14}, {"Menu-None", -1}};
  for (const auto& c : kTitles) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(stack.GetDistanceFromTop(c.title), c.distance) << "the lowest group with the title counts";
  }
  EXPECT_EQ(stack.Find(Key(7)), groups[7].get());
  EXPECT_EQ(stack.ContainsMenu(Key(7)), 1);
  // The search by title follows the same rule as the distance: the lowest match wins, group 1 and
  // not group 15.
  EXPECT_EQ(stack.FindByTitle("Menu-Odd"), groups[1].get());

  EXPECT_EQ(stack.Pop(), groups[15].get());
  EXPECT_EQ(stack.ContainsMenu(Key(15)), 0);
  // The pop has freed a place, so the group refused before is now taken.
  EXPECT_EQ(stack.Push(groups[16].get()), 1);
  EXPECT_EQ(stack.Top(), groups[16].get());
  while (stack.Pop() != nullptr) {
  }
  EXPECT_EQ(stack.GetCount(), 0u);
}

// A menu of the test: "&File" (popup "&Save\tCtrl+S", a separator, "Save &As...", an owner-drawn item,
// a radio-check item, the grayed "&Print"), then the items "&Run" and "Right" (right-justified).
struct OwnMenu {
  // The two menus are created by the member initializers below, which run before this body.
  OwnMenu() {
    AppendMenuA(file, MF_STRING, 201, "&Save\tCtrl+S");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, 202, "Save &As...");
    AppendMenuA(file, MF_OWNERDRAW, 203, nullptr);
    MENUITEMINFOA radio = {};
    radio.cbSize = sizeof(radio);
    radio.fMask = MIIM_TYPE | MIIM_ID;
    radio.fType = MFT_STRING | MFT_RADIOCHECK;
    radio.wID = 204;
    radio.dwTypeData = const_cast<char*>("&Radio");
    // TRUE makes the 4 a position: right after the four items already added at 0 to 3.
    InsertMenuItemA(file, 4, TRUE, &radio);
    AppendMenuA(file, MF_STRING | MF_GRAYED, 205, "&Print");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_STRING, 206, "&Run");
    AppendMenuA(bar, MF_STRING | MF_RIGHTJUSTIFY, 207, "Right");
  }
  // Destroying the bar destroys the popup attached to it as well; destroying file separately would
  // free it twice.
  ~OwnMenu() { DestroyMenu(bar); }
  HMENU file = CreatePopupMenu();
  HMENU bar = CreateMenu();
};

TEST(MenuCommandDataTest, PlainTextItemsBecomeCommands) {
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  OwnMenu menu;
  QxPostSink owner;
  QxHandleNames names;
  QxNameHandle(&names, menu.file, "file");
  QxNameHandle(&names, menu.bar, "bar");
  QxNameHandle(&names, owner.Window(), "owner");

  TestMenuGroup popup(&executer, menu.file, "Menu-File");
  // The build returns 1 on success and also sets the group's window to the owner, as the next line
  // checks.
  ASSERT_EQ(popup.BuildMenuCommands(menu.file, owner.Window()), 1);
  EXPECT_EQ(popup.GetWindow(), owner.Window());
  // The texts lose what is not spoken: "&Save\tCtrl+S" becomes "Save", without the ampersand, the
  // tab and the shortcut, and "Save &As..." becomes two words without the dots.
  EXPECT_EQ(QxDescribePhrases(popup, names), (std::vector<std::string>{
                                                 "Save|{menu} / A=1 B=201 D=file C=0",
                                                 "Save|As|{menu} / A=1 B=202 D=file C=0",
                                                 "Print|{menu} / A=1 B=205 D=file C=0",
                                             }))
      << "separators, owner-drawn and radio-check items are no commands; a grayed item is one";
  EXPECT_EQ(popup.GetPhraseList().GetPhraseListName(), "Menu-File");

  TestMenuGroup system(&executer, menu.file, "Menu-System", nullptr, 1);
  ASSERT_EQ(system.BuildMenuCommands(menu.file, owner.Window()), 1);
  EXPECT_EQ(QxDescribePhrases(system, names)[0], "Save|{menu} / A=1 B=201 D=file C=1")
      << "the system-menu flag travels in C";

  TestMenuGroup bar(&executer, menu.bar, "MenuBarCommands");
  ASSERT_EQ(bar.BuildMenuCommands(menu.bar, owner.Window()), 1);
  // File has a popup, so it becomes an A=2 phrase with the letter after its ampersand. Run has
  // none and keeps its id. The right-justified item gives no command.
  EXPECT_EQ(QxDescribePhrases(bar, names), (std::vector<std::string>{
                                               "File|{menu} / A=2 B=F C=owner",
                                               "Run|{menu} / A=1 B=206 D=bar C=0",
                                           }));
}

TEST(MenuCommandDataTest, AMenuThatCannotBeReadLeavesThePhrasesAlone) {
  CQxMenuStack stack(16);
  CQxMenuCommandExecuter executer(&stack);
  OwnMenu menu;
  TestMenuGroup group(&executer, menu.bar, "MenuBarCommands");
  // A null owner is accepted as long as the menu itself can be read, so the first case below fails
  // for its menu and not for its missing owner.
  ASSERT_EQ(group.BuildMenuCommands(menu.bar, nullptr), 1);
  const std::vector<std::string> before = QxDescribePhrases(group);
  const HMENU gone = CreatePopupMenu();
  DestroyMenu(gone);
  // Created only to be destroyed, which gives a handle that no longer names a window. Its case
  // uses a good menu, so the owner alone makes the build fail.
  const HWND vanished = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(vanished);
  const struct {
    const char* name;
    HMENU menu;
    HWND owner;
  } kCases[] = {
      {"destroyed menu", gone, nullptr}, {"no menu", nullptr, nullptr}, {"vanished owner", menu.file, vanished}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(group.BuildMenuCommands(c.menu, c.owner), 0);
    // A failed build must not clear the list first: the phrases of the last good build stay in
    // use.
    EXPECT_EQ(QxDescribePhrases(group), before);
  }
}

// The executer with the shared values set for one case and put back afterwards.
class MenuExecuterTest : public ::testing::Test {
 protected:
  // The loop values are static in the executer and would otherwise leak from one test to the next,
  // so they are cleared both before and after.
  void SetUp() override { SetLoop(nullptr, 0, 0); }
  void TearDown() override { SetLoop(nullptr, 0, 0); }
  static void SetLoop(HWND window, int in_menu, int popup) {
    CQxMenuCommandExecuter::SetMenuWindow(window);
    CQxMenuCommandExecuter::SetInMenu(in_menu);
    CQxMenuCommandExecuter::SetPopupMenu(popup);
  }
  // Returns 1 for a command that was handled, even if it only beeped, and 0 for a kind the
  // executer does not take.
  unsigned long Execute(const std::string& annotations, const char* group) {
    CQxCommandResult result = QxMakeCommandResult(annotations, "", group);
    return executer.ExecuteAfterSaid(result);
  }
  // Window and menu handles have 32 significant bits, so they travel in the annotations as decimal
  // 32-bit numbers.
  static std::string Id(const void* handle) { return std::to_string(HandleToLong(handle)); }

  // The stack is declared before the executer, which keeps a pointer to it: it is built first and
  // destroyed last.
  CQxMenuStack stack{16};
  CQxMenuCommandExecuter executer{&stack};
  QxKeyStrokeLog keys;
  OwnMenu menu;
  QxPostSink program;
};

TEST_F(MenuExecuterTest, MenusOpenByAltAndLettersOrEscapesFromAbove) {
  TestMenuGroup bar(&executer, menu.bar, "MenuBarCommands", program.Window());
  TestMenuGroup file(&executer, menu.file, "Menu-File", program.Window());
  TestMenuGroup inner(&executer, Key(1), "Menu-New", program.Window());
  // In the keys, + is a press, - a release and "wait" a pause. Outside a menu Alt is held around
  // all the letters. Inside one the letters go alone, after one Escape for each group above the
  // wanted one: with three groups the bar lies at distance 2, hence two Escapes. A group that is
  // not on the stack gets none.
  const struct {
    const char* name;
    int in_menu;
    int depth;  // groups on the stack: bar, file, inner
    const char* group;
    const char* letters;
    const char* keys;
  } kCases[] = {
      {"outside a menu", 0, 1, "MenuBarCommands", "F", "+Alt wait +F wait -F wait -Alt"},
      {"all mnemonic letters", 0, 1, "MenuBarCommands", "Fx", "+Alt wait +F wait -F +X wait -X wait -Alt"},
      {"two popups above the group", 1, 3, "MenuBarCommands", "E", "+Esc wait -Esc +Esc wait -Esc +E wait -E"},
      {"group on top", 1, 2, "Menu-File", "N", "+N wait -N"},
      {"group not on the stack", 1, 2, "Menu-Other", "N", "+N wait -N"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestMenuGroup* const groups[] = {&bar, &file, &inner};
    // Pushed from the bar upwards, so that the depth decides how many popups lie above the group
    // named.
    for (int i = 0; i < c.depth; ++i) ASSERT_EQ(stack.Push(groups[i]), 1);
    SetLoop(program.Window(), c.in_menu, 0);
    EXPECT_EQ(Execute(std::string("A=2 B=") + c.letters + " C=" + Id(program.Window()), c.group), 1u);
    EXPECT_EQ(keys.Take(), c.keys);
    // Menus are opened by key strokes alone; a posted message here would be a second action.
    EXPECT_TRUE(program.Take().empty());
    // The stack belongs to the fixture and lives through all cases, so each one must leave it
    // empty for the next.
    while (stack.Pop() != nullptr) {
    }
  }
}

TEST_F(MenuExecuterTest, MenuItemsArePostedWithAltAroundThem) {
  TestMenuGroup file(&executer, menu.file, "Menu-File", program.Window());
  ASSERT_EQ(stack.Push(&file), 1);
  // The command goes out as a post, while the Alt strokes around it depend on the loop. A
  // system-menu item differs in its message and ends without the last "wait -Alt".
  const struct {
    const char* name;
    int in_menu, popup, system_menu;
    const char* keys;
    UINT message;
  } kCases[] = {
      {"menu-bar loop", 1, 0, 0, "+Alt wait -Alt wait -Alt", WM_COMMAND},
      {"popup loop", 1, 1, 0, "wait -Alt +Alt wait -Alt", WM_COMMAND},
      {"no loop", 0, 0, 0, "wait -Alt wait -Alt", WM_COMMAND},
      {"system menu", 1, 0, 1, "+Alt wait -Alt", WM_SYSCOMMAND},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetLoop(program.Window(), c.in_menu, c.popup);
    POINT cursor = {};
    // Read before the command, to be compared with the position packed into the posted message, x
    // in the low word and y in the high word.
    GetCursorPos(&cursor);
    EXPECT_EQ(Execute("A=1 B=201 C=" + std::to_string(c.system_menu) + " D=" + Id(menu.file), "Menu-File"), 1u);
    EXPECT_EQ(keys.Take(), c.keys);
    const std::vector<QxPostedMessage> posted = program.Take();
    // Exactly one post: a doubled command would run twice in the program.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, c.message);
    EXPECT_EQ(posted[0].w, 201u);
    EXPECT_EQ(posted[0].l, c.message == WM_SYSCOMMAND ? MAKELPARAM(cursor.x, cursor.y) : 0)
        << "a system-menu command carries the cursor position";
  }
}

TEST_F(MenuExecuterTest, AGrayedItemOnlyBeeps) {
  TestMenuGroup file(&executer, menu.file, "Menu-File", program.Window());
  ASSERT_EQ(stack.Push(&file), 1);
  SetLoop(program.Window(), 1, 0);
  // Item 205 is the grayed "&Print". The call matches the menu-bar case of the test above except
  // for the id, so the item's state alone stops the post.
  EXPECT_EQ(Execute("A=1 B=205 C=0 D=" + Id(menu.file), "Menu-File"), 1u);
  EXPECT_EQ(keys.Take(), "");
  EXPECT_TRUE(program.Take().empty()) << "a grayed item's command was posted";
}

// The last menu loop was another window's (or none came yet): a bar item spoken outside a loop still goes
// to the program whose menu bar the group holds.
TEST_F(MenuExecuterTest, ABarItemOutsideALoopGoesToTheGroupsWindow) {
  QxPostSink other;
  TestMenuGroup bar(&executer, menu.bar, "MenuBarCommands", program.Window());
  ASSERT_EQ(stack.Push(&bar), 1);
  // The cast gives both entries the type HWND, which the braced list needs to have one element
  // type.
  for (const HWND last_loop : {other.Window(), static_cast<HWND>(nullptr)}) {
    SCOPED_TRACE(last_loop == nullptr ? "no loop yet" : "another window's loop");
    SetLoop(last_loop, 0, 0);
    EXPECT_EQ(Execute("A=1 B=206 C=0 D=" + Id(menu.bar), "MenuBarCommands"), 1u);
    // Empties the log, so that the last check of this test sees only the strokes of the last call.
    keys.Take();
    const std::vector<QxPostedMessage> posted = program.Take();
    ASSERT_EQ(posted.size(), 1u) << "the command did not reach the group's program";
    EXPECT_EQ(posted[0].w, 206u);
    EXPECT_TRUE(other.Take().empty());
  }
  // With the group off the stack, its title no longer leads to a window, and the executer falls
  // back on the window of the menu loop.
  stack.Pop();
  SetLoop(other.Window(), 1, 0);
  EXPECT_EQ(Execute("A=1 B=206 C=0 D=" + Id(menu.bar), "MenuBarCommands"), 1u);
  EXPECT_EQ(other.Take().size(), 1u) << "a group no longer open goes to the menu loop's window";
  keys.Take();
  SetLoop(nullptr, 0, 0);
  EXPECT_EQ(Execute("A=1 B=206 C=0 D=" + Id(menu.bar), "MenuBarCommands"), 1u);
  MSG message;
  // PostMessage with a null window posts to the calling thread's own queue. The window value -1
  // makes PeekMessageA look at just such messages, so a command posted without a target would be
  // found here.
  EXPECT_FALSE(PeekMessageA(&message, reinterpret_cast<HWND>(-1), WM_COMMAND, WM_COMMAND, PM_REMOVE))
      << "with no group and no loop the command went to the test's own queue";
  EXPECT_EQ(keys.Take(), "");
}

TEST_F(MenuExecuterTest, ToolbarButtonsAndUnknownKinds) {
  // No group is on the stack: a toolbar button carries its target window in C. The id exceeds 16
  // bits on purpose: 70101 - 65536 = 4565 is what must arrive, because the high word of a
  // WM_COMMAND holds a notification code.
  EXPECT_EQ(Execute("A=7 B=70101 C=" + Id(program.Window()), "MenuBarCommands"), 1u);
  const std::vector<QxPostedMessage> posted = program.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(posted[0].w, static_cast<WPARAM>(LOWORD(70101))) << "the low word of the command";
  // Kinds the executer does not handle return 0 and leave no trace, neither keys nor posts.
  for (const char* kind : {"A=0", "A=3", "A=4", "A=5", "A=6", "A=10"}) {
    EXPECT_EQ(Execute(std::string(kind) + " B=1 C=" + Id(program.Window()), "MenuBarCommands"), 0u) << kind;
  }
  EXPECT_EQ(keys.Take(), "");
  EXPECT_TRUE(program.Take().empty());
}

// An owner-drawn menu of the test: items at positions 0..6, a separator at 1, a disabled item at 2.
struct OwnerDrawnMenu {
  // Commands count only the enabled items: index 0 is position 0, and indexes 1, 2, 3 and 4 are
  // positions 3, 4, 5 and 6.
  OwnerDrawnMenu() {
    for (UINT i = 0; i < 7; ++i) {
      if (i == 1)
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      else
        AppendMenuA(menu, MF_OWNERDRAW | (i == 2 ? MF_GRAYED : 0), 400 + i, nullptr);
    }
  }
  ~OwnerDrawnMenu() { DestroyMenu(menu); }
  // Moves the highlight to one position and clears it everywhere else; -1 matches no position and
  // so clears them all. The state is read before it is written, so the grayed bit of the disabled
  // item survives.
  void Highlight(int position) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      MENUITEMINFOA info = {};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_STATE;
      // TRUE selects by position. The separator has no id of its own to be found by.
      GetMenuItemInfoA(menu, i, TRUE, &info);
      info.fState = i == position ? info.fState | MFS_HILITE : info.fState & ~MFS_HILITE;
      SetMenuItemInfoA(menu, i, TRUE, &info);
    }
  }
  HMENU menu = CreatePopupMenu();
};

TEST_F(MenuExecuterTest, OwnerDrawnItemsAreReachedByArrows) {
  // The arrows stop on the disabled item at position 2 although it has no index.
  OwnerDrawnMenu start;
  // Arrows pass over the separator but stop on the disabled item. Index 3 is position 5: from no
  // highlight the stops are 0, 2, 3, 4 and 5, five presses. From position 6 up to index 1,
  // position 3, it takes three. The arrow is released once, after the last press and before Enter,
  // even when no press was needed.
  const struct {
    const char* name;
    int highlighted;  // position, -1 none
    int kind;
    long index;
    const char* keys;
  } kCases[] = {
      {"nothing highlighted, past the disabled item", -1, 9, 3,
       "+Down wait +Down wait +Down wait +Down wait +Down wait wait -Down +Enter wait -Enter"},
      {"nothing highlighted, before the disabled item", -1, 9, 0, "+Down wait wait -Down +Enter wait -Enter"},
      {"on the item", 5, 9, 3, "wait -Up +Enter wait -Enter"},
      {"below the item", 6, 8, 1, "+Up wait +Up wait +Up wait wait -Up +Enter wait -Enter"},
      {"from above the separator and disabled item to below them", 0, 8, 1,
       "+Down wait +Down wait wait -Down +Enter wait -Enter"},
      {"from below the disabled item to above it", 3, 8, 0, "+Up wait +Up wait wait -Up +Enter wait -Enter"},
      {"on the disabled item", 2, 8, 1, "+Down wait wait -Down +Enter wait -Enter"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The executer learns the starting point from the menu's own highlight, so it has to be set
    // before each call.
    start.Highlight(c.highlighted);
    EXPECT_EQ(Execute("A=" + std::to_string(c.kind) + " B=" + std::to_string(c.index) + " C=0 D=" + Id(start.menu),
                      "Menu-Start"),
              1u);
    EXPECT_EQ(keys.Take(), c.keys);
  }
  const HMENU gone = CreatePopupMenu();
  DestroyMenu(gone);
  // When the menu can't be read there are no positions to count, so the target is the index passed
  // in, unchanged, and the highlight is given as 0.
  const CQxMenuCommandExecuter::ArrowStops stops = CQxMenuCommandExecuter::GetArrowStops(nullptr, gone, 3);
  EXPECT_EQ(stops.highlighted, 0) << "an unreadable menu";
  EXPECT_EQ(stops.target, 3);
}

}  // namespace
