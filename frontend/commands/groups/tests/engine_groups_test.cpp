// The executers that act on the front-end's engine, bar and recognizer application, against the real
// engine in the test process over the scripted servers: sleeping commands and showing or hiding a topic
// of the "What can I say" window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/app/testing/mervalo_engine_fixture.h"
#include "frontend/commands/groups/show_hide_group_commands.h"
#include "frontend/commands/groups/sleeping_commands.h"
#include "frontend/commands/groups/spelling_command_data.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "platform/hintara/testing/wcis_lines.h"

namespace {

using namespace qx_engine;

// Brings up the engine with its hook for each test and checks that the scripted manager is there.
// The tests then set the mode they need on the app and the manager, hand an annotated result to an
// executer, and compare either bar.calls or the window's lines. Calls on the manager land in
// bar.calls too, as entries starting with "manager", so one list proves the order between both.
class EngineGroupsTest : public MervaloEngineFixture {
 protected:
  void SetUp() override {
    MervaloEngineFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // steps below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(InstallHook());
    ASSERT_TRUE(StartEngine());
    // The tests write to manager directly; a fatal failure here keeps their bodies from running.
    ASSERT_NE(manager, nullptr);
  }
  // What the list of the "What can I say" window shows; empty without one.
  std::vector<std::string> WindowLines() {
    return QxWhatCanISayLines(engine->GetRecognizerApp()->GetWhatCanISayHwnd());
  }
};

// A=5 marks these commands and B picks one; B=3 is past the last known one, so it answers 0 and
// leaves the call list empty.
TEST_F(EngineGroupsTest, SleepingCommandsCallTheEngineAndTheBar) {
  const struct {
    const char* name;
    int sleeping;
    const char* annotations;
    unsigned long result;
    Calls calls;
  } kCases[] = {
      {"wake up", 1, "A=5 B=0", 1, {"manager LeaveSleepingMode", "OnSleepingChanged 0"}},
      {"microphone off while sleeping", 1, "A=5 B=1", 1,
       {"manager LeaveSleepingMode", "OnSleepingChanged 0", "OnCommandModeChanged 0"}},
      {"what can I say", 1, "A=5 B=2", 1, {"OnWhatCanISay"}},
      {"unknown command", 1, "A=5 B=3", 0, {}},
  };
  CQxSleepingCommandExecuter executer;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Repeated for each case because "microphone off while sleeping" turns command mode off.
    engine->GetRecognizerApp()->SetAlwaysInCommandMode(1, 0);
    manager->sleeping = c.sleeping;
    // Lets the notices caused by the preparation arrive first, so that clear() drops them and only
    // the command's own calls are compared.
    Settle();
    bar.calls.clear();
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), c.result);
    Settle();
    EXPECT_EQ(bar.calls, c.calls);
  }
}

TEST_F(EngineGroupsTest, SpellingCommandsLeaveSpellingFirst) {
  const struct {
    const char* name;
    const char* annotations;
    Calls calls;
  } kCases[] = {
      {"go to sleep", "A=2 B=2",
       {"manager LeaveSpellingMode", "OnSpellingChanged 0", "manager EnterSleepingMode", "OnSleepingChanged 1"}},
      {"microphone off", "A=2 B=3", {"manager LeaveSpellingMode", "OnSpellingChanged 0", "OnCommandModeChanged 0"}},
      {"what can I say", "A=2 B=4", {"OnWhatCanISay"}},
      {"stop spelling", "A=2 B=10", {"manager LeaveSpellingMode", "OnSpellingChanged 0"}},
      {"start dictation", "A=2 B=1", {"manager LeaveSpellingMode", "OnSpellingChanged 0", "OnMicrophoneOn"}},
  };
  // What the bar is told, its state changes left out.
  const auto told = [&] {
    Calls calls;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    for (const std::string& call : bar.calls)
      if (call.rfind("OnStateSet", 0) != 0) calls.push_back(call);
    return calls;
  };
  CQxSpellingCommandExecuter executer;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    engine->GetRecognizerApp()->SetAlwaysInCommandMode(1, 0);
    manager->sleeping = 0;
    // Set anew each time, since most cases end spelling.
    manager->spelling = 1;
    bar.calls.clear();
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    PumpUntil([&] { return told() == c.calls; });
    EXPECT_EQ(told(), c.calls);
  }
}

TEST_F(EngineGroupsTest, ShowAndHideFoldTheTopicOfTheOpenWindowOnly) {
  CQxMvRecognizerApp& app = *engine->GetRecognizerApp();
  command.Expect(QXRCG_GRAMMAR_COMMANDS, {Code(QXRCG_GRAMMAR_COMMANDS_ERROR, QXRCG_ERR_COMMANDS_QUERY)});
  qx_scripted::Executer group_executer;
  CQxPhraseList phrases;
  CQxPhrase phrase;
  phrase.GetStringList().Append("hello");
  phrases.Append(phrase);
  ASSERT_EQ(app.AddPhraseList(phrases, "Greetings", &group_executer, "Editing"), 1u);
  CQxShowHideGroupCommandExecuter executer;

  // A=2 hides and A=1 shows the topic named by B.
  CQxCommandResult hide = QxMakeCommandResult("A=2 B=Editing");
  EXPECT_EQ(executer.ExecuteAfterSaid(hide), 1u);  // no window: nothing to fold
  app.OpenWhatCanISay();
  Settle();
  // The earlier hide left no trace: this list is longer than the folded one below.
  const std::vector<std::string> unfolded = WindowLines();
  ASSERT_FALSE(unfolded.empty());
  ASSERT_TRUE(std::find(unfolded.begin(), unfolded.end(), "Editing") != unfolded.end());

  EXPECT_EQ(executer.ExecuteAfterSaid(hide), 1u);
  // Folding keeps the topic's own line and drops lines under it, hence fewer lines with "Editing"
  // still among them.
  std::vector<std::string> folded = WindowLines();
  EXPECT_TRUE(std::find(folded.begin(), folded.end(), "Editing") != folded.end());
  EXPECT_LT(folded.size(), unfolded.size());

  CQxCommandResult show = QxMakeCommandResult("A=1 B=Editing");
  EXPECT_EQ(executer.ExecuteAfterSaid(show), 1u);
  EXPECT_EQ(WindowLines(), unfolded);

  CQxCommandResult other = QxMakeCommandResult("A=3 B=Editing");
  EXPECT_EQ(executer.ExecuteAfterSaid(other), 0u);
  EXPECT_EQ(WindowLines(), unfolded);
  app.ResetWindow();
  // The list was added with a pointer to the local group_executer, so it is taken out before that
  // object goes out of scope.
  app.RemovePhraseList("Greetings");
}

}  // namespace
