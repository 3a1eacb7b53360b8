// The engine's button control: with a bar, record, both play buttons and the command button reach the
// bar's handlers and nothing else; without one, record does nothing and play and command act on the
// recognizer application as the library's button control does. The handlers are called as the control
// server's events call them, through the library's class.
#include "frontend/app/engine_button_control.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontend/app/testing/mv_recognizer_app_fixture.h"
#include "testing/scratch_folder.h"

namespace {

using namespace qx_scripted;
using Calls = std::vector<std::string>;

// Both tests start from the state SetUp leaves: the application ready with a document and a phrase
// list, and the three request logs empty, so a test can compare whole logs.
class EngineButtonControlTest : public MvRecognizerAppFixture {
 protected:
  void SetUp() override {
    MvRecognizerAppFixture::SetUp();
    // Play is offered for a recording on disk.
    ASSERT_FALSE(m_scratch.Folder().IsEmpty());
    const CQxString sound_file = m_scratch.Path("letter.wav");
    // The stream is a temporary, so the file is closed and on disk when this statement ends,
    // before the document is given its name.
    std::ofstream(sound_file.GetText(), std::ios::binary) << "RIFF";
    document.SetSoundFile(CQxSoundFile(sound_file));
    app->SetDocument(&document, nullptr, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return app->GetState() == QXRA_READY; }));
    ASSERT_EQ(app->AddPhraseList(Phrases({Phrase("select all")}), "Edit", &executer), 1u);
    // Both requests must have arrived before the logs are emptied, or a late one would show up in
    // a test's first case.
    ASSERT_TRUE(PumpUntil([&] { return command.Received().size() == 2; }));  // prepare, add
    dictation.Forget();
    command.Forget();
    player.Forget();
  }
  QxScratchFolder m_scratch{"ebc"};
  // Handles messages for a while: nothing more may follow what a handler caused.
  void Settle() {
    // The condition is never true, so the pump runs to its limit of 200 and the result is ignored.
    PumpUntil([] { return false; }, 200);
  }
  CQxDocument document;
  // The process number keeps the name distinct between test processes running at once: process
  // 1234 uses MVBUTTONS1234.
  const CQxString id = CQxString("MVBUTTONS") + CQxString(std::to_string(GetCurrentProcessId()));
};

using Handler = void (CQxButtonControl::*)();

TEST_F(EngineButtonControlTest, WithABarRecordPlayAndCommandGoToTheBarOnly) {
  const struct {
    const char* name;
    Handler handler;
    Calls calls;
  } kCases[] = {
      {"record", &CQxButtonControl::OnStateRecord, {"OnRecord2"}},
      {"play", &CQxButtonControl::OnStatePlay, {"OnPlay2"}},
      {"second play", &CQxButtonControl::OnStatePlay2, {"OnPlay2"}},
      {"command", &CQxButtonControl::OnStateCommand, {"OnQXCommandButton 1"}},
      {"command released", &CQxButtonControl::OnStateCommandOff, {"OnQXCommandButton 0"}},
  };
  CQxEngineButtonControl control(app.get(), &bar, id);
  CQxButtonControl& buttons = control;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one bar, so its calls are cleared before each press.
    bar.calls.clear();
    (buttons.*c.handler)();
    // Messages are handled before the checks, so an effect that is only posted by the handler is
    // caught too.
    Settle();
    EXPECT_EQ(bar.calls, c.calls);
    EXPECT_EQ(app->GetState(), static_cast<unsigned long>(QXRA_READY));
    EXPECT_EQ(app->IsAlwaysInCommandMode(), 0u);
    EXPECT_EQ(player.Received(), Requests{});
    EXPECT_EQ(dictation.Received(), Requests{});
  }
}

TEST_F(EngineButtonControlTest, WithoutABarPlayAndCommandActOnTheApplicationAndRecordDoesNothing) {
  // The state is captured by value because the returned condition is called long after in_state
  // has returned.
  auto in_state = [this](unsigned long state) { return [this, state] { return app->GetState() == state; }; };
  auto player_got = [this](unsigned long id) {
    return [this, id] {
      // Only the newest request is compared, and an empty log counts as not yet, which keeps
      // back() valid.
      const Requests r = player.Received();
      return !r.empty() && r.back() == Request(id);
    };
  };
  struct Step {
    Handler handler;
    std::function<bool()> done;  // what the press causes
  };
  // The cases run in order on one application: "command released" expects a lone QXRCG_STOP
  // because the "command" case before it left the recognizer listening.
  const struct {
    const char* name;
    std::vector<Step> steps;
    unsigned long command_mode;
    Requests player, command;
  } kCases[] = {
      {"record", {{&CQxButtonControl::OnStateRecord, in_state(QXRA_READY)}}, 0, {}, {}},
      {"play, then the second play stops it",
       {{&CQxButtonControl::OnStatePlay, player_got(QXTOPLAYER_START)},
        {&CQxButtonControl::OnStatePlay2, player_got(QXTOPLAYER_CLOSE)}},
       0,
       {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_START, QXTOPLAYER_STOP, QXTOPLAYER_CLOSE},
       {}},
      {"command", {{&CQxButtonControl::OnStateCommand, in_state(QXRA_COMMAND_LISTENING)}}, 1, {},
       {QXRCG_CONNECT_AUDIO, QXRCG_START}},
      {"command released", {{&CQxButtonControl::OnStateCommandOff, in_state(QXRA_READY)}}, 0, {}, {QXRCG_STOP}},
  };
  CQxEngineButtonControl control(app.get(), nullptr, id);
  CQxButtonControl& buttons = control;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The logs are cleared once per case, not per step, so the play case collects five requests
    // over two presses: three up to QXTOPLAYER_START, then two up to QXTOPLAYER_CLOSE.
    player.Forget();
    command.Forget();
    for (const Step& step : c.steps) {
      (buttons.*step.handler)();
      // A step that never takes effect ends the test, since the next press relies on the state it
      // leaves.
      ASSERT_TRUE(PumpUntil(step.done)) << app->GetStateString().str();
    }
    // The player's last request can arrive before the application has changed state, so the final
    // state is awaited separately: listening for command_mode 1, ready for 0.
    ASSERT_TRUE(PumpUntil(in_state(c.command_mode ? QXRA_COMMAND_LISTENING : QXRA_READY)));
    Settle();
    EXPECT_EQ(app->IsAlwaysInCommandMode(), c.command_mode);
    EXPECT_EQ(player.Received(), c.player);
    EXPECT_EQ(command.Received(), c.command);
    EXPECT_EQ(dictation.Received(), Requests{});
    EXPECT_EQ(bar.calls, Calls{});
  }
}

}  // namespace
