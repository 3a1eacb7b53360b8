// Add-ins over the scripted command recognizer: the names their groups are registered under, replacing
// and removing groups, the commands they get back, and the release that leaves no registration behind.
#include "frontend/commands/grammar_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/commands/add_in_directory.h"
#include "frontend/commands/testing/command_manager_fixture.h"
#include "protocols/recognizer_protocol.h"
#include "testing/scratch_folder.h"

namespace {

using qx_scripted::CommandManagerFixture;

class AddInTest : public CommandManagerFixture {
 protected:
  // Lets a braced list stand inside EXPECT_EQ: the macro would split a bare list at its commas,
  // while the parentheses of this call hold it together.
  std::vector<std::string> Expected(std::vector<std::string> names) { return names; }
};

TEST_F(AddInTest, LoadsCallsInOrderAndReleasesWithoutRegistrations) {
  const CQxString path = InstallAddIn(m_scratch.Folder(), "a.dll");
  ASSERT_FALSE(path.IsEmpty());
  CQxString unique;
  {
    // The inner scope destroys support before the last checks, while path and unique live on for
    // them.
    CQxGrammarSupport support(path, app.get());
    ASSERT_TRUE(support.GetClient().IsLoaded());
    EXPECT_EQ(Events(path), Expected({"loaded", "outlet"}));
    CQxGrammarInterface* outlet = Outlet(path);
    // The outlet handed to the add-in is the support object itself, so the calls through outlet
    // below act directly on support's groups.
    ASSERT_EQ(outlet, &support);
    unique = support.GetUniqueName("Mail");
    EXPECT_EQ(outlet->AddGrammar(MailGrammar(), "Mail"), 1u);
    // A return of 1 does not show that the request has reached the recognizer, so messages are
    // pumped until the group name turns up there.
    ASSERT_TRUE(PumpUntil([&] { return Has(Groups(QXRCG_ADD_GRAMMAR), unique.str()); }));

    // Switching its group off is accepted and changes nothing.
    command.Forget();
    EXPECT_EQ(outlet->ActivateGrammar("Mail", 0), 1u);
    EXPECT_EQ(outlet->ActivatePhraseList("Mail", 0), 1u);

    // A command of the group reaches the add-in under the add-in's own name.
    ASSERT_EQ(support.GetGroupCount(), 1u);
    // The result carries the unique name, as registered with the recognizer; the event checked
    // below must show plain "Mail" again.
    CQxCommandResult result(unique, "check mail", CQxAnnotationList());
    EXPECT_EQ(support.GetExecuter(0)->ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(Events(path).back(), "execute Mail check mail");

    // Removing what it never registered fails.
    EXPECT_EQ(outlet->RemoveGrammar("Calendar"), 0u);
    EXPECT_EQ(outlet->RemovePhraseList("Calendar"), 0u);
    // Covers the two switch-off calls above as well: neither may have led to an activation
    // request.
    EXPECT_TRUE(command.Activations().empty());
  }
  // Released while still holding its group: the registration goes with it.
  EXPECT_TRUE(PumpUntil([&] { return Has(Groups(QXRCG_REMOVE_GRAMMAR), unique.str()); }));
  EXPECT_EQ(Events(path).back(), "unloaded");
}

// The add-in removes the very group whose command it is handling. The name it was given must stay
// readable through that, and the executer's call must still return 1.
TEST_F(AddInTest, AGroupReplacedByItsOwnCommandKeepsTheNameTheAddInGot) {
  const CQxString path = InstallAddIn(m_scratch.Folder(), "a.dll");
  ASSERT_FALSE(path.IsEmpty());
  CQxGrammarSupport support(path, app.get());
  // Static because the reaction below must convert to a plain function pointer and so cannot
  // capture. It is assigned separately, since a static's initializer would run only once even if
  // the test is repeated with a new scratch folder.
  static CQxString grammar;
  grammar = MailGrammar();
  ASSERT_EQ(Outlet(path)->AddGrammar(grammar, "Mail"), 1u);
  using Reaction = void (*)(CQxGrammarInterface*, const char*);
  const auto react = reinterpret_cast<void (*)(Reaction)>(
      GetProcAddress(GetModuleHandleA(path.GetText()), "testAddInReactWith"));
  ASSERT_NE(react, nullptr);
  react([](CQxGrammarInterface* outlet, const char* group) {
    outlet->RemoveGrammar(group);
    outlet->AddGrammar(grammar, "Calendar");
  });
  CQxCommandResult result(support.GetUniqueName("Mail"), "check mail", CQxAnnotationList());
  EXPECT_EQ(support.GetExecuter(0)->ExecuteAfterSaid(result), 1u);
  react(nullptr);
  EXPECT_EQ(Events(path).back(), "execute Mail check mail");
  // One group is left, under the new name: "Mail" went and "Calendar" came while the command was
  // being executed.
  ASSERT_EQ(support.GetGroupCount(), 1u);
  EXPECT_EQ(support.GetExecuter(0)->GetGroupName(), "Calendar");
}

TEST_F(AddInTest, TheSameGroupTwiceIsReplaced) {
  const CQxString path = InstallAddIn(m_scratch.Folder(), "a.dll");
  ASSERT_FALSE(path.IsEmpty());
  CQxGrammarSupport support(path, app.get());
  const CQxString unique = support.GetUniqueName("Mail");
  ASSERT_EQ(Outlet(path)->AddGrammar(MailGrammar(), "Mail"), 1u);
  ASSERT_EQ(Outlet(path)->AddGrammar(MailGrammar(), "Mail"), 1u);
  // Both requests must have arrived before the exact comparison of the list below.
  ASSERT_TRUE(PumpUntilCount(QXRCG_ADD_GRAMMAR, 2));
  EXPECT_EQ(Groups(QXRCG_ADD_GRAMMAR), Expected({unique.str(), unique.str()}));
  // Two additions and one removal under the same name leave one registration, matching the single
  // group that support still holds.
  EXPECT_TRUE(PumpUntil([&] { return Groups(QXRCG_REMOVE_GRAMMAR) == Expected({unique.str()}); }));
  EXPECT_EQ(support.GetGroupCount(), 1u);
}

// The copies a.dll and b.dll load as separate modules, each with its own event list and outlet.
// Both add a group "Mail", which must reach the recognizer under two different names.
TEST_F(AddInTest, TwoAddInsKeepTheirOwnGroupsOfOneName) {
  const CQxString first_path = InstallAddIn(m_scratch.Folder(), "a.dll");
  const CQxString second_path = InstallAddIn(m_scratch.Folder(), "b.dll");
  ASSERT_FALSE(first_path.IsEmpty());
  ASSERT_FALSE(second_path.IsEmpty());
  CQxGrammarSupport first(first_path, app.get()), second(second_path, app.get());
  ASSERT_NE(first.GetUniqueName("Mail"), second.GetUniqueName("Mail"));
  ASSERT_EQ(Outlet(first_path)->AddGrammar(MailGrammar(), "Mail"), 1u);
  ASSERT_EQ(Outlet(second_path)->AddGrammar(MailGrammar(), "Mail"), 1u);
  ASSERT_TRUE(PumpUntilCount(QXRCG_ADD_GRAMMAR, 2));
  EXPECT_EQ(Groups(QXRCG_ADD_GRAMMAR),
            Expected({first.GetUniqueName("Mail").str(), second.GetUniqueName("Mail").str()}));
  // Unlike a second "Mail" from the same add-in, one from another add-in replaces nothing.
  EXPECT_TRUE(Groups(QXRCG_REMOVE_GRAMMAR).empty());
}

TEST_F(AddInTest, AFailedRegistrationLeavesNoExecuter) {
  const CQxString path = InstallAddIn(m_scratch.Folder(), "a.dll");
  ASSERT_FALSE(path.IsEmpty());
  CQxGrammarSupport support(path, app.get());
  // The grammar file is never written, so adding it must answer 0 and leave no half-made group
  // behind.
  EXPECT_EQ(Outlet(path)->AddGrammar(m_scratch.Path("missing.bnf"), "Mail"), 0u);
  EXPECT_EQ(support.GetGroupCount(), 0u);
}

TEST_F(AddInTest, ALibraryThatDoesNotLoadCallsNothing) {
  const CQxString path = m_scratch.Path("broken.dll");
  // Plain text under a library's name exists as a file but cannot be loaded; constructing support
  // must cope with that and stay without groups.
  qx_scripted::WriteFile(path, "not a library");
  CQxGrammarSupport support(path, app.get());
  EXPECT_FALSE(support.GetClient().IsLoaded());
  EXPECT_EQ(support.GetGroupCount(), 0u);
}

TEST(AddInDirectoryTest, OnlyAbsoluteLocalFoldersOfTheirOwn) {
  char temp[MAX_PATH] = {};
  ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
  std::string temp_without_backslash = temp;
  // GetTempPathA ends its path with a backslash, so exactly that character is dropped.
  temp_without_backslash.pop_back();
  std::string temp_upper = temp;
  CharUpperBuffA(temp_upper.data(), static_cast<DWORD>(temp_upper.size()));
  char windows[MAX_PATH] = {};
  ASSERT_NE(GetSystemWindowsDirectoryA(windows, sizeof windows), 0u);
  const std::string system_temp = std::string(windows) + "\\Temp\\";
  // A folder below the user's temporary folder, also by its short name.
  const QxScratchFolder below("add");
  ASSERT_FALSE(below.Folder().IsEmpty());
  // A short name can be asked only for a folder that exists, hence the real scratch folder. On a
  // volume without short names the call returns the long form, and the case repeats the one
  // before.
  char short_name[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameA(below.Folder().GetText(), short_name, sizeof short_name), 0u);
  const struct {
    std::string folder;
    bool accepted;
  } kCases[] = {
      {"", false},
      {"addins", false},
      {"addins\\", false},
      {"C:addins", false},
      {"\\addins", false},
      {"\\\\server\\share\\addins\\", false},
      {temp, false},
      {temp_without_backslash, false},
      {temp_upper, false},
      {std::string(temp) + "..\\" + (temp_without_backslash.substr(temp_without_backslash.rfind('\\') + 1)), false},
      {std::string(temp) + "own", false},
      {below.Folder().str(), false},
      {short_name, false},
      {system_temp, false},
      {system_temp + "below\\", false},
      {"C:\\addins\\", true},
      {"C:\\addins", true},
      {temp_without_backslash + "orary\\", true},
      {std::string(windows) + "\\Temporary\\", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(QxIsAcceptableAddInFolder(c.folder), c.accepted);
  }
}

}  // namespace
