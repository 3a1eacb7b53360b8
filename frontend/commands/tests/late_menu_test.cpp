// The command manager over a popup of another program that does not answer its read in time: the
// popup's group joins once the program answers, as long as the menu loop lasts.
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
constexpr const char* kPeerTitle = "QxLatePopupPeer";

class LatePopupTest : public CommandManagerFixture {
 protected:
  bool Asked(const std::string& group) {
    return PumpUntil([&] { return Has(Groups(QXRCG_ADD_GRAMMAR), group); });
  }
  // No registration of group while the popup would have been read again a few times.
  bool NeverAsked(const std::string& group) {
    PumpUntil([] { return false; }, 4 * kQxPopupReadAgainMs);
    return !Has(Groups(QXRCG_ADD_GRAMMAR), group);
  }
};

TEST_F(LatePopupTest, APopupReadLateJoinsWhileItsLoopLasts) {
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxInstalledPrograms programs("latepopup", {"menu_peer.exe"});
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
  const HMENU file = items[0].submenu;
  ASSERT_NE(file, nullptr);
  const auto hanging = [&] {
    char title[64] = {};
    GetWindowTextA(peer, title, sizeof(title));
    return std::string(title) == std::string(kPeerTitle) + " hung";
  };

  const struct {
    const char* name;
    bool busy;       // the peer does not answer when its popup opens
    bool loop_ends;  // the menu loop ends before the peer answers
    bool joins;
  } kCases[] = {
      {"answered at once", false, false, true},
      {"answered after the popup opened", true, false, true},
      {"the loop ended before the answer", true, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    command.Forget();
    CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
    {
      // The menu bar's group names the popup's: read whatever the machine's pace.
      const QxAnswerBudget budget(kQxAnsweringPeerMs);
      manager.OnUserSetFocus(peer, 0);
    }
    ASSERT_TRUE(Asked("MenuBarCommands"));
    if (c.busy) {
      PostMessageA(peer, kPeerHang, 0, 0);
      ASSERT_TRUE(PumpUntil(hanging, 10000)) << "the peer did not hang";
    }
    manager.OnUserEnterMenu(0, reinterpret_cast<LPARAM>(peer));
    manager.OnInitMenuPopup(reinterpret_cast<WPARAM>(file), 0);
    if (c.busy) {
      ASSERT_TRUE(hanging()) << "the peer answered before its popup was read";
    }
    if (c.loop_ends) manager.OnExitMenu(0, 0);
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutA(peer, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer), 0u) << "the peer does not answer";
    if (c.joins) {
      EXPECT_TRUE(Asked("Menu-File"));
      ASSERT_NE(manager.GetTopMenuGroup(), nullptr);
      EXPECT_EQ(manager.GetTopMenuGroup()->GetMenu(), file);
    } else {
      EXPECT_TRUE(NeverAsked("Menu-File"));
      EXPECT_EQ(manager.GetMenuGroupCount(), 1u);
    }
    manager.OnExitMenu(0, 0);
  }
  PostMessageA(peer, WM_CLOSE, 0, 0);
}

}  // namespace
