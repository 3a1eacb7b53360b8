// The "What can I say" window: the topics and phrases it lists, folding a group, docking to an edge,
// and how it tells its owner that it came and went.
#include "platform/hintara.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// An owner that writes down every "IAmAnInterfaceOwner" it gets.
class OwnerFrame : public CFrameWnd {
 public:
  // Pairs of wParam (the window) and lParam (1 made, 0 gone) in the order they came. Tests compare
  // the whole vector, so a repeated or missing announcement fails as well as a wrong one.
  std::vector<std::pair<HWND, LPARAM>> announced;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    // Windows gives one number to a registered message name for the whole session, so asking by
    // name here yields the number the dialog sends without the two sharing a variable.
    if (message == ::RegisterWindowMessageA(CQxWCISDlg::kInterfaceOwnerMessage)) {
      announced.emplace_back(reinterpret_cast<HWND>(w), l);
      return 0;
    }
    return CFrameWnd::WindowProc(message, w, l);
  }
};

CQxChunkValueList<CQxString> Phrases(std::initializer_list<const char*> texts) {
  CQxChunkValueList<CQxString> list;
  for (const char* text : texts) list.Append(text);
  return list;
}

// The lines of the window's list box as the user sees them.
std::vector<CQxString> ListedLines(const CQxWCISDlg& dialog) {
  // Asks the real list box rather than the dialog's own topics, so a change that was stored but
  // never drawn into the control shows up as a difference.
  HWND list = GetDlgItem(dialog.GetHwnd(), CQxWCISDlg::kListId);
  std::vector<CQxString> lines;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size, so the buffer must be longer than the longest line a test
    // lists, with its closing zero.
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

TEST(WCISDlgTest, ListsTopicsWithTheirPhrasesAsTheyComeAndGo) {
  OwnerFrame owner;
  ASSERT_TRUE(owner.Create("bar"));
  CQxWCISDlg dialog(owner.GetSafeHwnd());
  ASSERT_TRUE(dialog.Create(owner.GetSafeHwnd()));
  using Lines = std::vector<CQxString>;
  // The steps build on each other and cannot be reordered: each runs on the dialog as the steps
  // before left it. "Dictation Mode" is folded in the fourth step, for example, and stays a bare
  // title in the later ones because nothing unfolds it.
  const struct {
    const char* name;
    std::function<void()> change;
    Lines want;
  } kSteps[] = {
      {"first topic", [&] { dialog.AddTopic("Editing", "EditCommands", Phrases({"Undo", "Select all"})); },
       {"Editing", "    Undo", "    Select all"}},
      {"second topic after it",
       [&] { dialog.AddTopic("Dictation Mode", "Dictation Mode", Phrases({"Stop dictation", "comma"})); },
       {"Editing", "    Undo", "    Select all", "Dictation Mode", "    Stop dictation", "    comma"}},
      {"a group folded by name", [&] { dialog.ShowGroup("EditCommands", 0); },
       {"Editing", "Dictation Mode", "    Stop dictation", "    comma"}},
      {"a group folded by title", [&] { dialog.ShowGroup("Dictation Mode", 0); }, {"Editing", "Dictation Mode"}},
      {"unfolded again", [&] { dialog.ShowGroup("EditCommands", 1); },
       {"Editing", "    Undo", "    Select all", "Dictation Mode"}},
      {"a topic added again takes its new phrases",
       [&] { dialog.AddTopic("Editing", "EditCommands", Phrases({"Copy"})); },
       {"Editing", "    Copy", "Dictation Mode"}},
      {"a topic without phrases", [&] { dialog.AddTopic("Menus", "MenuCommands", Phrases({})); },
       {"Editing", "    Copy", "Dictation Mode", "Menus"}},
      {"removed", [&] { dialog.RemoveTopic("EditCommands"); }, {"Dictation Mode", "Menus"}},
      {"removing an unknown group", [&] { dialog.RemoveTopic("NoSuchGroup"); }, {"Dictation Mode", "Menus"}},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    step.change();
    // GetLines works the lines out from the topics, while ListedLines reads what FillList last put
    // into the control. Checking both after each step catches a method that changes the topics
    // without refilling the list.
    EXPECT_EQ(dialog.GetLines(), step.want);
    EXPECT_EQ(ListedLines(dialog), step.want);
  }
}

TEST(WCISDlgTest, IsAToolWindowThatAnnouncesItselfToItsOwnerAndIsClosedByTheUser) {
  OwnerFrame owner;
  ASSERT_TRUE(owner.Create("bar"));
  CQxWCISDlg dialog(owner.GetSafeHwnd());
  EXPECT_FALSE(dialog.HasBeenClosed());
  EXPECT_EQ(dialog.GetHwnd(), nullptr);
  ASSERT_TRUE(dialog.Create(nullptr)) << "owned by the window given at construction";
  EXPECT_FALSE(dialog.Create(owner.GetSafeHwnd())) << "made once";
  HWND window = dialog.GetHwnd();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner.GetSafeHwnd());
  EXPECT_NE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  char title[64] = {};
  GetWindowTextA(window, title, sizeof(title));
  EXPECT_STREQ(title, "What can I say");
  // The message is sent, not posted, so it is already recorded when Create returns and no message
  // loop is needed. The refused second Create must add no entry.
  EXPECT_EQ(owner.announced, (std::vector<std::pair<HWND, LPARAM>>{{window, 1}}));

  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(dialog.HasBeenClosed());
  EXPECT_EQ(dialog.GetHwnd(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  // The second entry still carries the old handle, although GetHwnd is null by now: the dialog has
  // to announce its end before the handle is cleared.
  EXPECT_EQ(owner.announced, (std::vector<std::pair<HWND, LPARAM>>{{window, 1}, {window, 0}}));
  dialog.AddTopic("Editing", "EditCommands", Phrases({"Undo"}));  // a closed window takes changes quietly
}

TEST(WCISDlgTest, DocksToAnEdgeOfTheWorkAreaAndFloatsBack) {
  // With no parent here or in Create there is no owner, so the announcements go nowhere and only
  // placement is tested.
  CQxWCISDlg dialog;
  ASSERT_TRUE(dialog.Create());
  RECT work{}, floating{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(dialog.GetHwnd(), &floating);
  // Docking keeps the width and takes the full height of the work area. With a width of 260 and a
  // work area from 0 to 1024, docking right puts the left edge at 764.
  const long width = floating.right - floating.left;
  // Each row starts from the placement of the row before. State 5 must therefore leave the window
  // docked right, and the last row must bring back the rectangle from before the first docking,
  // which shows that going from left to right did not overwrite it.
  const struct {
    const char* name;
    int state, want_state;
    RECT want;
  } kSteps[] = {
      {"left", CQxWCISDlg::kDockLeft, 0, {work.left, work.top, work.left + width, work.bottom}},
      {"right", CQxWCISDlg::kDockRight, 2, {work.right - width, work.top, work.right, work.bottom}},
      {"not a state", 5, 2, {work.right - width, work.top, work.right, work.bottom}},
      {"floating again", CQxWCISDlg::kFloating, -2, floating},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    dialog.SetState(step.state);
    EXPECT_EQ(dialog.GetState(), step.want_state);
    RECT got{};
    GetWindowRect(dialog.GetHwnd(), &got);
    EXPECT_TRUE(EqualRect(&got, &step.want)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
}

}  // namespace
