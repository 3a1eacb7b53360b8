// The command manager over the menus of another program that does not answer their read in time: the
// menu bar's group joins once the program answers, as long as the window keeps the focus, and an open
// popup's as long as the menu loop lasts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/commands/groups/testing/installed_hook.h"
#include "frontend/commands/groups/testing/menu_test_support.h"
#include "frontend/commands/menu_reader.h"
#include "frontend/commands/spoken_command_manager.h"
#include "frontend/commands/testing/answer_budget.h"
#include "frontend/commands/testing/command_manager_fixture.h"
#include "protocols/recognizer_protocol.h"
#include "testing/installed_programs.h"

namespace {

using qx_scripted::CommandManagerFixture;

// menu_peer's message that keeps it from answering for 3 s, its title saying " hung" meanwhile.
constexpr UINT kPeerHang = WM_APP + 9;
constexpr const char* kPeerTitle = "QxLateMenuPeer";

class LateMenuTest : public CommandManagerFixture {
 protected:
  bool Asked(const std::string& group) {
    return PumpUntil([&] { return Has(Groups(QXRCG_ADD_GRAMMAR), group); });
  }
  // No registration of group while the menu would have been read again a few times.
  bool NeverAsked(const std::string& group) {
    PumpUntil([] { return false; }, 4 * kQxMenuReadAgainMs);
    return !Has(Groups(QXRCG_ADD_GRAMMAR), group);
  }
};

TEST_F(LateMenuTest, AMenuReadLateJoinsWhileItIsShown) {
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxInstalledPrograms programs("latemenu", {"menu_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  const HANDLE process = programs.Start("menu_peer.exe", std::string(kPeerTitle) + " none");
  const HWND peer = process != nullptr ? QxInstalledPrograms::WindowOf(process, kPeerTitle) : nullptr;
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(QxWaitForInTargetReads(peer));
  std::vector<QxMenuItem> items;
  {
    const QxAnswerBudget budget(kQxAnsweringPeerMs);
    ASSERT_TRUE(QxReadMenuItems(peer, GetMenu(peer), &items));
  }
  ASSERT_FALSE(items.empty());
  const HMENU bar_menu = GetMenu(peer);
  const HMENU file = items[0].submenu;
  ASSERT_NE(file, nullptr);
  // Another top-level window, without a menu bar.
  const HWND other = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  const auto hanging = [&] {
    char title[64] = {};
    GetWindowTextA(peer, title, sizeof(title));
    return std::string(title) == std::string(kPeerTitle) + " hung";
  };

  enum class Hang { kNever, kAtFocus, kAtPopup };
  enum class Popup { kNone, kBeforeAnswer, kAfterAnswer };
  enum class Then { kNothing, kLoopEnds, kFocusMoves, kWindowGoes };  // before the peer answers
  enum class Top { kNone, kBar, kFile };
  const struct {
    const char* name;
    Hang hang;
    Popup popup;
    Then then;
    const char* group;
    bool joins;  // group joins, or is never asked for
    unsigned long groups;
    Top top;
  } kCases[] = {
      {"popup answered at once", Hang::kNever, Popup::kBeforeAnswer, Then::kNothing, "Menu-File", true, 2, Top::kFile},
      {"popup answered after it opened", Hang::kAtPopup, Popup::kBeforeAnswer, Then::kNothing, "Menu-File", true, 2,
       Top::kFile},
      {"the loop ended before the popup's answer", Hang::kAtPopup, Popup::kBeforeAnswer, Then::kLoopEnds,
       "Menu-File", false, 1, Top::kBar},
      {"bar answered after the focus change", Hang::kAtFocus, Popup::kNone, Then::kNothing, "MenuBarCommands", true, 1,
       Top::kBar},
      {"the focus moved before the bar's answer", Hang::kAtFocus, Popup::kNone, Then::kFocusMoves, "MenuBarCommands",
       false, 0, Top::kNone},
      // Named after the bar's item, not "Menu-Context", though the bar's timer has not run yet.
      {"popup opened once the bar's program answers", Hang::kAtFocus, Popup::kAfterAnswer, Then::kNothing,
       "Menu-File", true, 2, Top::kFile},
      // Last: the peer is gone afterwards.
      {"the window went away before the bar's answer", Hang::kAtFocus, Popup::kNone, Then::kWindowGoes,
       "MenuBarCommands", false, 0, Top::kNone},
  };
  const auto hang = [&] {
    PostMessageA(peer, kPeerHang, 0, 0);
    return PumpUntil(hanging, 10000);
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    command.Forget();
    CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
    if (c.hang == Hang::kAtFocus) {
      ASSERT_TRUE(hang()) << "the peer did not hang";
      manager.OnUserSetFocus(peer, 0);
      ASSERT_TRUE(hanging()) << "the peer answered before its menu bar was read";
    } else {
      {
        // The menu bar's group names the popup's: read whatever the machine's pace.
        const QxAnswerBudget budget(kQxAnsweringPeerMs);
        manager.OnUserSetFocus(peer, 0);
      }
      ASSERT_TRUE(Asked("MenuBarCommands"));
    }
    if (c.hang == Hang::kAtPopup) {
      ASSERT_TRUE(hang()) << "the peer did not hang";
    }
    const auto open_file = [&] {
      manager.OnUserEnterMenu(0, reinterpret_cast<LPARAM>(peer));
      manager.OnInitMenuPopup(reinterpret_cast<WPARAM>(file), 0);
    };
    if (c.popup == Popup::kBeforeAnswer) open_file();
    if (c.hang != Hang::kNever) {
      ASSERT_TRUE(hanging()) << "the peer answered before its menu was read";
    }
    if (c.then == Then::kLoopEnds) manager.OnExitMenu(0, 0);
    if (c.then == Then::kFocusMoves) manager.OnUserSetFocus(other, 0);
    if (c.then == Then::kWindowGoes) {
      PostMessageA(peer, WM_CLOSE, 0, 0);
      ASSERT_TRUE(PumpUntil([&] { return !IsWindow(peer); }, 10000)) << "the peer's window stays";
    } else {
      DWORD_PTR answer = 0;
      ASSERT_NE(SendMessageTimeoutA(peer, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer), 0u)
          << "the peer does not answer";
    }
    // The peer answers from now on, slow under load as it may be. No timer has run since it answered.
    const QxAnswerBudget budget(kQxAnsweringPeerMs);
    if (c.popup == Popup::kAfterAnswer) open_file();
    if (c.joins) {
      EXPECT_TRUE(Asked(c.group));
    } else {
      EXPECT_TRUE(NeverAsked(c.group));
    }
    EXPECT_EQ(manager.GetMenuGroupCount(), c.groups);
    const CQxMenuCommandData* top = manager.GetTopMenuGroup();
    EXPECT_EQ(top != nullptr ? top->GetMenu() : nullptr,
              c.top == Top::kBar ? bar_menu : c.top == Top::kFile ? file : nullptr);
    EXPECT_FALSE(manager.IsReadingAgain());
    manager.OnExitMenu(0, 0);
  }
  DestroyWindow(other);
}

}  // namespace
