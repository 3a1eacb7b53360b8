// The command manager with the front-end's recognizer application over the scripted command recognizer:
// what is registered, in which order, which group starts switched off, the modes, the alternative
// selection, the editing groups, the add-ins and the removal at the end; a grammar that does not build
// keeps its group out.
#include "frontend/commands/spoken_command_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontend/commands/testing/command_manager_fixture.h"
#include "frontend/commands/testing/class_windows.h"
#include "frontend/commands/win_word_protocol.h"
#include "protocols/recognizer_protocol.h"

namespace {

using SpokenCommandManagerTest = qx_scripted::CommandManagerFixture;

TEST_F(SpokenCommandManagerTest, TheWordProcessorsBlocksExistWhileTheManagerRuns) {
  const auto exists = [] {
    const HANDLE flag = OpenFileMappingA(FILE_MAP_READ, FALSE, kQxWWAliveFlag);
    if (flag != nullptr) CloseHandle(flag);
    return flag != nullptr;
  };
  // First in the program: no test before it made them (they stay until the program ends).
  CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
  EXPECT_TRUE(exists());
}

TEST_F(SpokenCommandManagerTest, RegistersInOrderSleepingOffAndRemovesAtTheEnd) {
  const std::vector<std::string> registered = {
      "System Commands",          "RichEditCommands",         "Quillora Commands",
      "Spelling Commands",        "Group Commands",           "SleepingCommands",
      "Navigation Commands",      "Keyboard and Mouse Commands", "Correction Commands",
      "Editing Commands",         "Cursor Movement Commands", "Text Selection/Deletion Commands",
      "Start Commands"};
  // The groups that are on and go off while sleeping.
  const std::vector<std::string> switched = {
      "Correction Commands", "Cursor Movement Commands", "Editing Commands", "Group Commands",
      "Keyboard and Mouse Commands", "Navigation Commands", "Quillora Commands", "Start Commands",
      "System Commands", "Text Selection/Deletion Commands"};
  const auto with = [&](const char* flag, const char* sleeping) {
    std::vector<std::string> activations;
    for (const std::string& name : switched) activations.push_back(name + flag);
    activations.push_back(std::string("SleepingCommands") + sleeping);
    std::sort(activations.begin(), activations.end());
    return activations;
  };
  {
    CQxSpokenCommandManager groups(app.get(), &bar, nullptr);
    ASSERT_TRUE(PumpUntilCount(QXRCG_ADD_GRAMMAR, registered.size()));
    EXPECT_EQ(Groups(QXRCG_ADD_GRAMMAR), registered);
    EXPECT_NE(groups.Find("Alternative Selection"), nullptr);
    ASSERT_TRUE(PumpUntil([&] {
      return Has(command.Activations(), "SleepingCommands:0") && Has(command.Activations(), "RichEditCommands:0");
    }));

    const struct {
      const char* name;
      void (CQxSpokenCommandManager::*call)();
      int sleeping;
      std::vector<std::string> activations;  // in any order
    } kModes[] = {
        {"enter", &CQxSpokenCommandManager::EnterSleepingMode, 1, with(":0", ":1")},
        {"leave", &CQxSpokenCommandManager::LeaveSleepingMode, 0, with(":1", ":0")},
    };
    for (const auto& mode : kModes) {
      SCOPED_TRACE(mode.name);
      command.Forget();
      (groups.*mode.call)();
      EXPECT_EQ(groups.IsSleepingMode(), mode.sleeping);
      std::vector<std::string> got;
      PumpUntil([&] {
        got = command.Activations();
        std::sort(got.begin(), got.end());
        return got == mode.activations;
      });
      EXPECT_EQ(got, mode.activations);
    }
    command.Forget();
  }
  ASSERT_TRUE(PumpUntilCount(QXRCG_REMOVE_GRAMMAR, registered.size()));
  std::vector<std::string> removed = Groups(QXRCG_REMOVE_GRAMMAR);
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> want = registered;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(removed, want);
}

TEST_F(SpokenCommandManagerTest, AGrammarThatDoesNotBuildKeepsOnlyItsGroupOut) {
  qx_scripted::WriteFile(m_scratch.Path("crsrmove.bnf"), "<cursor> = \"move\" [#A=0\n");
  qx_scripted::WriteFile(m_scratch.Path("showhide.bnf"), "<g> = \"show\" [#A=1] \"editing\" [#B=\"Editing\"].\n");
  CQxSpokenCommandManager groups(app.get(), &bar, nullptr, InFolder(m_scratch.Folder()));
  // Neither the spelling grammar nor start.ini lies in the folder; the grammar groups without their files
  // stay out too, and phrase lists fall back to their defaults.
  ASSERT_TRUE(PumpUntilCount(QXRCG_ADD_GRAMMAR, 6));
  PumpUntil([] { return false; }, 300);  // another registration would have come by now
  EXPECT_EQ(Groups(QXRCG_ADD_GRAMMAR),
            (std::vector<std::string>{"System Commands", "Quillora Commands", "Group Commands", "SleepingCommands",
                                      "Correction Commands", "Editing Commands"}));
}

TEST_F(SpokenCommandManagerTest, FocusSwitchesTheRichEditGroup) {
  CQxSpokenCommandManager groups(app.get(), &bar, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Has(command.Activations(), "RichEditCommands:0"); }));
  QxClassWindows windows;
  const struct {
    const char* class_name;
    const char* activation;
  } kCases[] = {{"RichEdit20A", "RichEditCommands:1"}, {"Button", "RichEditCommands:0"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.class_name);
    command.Forget();
    groups.OnUserSetFocus(windows.Make(c.class_name), 0);
    EXPECT_TRUE(PumpUntil([&] { return Has(command.Activations(), c.activation); }));
  }
}

TEST_F(SpokenCommandManagerTest, AlternativeSelectionIsRegisteredWhileThePopupIsOpen) {
  const char* kTitle = "Alternative Selection";
  {
    CQxSpokenCommandManager groups(app.get(), &bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Has(command.Activations(), "SleepingCommands:0"); }));
    EXPECT_FALSE(Has(Groups(QXRCG_ADD_GRAMMAR), kTitle));
    groups.ActivateAlternativeSelection(3);
    EXPECT_TRUE(PumpUntil([&] { return Has(Groups(QXRCG_ADD_GRAMMAR), kTitle); }));
    groups.DeactivateAlternativeSelection();
    EXPECT_TRUE(PumpUntil([&] { return Has(Groups(QXRCG_REMOVE_GRAMMAR), kTitle); }));
    command.Forget();
    groups.ActivateAlternativeSelection(2);
    ASSERT_TRUE(PumpUntil([&] { return Has(Groups(QXRCG_ADD_GRAMMAR), kTitle); }));
    // The alternatives' own popup gets no menu group while it is open.
    const HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 1, "&One");
    groups.OnUserEnterMenu(1, 0);
    groups.OnInitMenuPopup(reinterpret_cast<WPARAM>(popup), 0);
    EXPECT_EQ(groups.GetTopMenuGroup(), nullptr);
    groups.OnExitMenu(0, 0);
    DestroyMenu(popup);
  }
  // Still open when the groups go: removed with them.
  EXPECT_TRUE(PumpUntil([&] { return Has(Groups(QXRCG_REMOVE_GRAMMAR), kTitle); }));
}

// Each mode switch reaches the recognizer once, however often it is asked for; the editing groups only
// change with the destination.
TEST_F(SpokenCommandManagerTest, ModesAndEditingGroupsSwitchOnlyOnChange) {
  CQxSpokenCommandManager manager(app.get(), &bar, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Has(command.Activations(), "SleepingCommands:0"); }));
  const std::vector<std::string> kEditing = {"Correction Commands", "Editing Commands", "Cursor Movement Commands",
                                             "Text Selection/Deletion Commands"};
  const auto editing = [&](const char* flag) {
    std::vector<std::string> names;
    for (const std::string& name : kEditing) names.push_back(name + flag);
    return names;
  };
  const struct {
    const char* name;
    std::function<void()> twice;
    std::vector<std::string> watched;      // the groups whose activations count
    std::vector<std::string> activations;  // each once, in any order
    int spelling;
  } kCases[] = {
      {"enter spelling", [&] { manager.EnterSpellingMode(); manager.EnterSpellingMode(); }, {"Spelling Commands"},
       {"Spelling Commands:1"}, 1},
      {"leave spelling", [&] { manager.LeaveSpellingMode(); manager.LeaveSpellingMode(); }, {"Spelling Commands"},
       {"Spelling Commands:0"}, 0},
      {"leave when not spelling", [&] { manager.LeaveSpellingMode(); }, {"Spelling Commands"}, {}, 0},
      {"editing on when on", [&] { manager.ActivateEditingCommands(1); }, kEditing, {}, 0},
      {"editing off", [&] { manager.ActivateEditingCommands(0); manager.ActivateEditingCommands(0); }, kEditing,
       editing(":0"), 0},
      {"editing on", [&] { manager.ActivateEditingCommands(1); manager.ActivateEditingCommands(1); }, kEditing,
       editing(":1"), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    command.Forget();
    c.twice();
    EXPECT_EQ(manager.IsSpellingMode(), c.spelling);
    // A second switch, had it been made, would have arrived by now.
    PumpUntil([] { return false; }, 500);
    std::vector<std::string> got;
    // The exclusive switch of a mode changes other groups too: only the watched ones count.
    for (const std::string& a : command.Activations())
      for (const std::string& name : c.watched)
        if (a.rfind(name + ":", 0) == 0) got.push_back(a);
    std::vector<std::string> want = c.activations;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

}  // namespace
