// The toolbar: the first run, stored lists of every shape, the customise menu and its commands,
// tidying separators, and the list stored when the toolbar goes.
#include "frontend/app/tool_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/app/mervalo_resources.h"
#include "frontend/app/mv_common.h"
#include "testing/registry_root.h"

namespace {

using Ids = std::vector<WORD>;
// Fourteen entries, where 0 stands for a separator. The reset command and the unusable stored
// lists are expected to lead back to this layout as well.
const Ids kDefault = {ID_BAR_MICROPHONE, 0, ID_BAR_DICTATION, ID_BAR_PLAY, 0, ID_BAR_OPEN, ID_BAR_SAVE, 0,
                      ID_BAR_ALTERNATIVES, ID_BAR_ADAPT, 0, ID_BAR_SETTINGS, 0, ID_BAR_HELP};

// Each test stores settings first and makes a toolbar afterwards, because the toolbar takes its
// button list from the settings when it is made. The helpers then look at both sides: Shown asks
// the control what it displays, StoredIds asks the registry what was kept.
class ToolBarTest : public QxRegistryRootTest {
 protected:
  ToolBarTest() : QxRegistryRootTest("toolbar") {}
  void SetUp() override {
    QxRegistryRootTest::SetUp();
    ASSERT_TRUE(parent_.Create("toolbar parent"));
  }

  // A toolbar made from what the settings hold now.
  std::unique_ptr<CQxToolBar> Make(int settings_image_flag = 1) {
    // The handler is attached after Create, so customised_ counts only what a test causes later.
    // It captures the fixture, which outlives the bars because tests hold them in local variables.
    auto bar = std::make_unique<CQxToolBar>();
    EXPECT_EQ(bar->Create(&parent_, 1003, settings_image_flag), 1);
    bar->SetCustomisedHandler([this] { ++customised_; });
    return bar;
  }
  // Length and entries are separate settings, so a test can make them disagree. An entry is a
  // two-byte WORD, hence the doubled size. A failed ASSERT leaves only this helper, not the
  // calling test.
  static void Store(long length, const Ids& ids) {
    ASSERT_TRUE(MvCommon::SetToolbarLength(length));
    ASSERT_TRUE(MvCommon::SetToolbarButtons(ids.data(), static_cast<unsigned long>(ids.size() * 2)));
  }
  static Ids StoredIds() {
    WORD ids[512];
    // Goes in as the buffer's capacity in bytes and comes back as the stored size; half of that is
    // the number of entries.
    unsigned long bytes = sizeof(ids);
    if (!MvCommon::GetToolbarButtons(ids, &bytes, 0)) return {};
    return Ids(ids, ids + bytes / 2);
  }
  static TBBUTTON Button(CQxToolBar* bar, int index) {
    TBBUTTON button{};
    // A marker that stays in place if TB_GETBUTTON fails, so that an index out of range does not
    // pass for a separator, whose command is 0.
    button.idCommand = -7;
    SendMessageA(bar->GetSafeHwnd(), TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
    return button;
  }
  static Ids Shown(CQxToolBar* bar) {
    Ids ids;
    const int count = static_cast<int>(SendMessageA(bar->GetSafeHwnd(), TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) ids.push_back(static_cast<WORD>(Button(bar, i).idCommand));
    return ids;
  }
  // Puts buttons into the control by raw messages, past the toolbar's own logic, so that a test
  // can start from layouts with badly placed separators. Deleting index 0 until the count is 0
  // works because the remaining buttons move down each time.
  static void Show(CQxToolBar* bar, const Ids& ids) {
    while (SendMessageA(bar->GetSafeHwnd(), TB_BUTTONCOUNT, 0, 0) > 0)
      SendMessageA(bar->GetSafeHwnd(), TB_DELETEBUTTON, 0, 0);
    for (WORD id : ids) {
      TBBUTTON button{};
      button.idCommand = id;
      // For a separator the control reads iBitmap as a width in pixels, and 0 asks for the default
      // width.
      button.iBitmap = id ? bar->ImageOf(id) : 0;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = id ? TBSTYLE_BUTTON : TBSTYLE_SEP;
      SendMessageA(bar->GetSafeHwnd(), TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
    }
  }
  static RECT ItemRect(CQxToolBar* bar, int index) {
    RECT rect{};
    SendMessageA(bar->GetSafeHwnd(), TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
    return rect;
  }

  CFrameWnd parent_;
  int customised_ = 0;
};

TEST_F(ToolBarTest, TheFirstRunShowsTheDefaultLayoutAndStoresItAtOnce) {
  // Made without the helper so that the configured and stored lists can be checked before a window
  // exists. The default layout must already be in the registry at that point.
  CQxToolBar bar;
  EXPECT_EQ(bar.GetConfiguredButtons(), kDefault);
  EXPECT_EQ(MvCommon::GetToolbarLength(-1, 0), 14);
  EXPECT_EQ(StoredIds(), kDefault);
  ASSERT_EQ(bar.Create(&parent_, 1003, 1), 1);
  EXPECT_EQ(GetDlgCtrlID(bar.GetSafeHwnd()), 1003);
  EXPECT_EQ(Shown(&bar), kDefault);
  const struct {
    int index;
    int image;
    BYTE style;
  } kButtons[] = {{0, 2, TBSTYLE_CHECK}, {1, 0, TBSTYLE_SEP}, {2, 0, TBSTYLE_CHECK}, {5, 6, TBSTYLE_BUTTON},
                  {11, 11, TBSTYLE_BUTTON}, {13, 16, TBSTYLE_BUTTON}};
  for (const auto& b : kButtons) {
    SCOPED_TRACE(b.index);
    const TBBUTTON button = Button(&bar, b.index);
    // The mask drops style bits that do not matter here. TBSTYLE_BUTTON is 0, so a plain button
    // must have neither of the two bits. A separator's iBitmap is a width, which is why its image
    // is not compared.
    EXPECT_EQ(button.fsStyle & (TBSTYLE_SEP | TBSTYLE_CHECK), b.style);
    if (b.style != TBSTYLE_SEP) EXPECT_EQ(button.iBitmap, b.image);
  }
}

TEST_F(ToolBarTest, StoredListsOfEveryShape) {
  const Ids three = {ID_BAR_DICTATION, ID_BAR_PLAY, ID_BAR_OPEN};
  // One entry over the limit. Such a list is refused as a whole and the default layout used, not
  // cut to the first entries.
  Ids too_long(CQxToolBar::kMaxStoredButtons + 1, ID_BAR_HELP);
  // The smaller of the stored length and the number of stored entries decides: length 5 with three
  // entries gives three, length 2 gives the first two. A negative length or a list without entries
  // falls back to the default. Configured keeps identifiers as they were stored, while shown has 0
  // for those that became separators, so 12345 stays in the first list and is 0 in the second.
  const struct {
    const char* name;
    long length;
    bool store_ids;
    Ids ids;
    Ids configured;
    Ids shown;
  } kCases[] = {
      {"as stored", 3, true, three, three, three},
      {"a length beyond the stored entries reads only those", 5, true, three, three, three},
      {"a length far beyond them", 1000000, true, three, three, three},
      {"a shorter length reads that many", 2, true, three, {ID_BAR_DICTATION, ID_BAR_PLAY},
       {ID_BAR_DICTATION, ID_BAR_PLAY}},
      {"a negative length", -3, true, three, kDefault, kDefault},
      {"a length without entries", 3, false, {}, kDefault, kDefault},
      {"an empty value", 3, true, {}, kDefault, kDefault},
      {"more entries than a toolbar holds", 129, true, too_long, kDefault, kDefault},
      {"unknown ids and 0 become separators", 4, true, {12345, ID_BAR_HELP, 0, 32772},
       {12345, ID_BAR_HELP, 0, 32772}, {0, ID_BAR_HELP, 0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A toolbar can store its own list as it goes, so the bar of the case before may have left
    // values behind.
    m_registry->Clear();
    ASSERT_TRUE(MvCommon::SetToolbarLength(c.length));
    if (c.store_ids) {
      ASSERT_TRUE(MvCommon::SetToolbarButtons(c.ids.data(), static_cast<unsigned long>(c.ids.size() * 2)));
    }
    auto bar = Make();
    EXPECT_EQ(bar->GetConfiguredButtons(), c.configured);
    EXPECT_EQ(Shown(bar.get()), c.shown);
  }
}

TEST_F(ToolBarTest, AnOddStoredByteIsIgnored) {
  const WORD ids[] = {ID_BAR_SAVE, ID_BAR_HELP};
  ASSERT_TRUE(MvCommon::SetToolbarLength(2));
  // Three bytes hold one whole WORD and half of the next. Only Save counts, although the stored
  // length says two.
  ASSERT_TRUE(MvCommon::SetToolbarButtons(ids, 3));
  CQxToolBar bar;
  EXPECT_EQ(bar.GetConfiguredButtons(), Ids{ID_BAR_SAVE});
}

TEST_F(ToolBarTest, TheCustomiseMenuOffersWhatIsMissingOnceAndWhereToInsert) {
  Store(3, {ID_BAR_DICTATION, ID_BAR_SETTINGS, ID_BAR_HELP});
  auto bar = Make();
  // A point outside every button: no delete entry is offered, and the insert position becomes the
  // button count, 3.
  const HMENU menu = bar->BuildCustomiseMenu(POINT{-100, -100});
  ASSERT_NE(menu, nullptr);
  const HMENU insert = GetSubMenu(menu, 0);
  ASSERT_NE(insert, nullptr);
  std::vector<UINT> ids;
  std::vector<ULONG_PTR> data;
  // Insert entries are owner-drawn and carry their toolbar command as item data, which the
  // measuring and drawing handlers get back. The menu identifier is a different number from that
  // command.
  for (int i = 0; i < GetMenuItemCount(insert); ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoA(insert, i, TRUE, &info));
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    ids.push_back(info.wID);
    data.push_back(info.dwItemData);
  }
  // Every catalogue command without a button, the Microphone and Settings with several images once.
  EXPECT_EQ(ids, (std::vector<UINT>{5001, 5002, 5006, 5007, 5008, 5009, 5010, 5013, 5014, 5015, 5017, 5018, 5019}));
  // An insert identifier is 5000 plus the place in the catalogue, which matches the image index
  // where the tests show both: Open is 5006 with image 6. The gaps are Dictation, Settings and
  // Help, which are already on the bar, and the further Microphone images. The last entry, with
  // data 0, is the separator, offered even though the bar could already have one.
  EXPECT_EQ(data, (std::vector<ULONG_PTR>{ID_BAR_PLAY, ID_BAR_MICROPHONE, ID_BAR_OPEN, ID_BAR_SAVE,
                                          ID_BAR_ALTERNATIVES, ID_BAR_CONTEXT, ID_BAR_ADAPT, ID_BAR_FAST_FORWARD,
                                          ID_BAR_FAST_REWIND, ID_BAR_ABORT, ID_BAR_SLEEPING, ID_BAR_SPELLING, 0}));
  // A click outside every button appends; no delete entry; then reset, a separator and the main menu.
  EXPECT_EQ(bar->GetInsertPosition(), 3);
  // Starts at 1 because item 0 is the insert submenu. GetMenuItemID gives 0 for a separator.
  std::vector<UINT> top;
  for (int i = 1; i < GetMenuItemCount(menu); ++i) top.push_back(GetMenuItemID(menu, i));
  EXPECT_EQ(top, (std::vector<UINT>{CQxToolBar::kReset, 0, 32790, 32772}));
  // The caller owns the menu. Destroying it takes the submenu along.
  DestroyMenu(menu);
}

TEST_F(ToolBarTest, AClickOnAButtonOffersItsDeletionAndInsertsOnTheNearerSide) {
  Store(5, {ID_BAR_DICTATION, ID_BAR_PLAY, ID_BAR_OPEN, ID_BAR_SAVE, ID_BAR_HELP});
  auto bar = Make();
  // The index counts from 0, so this is the fourth button, Save. Its delete identifier is 6000 + 3
  // = 6003.
  const RECT third = ItemRect(bar.get(), 3);
  const struct {
    const char* name;
    POINT point;
    int insert_at;
    UINT delete_id;  // 0: none offered
  } kCases[] = {
      {"right of the middle of button 3", {third.right - 2, third.top + 2}, 4, 6003},
      {"left of the middle of button 3", {third.left + 2, third.top + 2}, 3, 6003},
      {"outside all buttons", {third.left + 2, third.bottom + 50}, 5, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Building the menu also records the insert position in the toolbar, whether or not the menu
    // is ever shown.
    const HMENU menu = bar->BuildCustomiseMenu(c.point);
    EXPECT_EQ(bar->GetInsertPosition(), c.insert_at);
    // Item 1 is the delete entry when the click hit a button. Otherwise the reset entry moves up
    // into that place.
    EXPECT_EQ(GetMenuItemID(menu, 1), c.delete_id ? c.delete_id : CQxToolBar::kReset);
    DestroyMenu(menu);
  }
}

TEST_F(ToolBarTest, CustomiseCommandsInsertDeleteAndReset) {
  const Ids start = {ID_BAR_DICTATION, ID_BAR_PLAY, ID_BAR_HELP};
  // Inserting depends on the click, deleting on the identifier alone. A click right of the middle
  // of button 0 gives position 1, so 5002 puts the Microphone at index 1. Command 6001 removes
  // index 1. Identifiers 5020 and 5998 are insert commands with no catalogue entry behind them and
  // leave the buttons as they were.
  const struct {
    const char* name;
    POINT click_at_button;  // x: index to click right of the middle of, -1 outside
    UINT command;
    Ids shown;
  } kCases[] = {
      {"insert the microphone after button 0", {0, 0}, 5002,
       {ID_BAR_DICTATION, ID_BAR_MICROPHONE, ID_BAR_PLAY, ID_BAR_HELP}},
      {"insert a separator at the end", {-1, 0}, 5019, {ID_BAR_DICTATION, ID_BAR_PLAY, ID_BAR_HELP, 0}},
      {"insert Spelling, the last catalogue entry", {1, 0}, 5018,
       {ID_BAR_DICTATION, ID_BAR_PLAY, ID_BAR_SPELLING, ID_BAR_HELP}},
      {"an insert beyond the catalogue does nothing", {0, 0}, 5020, start},
      {"the last insert identifier does nothing", {0, 0}, 5998, start},
      {"delete button 1", {1, 0}, 6001, {ID_BAR_DICTATION, ID_BAR_HELP}},
      {"reset", {1, 0}, 7000, kDefault},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case stores the starting list again, since the bar of the case before wrote its changed
    // one on going.
    Store(3, start);
    customised_ = 0;
    auto bar = Make();
    POINT point{0, 0};
    if (c.click_at_button.x < 0) {
      point = {1, ItemRect(bar.get(), 0).bottom + 50};
    } else {
      const RECT rect = ItemRect(bar.get(), c.click_at_button.x);
      // A rectangle's right edge is exclusive, so one pixel less is still on the button and well
      // past its middle.
      point = {rect.right - 1, rect.top + 1};
    }
    // The menu itself is not needed, but it must be built before the command is sent, because the
    // insert command uses the position that building recorded.
    DestroyMenu(bar->BuildCustomiseMenu(point));
    SendMessageA(bar->GetSafeHwnd(), WM_COMMAND, c.command, 0);
    EXPECT_EQ(Shown(bar.get()), c.shown);
    // The handler hears of every one of these commands once, also of the two that change nothing.
    EXPECT_EQ(customised_, 1);
    // Destroying the toolbar is what writes the list, so the registry is read only after this.
    bar.reset();
    EXPECT_EQ(StoredIds(), c.shown);
    EXPECT_EQ(MvCommon::GetToolbarLength(-1, 0), static_cast<long>(c.shown.size()));
  }
}

TEST_F(ToolBarTest, ButtonsAreStoredWhenTheBarGoesFirst) {
  Store(3, {ID_BAR_DICTATION, ID_BAR_PLAY, ID_BAR_HELP});
  auto bar = Make();
  SendMessageA(bar->GetSafeHwnd(), WM_COMMAND, 6001, 0);
  // Destroying the parent destroys the toolbar's window while the C++ object lives on. The list
  // has to be stored while the control still has its buttons.
  parent_.DestroyWindow();
  EXPECT_EQ(bar->GetSafeHwnd(), nullptr);
  EXPECT_EQ(StoredIds(), (Ids{ID_BAR_DICTATION, ID_BAR_HELP}));
  EXPECT_EQ(MvCommon::GetToolbarLength(-1, 0), 2);
  // The object goes without a window now and must not overwrite the stored list with an empty one.
  bar.reset();
  EXPECT_EQ(StoredIds(), (Ids{ID_BAR_DICTATION, ID_BAR_HELP}));
}

TEST_F(ToolBarTest, SizingDropsLeadingAndDoubledSeparators) {
  // Only leading and repeated separators go; one at the end stays, as in Play, 0, Open, 0. Tidying
  // never leaves the bar empty: no buttons at all, or three separators, both end as a single
  // separator.
  const struct {
    const char* name;
    Ids before, after;
  } kCases[] = {
      {"empty gets one separator", {}, {0}},
      {"a lone separator stays", {0}, {0}},
      {"leading separators go", {0, 0, ID_BAR_PLAY}, {ID_BAR_PLAY}},
      {"doubled separators collapse", {ID_BAR_PLAY, 0, 0, 0, ID_BAR_OPEN, 0}, {ID_BAR_PLAY, 0, ID_BAR_OPEN, 0}},
      {"only separators", {0, 0, 0}, {0}},
      {"nothing to tidy", {ID_BAR_PLAY, 0, ID_BAR_OPEN}, {ID_BAR_PLAY, 0, ID_BAR_OPEN}},
  };
  auto bar = Make();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Show(bar.get(), c.before);
    SIZE size{-1, -1};
    // Sizing is not a pure query. It removes or adds buttons in the control, which is what the
    // next line looks at.
    bar->CalcSize(&size, TRUE);
    EXPECT_EQ(Shown(bar.get()), c.after);
  }
}

TEST_F(ToolBarTest, SizeIsTheButtonsInARowOrAColumn) {
  auto bar = Make();
  Show(bar.get(), {ID_BAR_PLAY, 0, ID_BAR_OPEN});
  // Taken before sizing, while the buttons stand in a row. All three have a place in the sums
  // below because this layout needs no tidying.
  const RECT button = ItemRect(bar.get(), 0), separator = ItemRect(bar.get(), 1), last = ItemRect(bar.get(), 2);
  SIZE row{-1, -1}, column{-1, -1};
  bar->CalcSize(&row, TRUE);
  bar->CalcSize(&column, FALSE);
  EXPECT_EQ(row.cx, (button.right - button.left) + (separator.right - separator.left) + (last.right - last.left));
  EXPECT_EQ(row.cy, button.bottom - button.top);
  EXPECT_EQ(column.cx, button.right - button.left);
  // In a column a separator counts 5 pixels of height, whatever its width in a row.
  EXPECT_EQ(column.cy, (button.bottom - button.top) + 5 + (last.bottom - last.top));
}

// Against the oracle of the two messages it stands for, on a twin toolbar, from every starting state;
// none of its work passes the system's hooks, whose check costs a state change of the bar its time.
TEST_F(ToolBarTest, ButtonStatesEndAsCheckingAndEnablingLeaveThem) {
  const auto tool_bar = Make();
  const auto twin = Make();
  const HWND ours = tool_bar->GetSafeHwnd(), theirs = twin->GetSafeHwnd();
  // Static because a hook procedure is a plain function pointer: the lambda may not capture
  // anything, but it can reach static locals. They keep their values between repeated runs, hence
  // the assignments below.
  static HWND s_watched;
  static int s_hooked;
  s_watched = ours;
  s_hooked = 0;
  // A WH_CALLWNDPROC hook sees messages sent to windows of this thread before the window procedure
  // does. It counts only those for the bar under test, so the twin's messages do not matter.
  const HHOOK hook = SetWindowsHookExA(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(l)->hwnd == s_watched) ++s_hooked;
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  constexpr BYTE kStarts[] = {0,
                              TBSTATE_ENABLED,
                              TBSTATE_CHECKED,
                              TBSTATE_ENABLED | TBSTATE_CHECKED,
                              TBSTATE_ENABLED | TBSTATE_PRESSED,
                              TBSTATE_ENABLED | TBSTATE_CHECKED | TBSTATE_PRESSED};
  for (const BYTE start : kStarts) {
    // -1 means the checked state is to be left alone, so the twin then gets only the enabling
    // call.
    for (const int pressed : {-1, 0, 1}) {
      for (const BOOL enabled : {FALSE, TRUE}) {
        SCOPED_TRACE("start " + std::to_string(start) + ", pressed " + std::to_string(pressed) + ", enabled " +
                     std::to_string(enabled));
        for (const HWND window : {ours, theirs})
          SendMessageA(window, TB_SETSTATE, ID_BAR_DICTATION, MAKELONG(start, 0));
        // The TB_SETSTATE just sent to set up the start state passes the hook as well, so the
        // count starts again here.
        s_hooked = 0;
        tool_bar->SetButtonState(ID_BAR_DICTATION, pressed, enabled);
        EXPECT_EQ(s_hooked, 0) << "messages that passed the hooks";
        // The twin goes the long way, checking first and then enabling. Its final state is the
        // expected one for the single call above, pressed bit included.
        if (pressed >= 0) twin->CheckButton(ID_BAR_DICTATION, pressed);
        twin->EnableButton(ID_BAR_DICTATION, enabled);
        EXPECT_EQ(SendMessageA(ours, TB_GETSTATE, ID_BAR_DICTATION, 0), SendMessageA(theirs, TB_GETSTATE, ID_BAR_DICTATION, 0));
      }
    }
  }
  // Only EXPECT checks stand between setting the hook and this line, so it is reached even when a
  // combination fails.
  UnhookWindowsHookEx(hook);
  // A button the toolbar does not show.
  tool_bar->SetButtonState(ID_BAR_SPELLING, 1, TRUE);
  // TB_GETSTATE answers -1 for a command without a button, so the call neither failed the test nor
  // added Spelling to the bar.
  EXPECT_EQ(SendMessageA(ours, TB_GETSTATE, ID_BAR_SPELLING, 0), -1);
}

TEST_F(ToolBarTest, MicrophoneAndSettingsImagesFollowTheirStates) {
  Store(2, {ID_BAR_MICROPHONE, ID_BAR_SETTINGS});
  auto bar = Make(0);
  EXPECT_EQ(Button(bar.get(), 1).iBitmap, 12);
  // The cases build on each other on one bar, which shows that the two images are independent: the
  // Microphone keeps image 3 while Settings changes. The Microphone image is its state plus 2, so
  // state 3 gives 5 and state 1 gives 3. Settings has image 11 for flag 1 and 12 for flag 0.
  const struct {
    const char* name;
    std::function<void()> call;
    int microphone, settings;
  } kCases[] = {
      {"microphone state 3", [&] { bar->SetMicrophoneState(3); }, 5, 12},
      {"microphone state 1", [&] { bar->SetMicrophoneState(1); }, 3, 12},
      {"settings image 1", [&] { bar->SetSettingsImage(1); }, 3, 11},
      {"settings image 0", [&] { bar->SetSettingsImage(0); }, 3, 12},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.call();
    EXPECT_EQ(Button(bar.get(), 0).iBitmap, c.microphone);
    EXPECT_EQ(Button(bar.get(), 1).iBitmap, c.settings);
  }
}

TEST_F(ToolBarTest, ButtonsAreEnabledCheckedAndFoundByCommand) {
  Store(3, {ID_BAR_DICTATION, 0, ID_BAR_HELP});
  auto bar = Make();
  const HWND window = bar->GetSafeHwnd();
  // The separator between the two buttons must not stop the loop over all buttons from reaching
  // Help.
  bar->EnableAllButtons(FALSE);
  EXPECT_FALSE(SendMessageA(window, TB_ISBUTTONENABLED, ID_BAR_DICTATION, 0));
  EXPECT_FALSE(SendMessageA(window, TB_ISBUTTONENABLED, ID_BAR_HELP, 0));
  bar->EnableButton(ID_BAR_HELP, TRUE);
  EXPECT_TRUE(SendMessageA(window, TB_ISBUTTONENABLED, ID_BAR_HELP, 0));
  bar->CheckButton(ID_BAR_DICTATION, TRUE);
  EXPECT_TRUE(SendMessageA(window, TB_ISBUTTONCHECKED, ID_BAR_DICTATION, 0));
  RECT rect{-1, -1, -1, -1};
  EXPECT_EQ(bar->GetButtonRect(ID_BAR_HELP, &rect), 1);
  // Index 2, because the separator takes index 1.
  const RECT expected = ItemRect(bar.get(), 2);
  EXPECT_TRUE(EqualRect(&rect, &expected));
  EXPECT_EQ(bar->GetButtonRect(ID_BAR_SAVE, &rect), 0);
}

TEST_F(ToolBarTest, InsertMenuEntriesMeasureTextAndFrame) {
  auto bar = Make();
  const HWND window = bar->GetSafeHwnd();
  // The messages go straight to the toolbar without a menu being open. Width and height start at
  // 0, so what is compared below was filled in by the handler.
  MEASUREITEMSTRUCT command{ODT_MENU, 0, 5006, 0, 0, ID_BAR_OPEN};
  MEASUREITEMSTRUCT separator{ODT_MENU, 0, 5019, 0, 0, 0};
  SendMessageA(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&command));
  SendMessageA(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&separator));
  EXPECT_EQ(command.itemHeight, 23u);
  EXPECT_EQ(separator.itemHeight, 23u);
  // "Separator" is longer than "Open" in any font.
  EXPECT_GT(command.itemWidth, 23u + 9u);
  EXPECT_GT(separator.itemWidth, command.itemWidth);
}

// Pixels of a bitmap resource, read back through a memory device context.
COLORREF ResourcePixel(UINT bitmap_id, int x, int y) {
  CBitmap bitmap;
  EXPECT_TRUE(bitmap.LoadBitmap(bitmap_id));
  HDC memory = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  // Made from the screen's device context, because a fresh memory context holds a monochrome
  // bitmap and would give a monochrome copy. The drawing test makes its canvas the same way, so
  // both colours have gone through the same conversion and can be compared exactly.
  HBITMAP colour = CreateCompatibleBitmap(screen, 1, 1);
  HDC target = CreateCompatibleDC(screen);
  HGDIOBJ old_target = SelectObject(target, colour);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(target, 0, 0, 1, 1, memory, x, y, SRCCOPY);
  const COLORREF pixel = GetPixel(target, 0, 0);
  // Bitmaps must be out of their device contexts before they are deleted; this one is deleted by
  // its CBitmap on return.
  SelectObject(memory, old);
  SelectObject(target, old_target);
  DeleteObject(colour);
  DeleteDC(target);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixel;
}

TEST_F(ToolBarTest, InsertMenuEntriesDrawFrameImageAndHighlight) {
  auto bar = Make();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 200, 30);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, canvas);
  // NUMCOLORS is -1 on devices with more than 8 bits per pixel, which use the 256-colour strip
  // like the toolbar under test.
  const UINT strip = GetDeviceCaps(dc, NUMCOLORS) < 0 ? IDB_BUTTONS_256 : IDB_BUTTONS_16;
  const struct {
    const char* name;
    UINT state;
    int sys_colour;
  } kCases[] = {{"selected", ODS_SELECTED, COLOR_HIGHLIGHT}, {"not selected", 0, COLOR_MENU}};
  const int kOpenImage = 6;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemID = 5006;
    item.itemState = c.state;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 200, 25};
    item.itemData = ID_BAR_OPEN;
    SendMessageA(bar->GetSafeHwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    // Near the lower right corner of the 200 by 25 entry, away from image and text, so only the
    // background shows.
    EXPECT_EQ(GetPixel(dc, 198, 23), GetSysColor(c.sys_colour));
    // Points where the frame's light, face and dark edges meet, and the folder's edges.
    for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{21, 19}, POINT{22, 20}})
      EXPECT_EQ(GetPixel(dc, 3 + p.x, 1 + p.y), ResourcePixel(IDB_BUTTON_FRAME, p.x, p.y)) << p.x << "," << p.y;
    // The frame starts at (3, 1) and the image at (6, 4), three pixels further in both ways.
    // Images in the strip are 16 pixels wide, so image 6 begins at x = 96: canvas pixel (6, 12) is
    // compared with strip pixel (96, 8).
    for (POINT p : {POINT{0, 8}, POINT{1, 8}, POINT{14, 8}, POINT{15, 8}, POINT{7, 4}, POINT{7, 5}})
      EXPECT_EQ(GetPixel(dc, 6 + p.x, 4 + p.y), ResourcePixel(strip, kOpenImage * 16 + p.x, p.y)) << p.x << "," << p.y;
  }
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
}

}  // namespace
