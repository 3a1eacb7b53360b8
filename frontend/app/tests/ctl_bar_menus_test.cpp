// The bar's popups: what each holds for the engine's lists, the tray menu per mode and destination, the
// choices that pick a list entry, and the owner-drawn items' sizes and drawing.
#include "frontend/app/ctl_bar_menus.h"

#include <gtest/gtest.h>

#include "frontend/app/mv_common.h"
#include "frontend/app/tests/bar_menus_fixture.h"
#include "frontend/app/tests/modal_driver.h"

namespace qx_bar_menus {
namespace {

using Lines = std::vector<std::string>;

// The cut at ten is what the last case checks. With eleven alternatives the items run from 32809
// to 32818, since 32809 + 9 = 32818, and a11 gets no item. The tenth label is "1&0", so its access
// key is 0, as the keys 1 to 9 are taken by the entries before it.
TEST_F(BarMenusTest, TheAlternativesPopupShowsAtMostTenNumberedEntries) {
  const struct {
    int count;
    Lines items;
  } kCases[] = {
      {0, {}},
      {2, {"32809 &1 a1", "32810 &2 a2"}},
      {11,
       {"32809 &1 a1", "32810 &2 a2", "32811 &3 a3", "32812 &4 a4", "32813 &5 a5", "32814 &6 a6", "32815 &7 a7",
        "32816 &8 a8", "32817 &9 a9", "32818 1&0 a10"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.count);
    engine.alternatives = Names("a", c.count);
    engine.calls.clear();
    tracked.clear();
    // A new menus object for each case keeps the list and the showing flag of one popup from
    // reaching the next.
    CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
    menus.ShowAlternatives();
    // An empty list still runs the popup once, with no items in it. The engine's selection is
    // opened and closed around it all the same, here with the count 0.
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0], c.items);
    const std::string shown = std::to_string(c.items.size());
    // The order matters: the list is fetched, the selection is activated before the popup and
    // deactivated after it. The number handed over is that of the items shown, so eleven
    // alternatives give "ActivateAlternativeSelection 10" and not 11.
    EXPECT_EQ(engine.calls, Calls({"GetAlternatives", "ActivateAlternativeSelection " + shown,
                                   "DeactivateAlternativeSelection"}));
    EXPECT_EQ(menus.IsShowingAlternatives(), 0);
  }
}

// The popup runs its own message loop inside ShowAlternatives, so a second request can arrive
// before the first call has returned. The flag read by IsShowingAlternatives must be up during
// that time, and the inner call must neither fetch the list again nor touch the selection the
// outer one holds open.
TEST_F(BarMenusTest, AnAlternativesRequestWhileThePopupRunsDoesNothing) {
  engine.alternatives = Names("a", 3);
  CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
  // This hook runs from within the outer ShowAlternatives, while its popup is up. That makes the
  // call inside it a nested one, and one tracked popup with one set of engine calls is the proof
  // that it returned early.
  while_tracking = [&](HMENU) {
    EXPECT_EQ(menus.IsShowingAlternatives(), 1);
    menus.ShowAlternatives();
  };
  menus.ShowAlternatives();
  EXPECT_EQ(tracked.size(), 1u);
  EXPECT_EQ(engine.calls, Calls({"GetAlternatives", "ActivateAlternativeSelection 3", "DeactivateAlternativeSelection"}));
}

// Thirty is the room the ids leave: the contexts start at 32819 and the thirtieth is 32819 + 29 =
// 32848, right below 32849, where the users begin. A longer list would run into the ids of the
// users, so c31 to c40 are left out.
TEST_F(BarMenusTest, TheContextsPopupShowsTheFirstThirtyAsOwnerDrawnItems) {
  engine.contexts = Names("c", 40);
  CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
  menus.OnContext();
  ASSERT_EQ(tracked.size(), 1u);
  ASSERT_EQ(tracked[0].size(), 30u);
  EXPECT_EQ(tracked[0].front(), "32819 owner-drawn 227 c1");
  EXPECT_EQ(tracked[0].back(), "32848 owner-drawn 227 c30");
}

// An item's id is 32849 plus the user's position in the engine's list, and the current user is
// skipped without closing the gap. Carla is at position 2, so 32851 is missing and Dan keeps
// 32852. If the ids were numbered without the gap, a choice of Dan would pick Carla from the list.
TEST_F(BarMenusTest, TheSettingsPopupOffersTheOtherUsersUnderTheirListPositions) {
  const struct {
    const char* name;
    unsigned long sex;
  } kUsers[] = {{"Anna", 1}, {"Bob", 0}, {"Carla", 1}, {"Dan", 0}, {"Eve", 1}};
  for (const auto& user : kUsers) engine.users.Add(CQxUser(user.name, user.sex));
  CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
  menus.OnUser();
  ASSERT_EQ(tracked.size(), 1u);
  // The picture follows the user's sex and whether the user is the current one: 237 for Carla in
  // her settings item, 228 for Anna and Eve, 226 for Bob and Dan.
  EXPECT_EQ(tracked[0], Lines({"32805 owner-drawn 237 Carla's Settings...", "32806 owner-drawn 227 System Properties...",
                               "-", "> &Activate", "  32849 owner-drawn 228 Anna", "  32850 owner-drawn 226 Bob",
                               "  32852 owner-drawn 226 Dan", "  32853 owner-drawn 228 Eve"}));

  // The current user alone: no submenu; a male user's own picture.
  ASSERT_EQ(CQxSystem().SetCurrentUser(CQxUser("Bob", 0)), 1u);
  // The list is replaced rather than added to, so that Bob, now the current user, is its one entry
  // and nobody is left to switch to.
  engine.users = CQxUserList();
  engine.users.Add(CQxUser("Bob", 0));
  menus.OnUser();
  // The popups are collected without clearing, so the second one is at index 1. Its separator
  // stays at the end although no submenu follows it.
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[1],
            Lines({"32805 owner-drawn 236 Bob's Settings...", "32806 owner-drawn 227 System Properties...", "-"}));
}

// Each handler turns an id into a list position by its distance from the first id of its range.
// The cases take the first and last entry of each list, the first id past its end and the last id
// of the range. With three alternatives, 32811 is position 2 and valid, while 32812 is position 3
// and must be ignored.
TEST_F(BarMenusTest, AChoiceTakesTheEntryOfTheListShownAndAnIdBeyondItDoesNothing) {
  engine.alternatives = Names("a", 3);
  engine.contexts = Names("c", 2);
  engine.users.Add(CQxUser("Anna", 1));
  engine.users.Add(CQxUser("Carla", 1));
  // With the warning on, OnSelectContext would open a modal dialog, and nothing here would answer
  // it. It is switched off so that the context choices go straight to the engine.
  ASSERT_EQ(MvCommon::SetWarningBeforeChangingContext(0), 1);
  CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
  // The three popups are shown first, as they would be before a user could choose from them, so
  // the choices below are made against lists that have been on display.
  menus.ShowAlternatives();
  menus.OnContext();
  menus.OnUser();
  engine.calls.clear();
  const struct {
    UINT id;
    const char* call;  // null: nothing
  } kCases[] = {
      {32809, "SelectAlternative a1"}, {32811, "SelectAlternative a3"}, {32812, nullptr}, {32818, nullptr},
      {32819, "SetContext c1"},        {32820, "SetContext c2"},        {32821, nullptr}, {32848, nullptr},
      {32849, "SetCurrentUser Anna"},  {32850, "SetCurrentUser Carla"}, {32851, nullptr}, {32878, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    engine.calls.clear();
    // The ranges lie one after the other: alternatives below 32819, contexts from there to 32848
    // and users from 32849. Comparing with the first id of the next range is therefore enough to
    // find the handler.
    if (c.id < kQxFirstContextId) {
      menus.OnSelectAlternative(c.id);
    } else if (c.id < kQxFirstUserId) {
      menus.OnSelectContext(c.id);
    } else {
      menus.OnSelectUser(c.id);
    }
    EXPECT_EQ(engine.calls, c.call != nullptr ? Calls({c.call}) : Calls());
  }
  // Ids of another list, handed to the wrong handler, are not entries either.
  engine.calls.clear();
  // Each id here lies below the first one of its handler's range: 32808 is one under 32809, 32809
  // is ten under 32819 and 32848 is one under 32849. A check of the upper end alone would not do,
  // since the distance is negative, or huge when taken as an unsigned number.
  menus.OnSelectAlternative(32808);
  menus.OnSelectContext(32809);
  menus.OnSelectUser(32848);
  EXPECT_EQ(engine.calls, Calls());
}

// The button and the check box are independent: Cancel keeps the context but still stores the box.
// So "no, checked" makes no engine call and yet leaves the warning at 0. That case has to stay
// last, because the choice after the loop counts on the warning being off.
TEST_F(BarMenusTest, TheContextWarningDecidesAndItsCheckBoxSwitchesItOff) {
  engine.contexts = Names("c", 2);
  CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
  menus.OnContext();
  const struct {
    const char* name;
    int button;
    bool check;
    const char* call;
    int warning_after;
  } kCases[] = {
      {"no", IDCANCEL, false, nullptr, 1},
      {"yes", IDOK, false, "SetContext c2", 1},
      {"no, checked", IDCANCEL, true, nullptr, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The warning is switched on again for each case, as an earlier one may have stored 0 through
    // the check box, and then no dialog would come up for the driver.
    ASSERT_EQ(MvCommon::SetWarningBeforeChangingContext(1), 1);
    engine.calls.clear();
    // The driver has to exist before the choice is made, since OnSelectContext does not return
    // until the dialog is answered. The button's command is posted, not sent, so that this
    // callback has returned before the dialog begins to end.
    QxModalDriver driver("Change Context", [&](HWND dialog) {
      if (c.check) CheckDlgButton(dialog, 158, BST_CHECKED);
      PostMessageA(dialog, WM_COMMAND, c.button, 0);
    });
    menus.OnSelectContext(32820);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(engine.calls, c.call != nullptr ? Calls({c.call}) : Calls());
    EXPECT_EQ(MvCommon::GetWarningBeforeChangingContext(1, 0), c.warning_after);
  }
  // Switched off: no question.
  engine.calls.clear();
  // No driver waits here, so the call returning at all shows that no dialog was opened.
  menus.OnSelectContext(32819);
  EXPECT_EQ(engine.calls, Calls({"SetContext c1"}));
}

// The expected menu is put together from four parts: the modes, the part that needs a destination,
// the settings and help, and the end for the bar's place. In the lines read back, "> " marks an
// item that opens a submenu and two leading spaces mark an entry of that submenu.
TEST_F(BarMenusTest, TheTrayMenuFollowsModeDestinationAndPlace) {
  const Lines kTail = {"> Sett&ings", "  32805 Carla's &Settings...", "  32806 System Settings...", "> &Activate",
                       "  32849 Anna", "32797 What Can I Sa&y", "32802 He&lp", "32771 Abo&ut Quillora", "-"};
  // This part appears for the cases with a destination and is left out whole for the others. No
  // entry follows "&Alternatives" because that submenu is filled when it opens, while the contexts
  // are filled with the rest of the menu, even under a greyed item.
  const Lines kDestination = {"32783 Start &Forwarding [greyed]", "32784 Start Re&winding [greyed]", "-",
                              "32776 Op&en", "32777 Sa&ve", "-", "> &Alternatives [greyed]",
                              "32781 Adap&t [greyed]", "> Conte&xts [greyed]", "  32819 c1", "-"};
  const struct {
    const char* name;
    unsigned long mode;
    // The place decides the end of the menu. A hidden bar gets Restore, also when it is marked as
    // floating, as the third case shows. A floating bar that can be seen gets Hide, and a docked
    // one has Close alone.
    int destination, hidden, floating;
    Lines head;
    Lines middle;  // between the modes and the settings
    Lines end;
  } kCases[] = {
      {"microphone off, no destination, docked", 1, 0, 0, 0,
       {"32775 &Microphone On", "-", "33002 Go To Slee&p", "33003 Start &Spelling", "-"}, {}, {"32772 &Close"}},
      {"command mode, destination, floating", 2, 1, 0, 1,
       {"32775 &Microphone Off", "-", "32773 Start &Dictating", "32885 Abo&rt Recognition [greyed]",
        "32774 Start Playi&ng", "-", "33002 Go To Slee&p", "33003 Start &Spelling", "-"},
       kDestination, {"32790 &Hide", "32772 &Close"}},
      {"dictation, destination, hidden", 6, 1, 1, 1,
       {"32775 &Microphone Off", "-", "32773 Stop &Dictation", "32885 Abo&rt Recognition",
        "32774 Start Playi&ng [greyed]", "-", "33002 Go To Slee&p", "33003 Start &Spelling", "-"},
       kDestination, {"32791 Rest&ore", "32772 &Close"}},
      {"playing, destination", 5, 1, 0, 0,
       {"32773 Start &Dictating [greyed]", "32885 Abo&rt Recognition [greyed]", "32774 Stop Playi&ng", "-",
        "33002 Go To Slee&p", "33003 Start &Spelling", "-"},
       kDestination, {"32772 &Close"}},
      {"sleeping", 3, 0, 0, 0, {"32775 &Microphone Off", "-", "33002 Wake U&p", "33003 Start &Spelling", "-"}, {},
       {"32772 &Close"}},
      {"spelling", 4, 0, 0, 0, {"32775 &Microphone Off", "-", "33002 Go To Slee&p", "33003 Stop &Spelling", "-"},
       {}, {"32772 &Close"}},
  };
  engine.contexts = Names("c", 1);
  engine.users.Add(CQxUser("Anna", 1));
  engine.users.Add(CQxUser("Carla", 1));
  engine.state = 1;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.mode = c.mode;
    bar.hidden = c.hidden;
    bar.floating = c.floating;
    engine.destination = c.destination;
    CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
    // The caller creates the menus and BuildTrayMenu hangs the submenus into the main one.
    // DestroyMenu on the main menu then takes the attached submenus with it.
    HMENU main = CreatePopupMenu(), alternatives = CreatePopupMenu(), users = CreatePopupMenu();
    HMENU settings = CreatePopupMenu(), contexts = CreatePopupMenu();
    EXPECT_EQ(menus.BuildTrayMenu(main, alternatives, users, settings, contexts), 1);
    Lines want = c.head;
    want.insert(want.end(), c.middle.begin(), c.middle.end());
    want.insert(want.end(), kTail.begin(), kTail.end());
    want.insert(want.end(), c.end.begin(), c.end.end());
    EXPECT_EQ(ReadMenu(main), want);
    DestroyMenu(main);
  }
}

// A winding that runs turns its item to "Stop" but greys it, while one on offer is an enabled
// "Start". The two cases swap the directions, so a mix-up of forward and backward would show in
// both.
TEST_F(BarMenusTest, TheTraysWindingFilesAndListsFollowWhatTheApplicationCan) {
  const struct {
    const char* name;
    unsigned long state;
    std::vector<unsigned long> can;
    Lines want;
  } kCases[] = {
      {"winding forward offered, backward running, busy", 7, {1, 6, 15},
       {"32783 Start &Forwarding", "32784 Stop Re&winding [greyed]", "-", "32776 Op&en [greyed]",
        "32777 Sa&ve [greyed]", "-", "> &Alternatives", "32781 Adap&t [greyed]", "> Conte&xts [greyed]", "-"}},
      {"forward running, adaptation offered, idle", 0, {5, 2, 13},
       {"32783 Stop &Forwarding [greyed]", "32784 Start Re&winding", "-", "32776 Op&en", "32777 Sa&ve", "-",
        "> &Alternatives [greyed]", "32781 Adap&t", "> Conte&xts", "-"}},
  };
  // In this mode the head has seven lines: dictating, abort, playing, a separator, sleep, spelling
  // and a separator. That is where the 7 in the comparison below comes from, so a change to the
  // head moves it.
  bar.mode = 5;  // no microphone item
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    engine.state = c.state;
    engine.can = c.can;
    CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
    HMENU main = CreatePopupMenu(), alternatives = CreatePopupMenu(), users = CreatePopupMenu();
    HMENU settings = CreatePopupMenu(), contexts = CreatePopupMenu();
    menus.BuildTrayMenu(main, alternatives, users, settings, contexts);
    const Lines got = ReadMenu(main);
    // The size is asserted first because the slice below would otherwise run past the end of the
    // lines.
    ASSERT_GE(got.size(), 7u + c.want.size());
    EXPECT_EQ(Lines(got.begin() + 7, got.begin() + 7 + static_cast<long>(c.want.size())), c.want);
    DestroyMenu(main);
    // With no users in the list there is no Activate submenu, so this menu was never attached and
    // has to be destroyed on its own.
    DestroyMenu(users);
  }
}

// While the dialog is open, the settings submenu keeps the entry for the mode it was opened in,
// and the Activate submenu is gone. Nobody can then switch users under an open dialog from the
// tray.
TEST_F(BarMenusTest, WithTheSettingsDialogOpenTheTrayOffersOnlyItsModeAndNoUsers) {
  engine.users.Add(CQxUser("Anna", 1));
  engine.destination = 0;
  engine.pre_open = 0;
  CQxCtlBarDocuments documents(&engine, &bar, &bar);
  CQxCtlBarMenus menus(&engine, &bar, &bar, &documents, options);
  const struct {
    void (CQxCtlBarDocuments::*open)();
    const char* item;
  } kCases[] = {{&CQxCtlBarDocuments::OnUserSettings, "  32805 Carla's &Settings..."},
                {&CQxCtlBarDocuments::OnSystemSettings, "  32806 System Settings..."}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.item);
    (documents.*c.open)();
    ASSERT_NE(documents.GetOpenUserSettingsDlg(), nullptr);
    HMENU main = CreatePopupMenu(), alternatives = CreatePopupMenu(), users = CreatePopupMenu();
    HMENU settings = CreatePopupMenu(), contexts = CreatePopupMenu();
    menus.BuildTrayMenu(main, alternatives, users, settings, contexts);
    const Lines got = ReadMenu(main);
    // Without a destination the head has five lines, so the settings are at index 5, their one
    // entry at 6, and index 7 is already the next item of the main menu.
    EXPECT_EQ(Lines(got.begin() + 5, got.begin() + 7), Lines({"> Sett&ings", c.item}));
    EXPECT_EQ(got[7], "32797 What Can I Sa&y");
    EXPECT_EQ(GetMenuItemCount(users), 0);
    DestroyMenu(main);
    DestroyMenu(users);
    // The settings popup brings the open dialog forward instead of showing a menu.
    menus.OnUser();
    EXPECT_TRUE(tracked.empty());
    // The close is sent, not posted, so it is handled before the next case opens the dialog in the
    // other mode.
    SendMessageA(documents.GetOpenUserSettingsDlg()->GetSafeHwnd(), WM_CLOSE, 0, 0);
  }
}

// The submenu's items carry the ids of the alternatives popup, 32809 and up, so a choice from
// either goes through the same range. An empty list gives a greyed placeholder with id 0 instead
// of an empty submenu.
TEST_F(BarMenusTest, TheTraysAlternativesSubmenuIsFilledWhenItOpens) {
  const struct {
    int count;
    Lines want;
  } kCases[] = {{0, {"0 (No Alternatives) [greyed]"}}, {2, {"32809 &1 a1", "32810 &2 a2"}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.count);
    engine.alternatives = Names("a", c.count);
    CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
    Lines opened;
    // The submenu is recognisable only while the tray menu is up, so the opening is played from
    // within the tracking. The lambda refers to this round's menus object and result, which is why
    // it is set again for each case.
    while_tracking = [&](HMENU main) {
      for (int i = 0; i < GetMenuItemCount(main); ++i) {
        HMENU sub = GetSubMenu(main, i);
        char text[64] = {};
        GetMenuStringA(main, i, text, sizeof(text), MF_BYPOSITION);
        if (sub == nullptr || std::string(text) != "&Alternatives") continue;
        menus.OnInitMenuPopup(sub);
        menus.OnInitMenuPopup(sub);  // opened twice: filled once
        opened = ReadMenu(sub);
      }
    };
    tracked.clear();
    EXPECT_EQ(menus.OnTaskbarNotify(WM_RBUTTONDOWN), 0);
    EXPECT_EQ(tracked.size(), 1u);
    EXPECT_EQ(opened, c.want);
    // Once the tray menu is gone, a menu opening is not its submenu.
    HMENU other = CreatePopupMenu();
    menus.OnInitMenuPopup(other);
    EXPECT_EQ(GetMenuItemCount(other), 0);
    DestroyMenu(other);
  }
}

// A press of either button opens the menu, and a double click restores a bar that is hidden. Both
// do nothing while the bar's window is disabled, as it is during a modal dialog. The handler
// returns 0 in every case, handled or not.
TEST_F(BarMenusTest, TrayClicksMenuRestoreOrNothingWhileTheBarIsDisabled) {
  const struct {
    const char* name;
    LPARAM click;
    int hidden;
    BOOL enabled;
    size_t menus;
    Calls bar_calls;
  } kCases[] = {
      {"left button", WM_LBUTTONDOWN, 0, TRUE, 1, {}},
      {"right button, disabled", WM_RBUTTONDOWN, 0, FALSE, 0, {}},
      {"double click, hidden", WM_LBUTTONDBLCLK, 1, TRUE, 0, {"OnRestore"}},
      {"double click, shown", WM_LBUTTONDBLCLK, 0, TRUE, 0, {}},
      {"double click, hidden, disabled", WM_LBUTTONDBLCLK, 1, FALSE, 0, {}},
      {"mouse move", WM_MOUSEMOVE, 1, TRUE, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.calls.clear();
    bar.hidden = c.hidden;
    tracked.clear();
    EnableWindow(bar.window(), c.enabled);
    CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
    EXPECT_EQ(menus.OnTaskbarNotify(c.click), 0);
    EXPECT_EQ(tracked.size(), c.menus);
    EXPECT_EQ(bar.calls, c.bar_calls);
  }
  EnableWindow(bar.window(), TRUE);
}

// The owner-drawn items: sized from the picture and the text in the menu font, drawn with the picture at
// (3, 1) and the colours of their state, the device context given back as it came.
class OwnerDrawnItemTest : public ::testing::Test {
 protected:
  // The text is measured here independently of the code under test, in the stock GUI font. Were
  // the items measured in another font, the widths would part.
  static SIZE TextSize(const char* text) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    DeleteDC(dc);
    return size;
  }
};

// The width is picture + text + 8 and the height picture + 2. The system picture gives 16 + 2 = 18
// for the height, and an empty text leaves a width of 16 + 0 + 8 = 24. A picture that cannot be
// loaded counts as 0 by 0, which leaves a height of 2: the text adds nothing to it.
TEST_F(OwnerDrawnItemTest, TheSizeIsPictureAndTextWithTheirMargins) {
  const struct {
    unsigned long bitmap;
    const char* text;
    LONG picture_width, picture_height;
  } kCases[] = {
      {IDB_MENU_SYSTEM, "System Properties...", 16, 16},
      {IDB_MENU_OWN_USER_FEMALE, "", 16, 16},
      {4711, "no such picture", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    QxOwnerDrawnItem item{c.bitmap, c.text};
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    // Both sizes start from a value no case expects, so a field that MeasureItem left unwritten
    // would fail the comparison.
    measure.itemWidth = measure.itemHeight = 0xdead;
    measure.itemData = reinterpret_cast<ULONG_PTR>(&item);
    CQxCtlBarMenus::MeasureItem(&measure);
    EXPECT_EQ(measure.itemWidth, static_cast<UINT>(c.picture_width + TextSize(c.text).cx + 8));
    EXPECT_EQ(measure.itemHeight, static_cast<UINT>(c.picture_height + 2));
  }
}

TEST_F(OwnerDrawnItemTest, DrawingShowsThePictureOnTheStatesColoursAndRestoresTheContext) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the screen, not with the memory context, which starts with
  // a monochrome bitmap and would give a canvas without colours.
  HBITMAP canvas = CreateCompatibleBitmap(screen, 200, 30);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old_canvas = SelectObject(dc, canvas);
  HBITMAP picture = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_MENU_SYSTEM));
  ASSERT_NE(picture, nullptr);
  HDC picture_dc = CreateCompatibleDC(dc);
  HGDIOBJ old_picture = SelectObject(picture_dc, picture);
  const struct {
    UINT state;
    int background;
  } kCases[] = {{0, COLOR_MENU}, {ODS_SELECTED, COLOR_HIGHLIGHT}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.state);
    // Colours that no drawing would pick are set first, so that a context not restored afterwards
    // can be told from one that was.
    const COLORREF text_before = SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    HGDIOBJ brush_before = GetCurrentObject(dc, OBJ_BRUSH);
    QxOwnerDrawnItem item{IDB_MENU_SYSTEM, "x"};
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemState = c.state;
    draw.hDC = dc;
    draw.rcItem = {0, 0, 200, 30};
    draw.itemData = reinterpret_cast<ULONG_PTR>(&item);
    CQxCtlBarMenus::DrawItem(draw);
    EXPECT_EQ(GetPixel(dc, 3, 1), GetPixel(picture_dc, 0, 0)) << "the picture's first pixel";
    // The picture is 16 by 16 and drawn at (3, 1), so its last pixel lands at (3 + 15, 1 + 15) =
    // (18, 16). Checking both corners rules out a picture that is shifted, stretched or cut.
    EXPECT_EQ(GetPixel(dc, 18, 16), GetPixel(picture_dc, 15, 15)) << "its last";
    // The far corner of the 200 by 30 item shows that the background covers the whole rectangle
    // and not just the part behind the picture and the text.
    EXPECT_EQ(GetPixel(dc, 199, 29) & 0xFFFFFF, GetSysColor(c.background) & 0xFFFFFF);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush_before);
    SetTextColor(dc, text_before);
  }
  // The bitmaps are taken out of their contexts before they are deleted, because GDI does not
  // delete a bitmap that is still selected.
  SelectObject(picture_dc, old_picture);
  DeleteDC(picture_dc);
  DeleteObject(picture);
  SelectObject(dc, old_canvas);
  DeleteObject(canvas);
  DeleteDC(dc);
}

}  // namespace
}  // namespace qx_bar_menus
