// The engine's modes: always-in-command mode (the recognizer application's), sleeping and spelling (the
// command manager's), what each operation calls and tells the bar from each combination, and the mode
// that the stop reason of an ended dictation leads to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "frontend/app/testing/mervalo_engine_fixture.h"
#include "platform/tessary/recognition_result.h"

namespace {

using namespace qx_engine;

// Starting a dictation with this path takes the sound from a file, so the tests wait for
// QXRA_RECOGNISING_FILE and not for QXRA_RECOGNISING.
constexpr const char* kSoundFile = "C:\\sound\\tone.wav";

// A dictation result of plain words.
Reply Result(std::vector<const char*> words) {
  // The lambda keeps its own copy of the words because the body is written only when the reply is
  // sent, long after Result has returned. It copies the pointers and not the characters, so the
  // words have to be literals or otherwise outlive the reply.
  return {QXRCG_RESULT, [words](CQxMessage& m) {
            CQxWordList list;
            for (const char* word : words) list.Append(CQxWord(word, 0, 0, 0));
            m << CQxRecognitionResult() << list;
          }};
}

class MervaloEngineModesTest : public MervaloEngineFixture {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
  // here before going on. The hook library must lie in place before the engine starts, since
  // start-up is what loads it. SetModes writes through manager, hence the last check.
  void SetUp() override {
    MervaloEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(InstallHook());
    ASSERT_TRUE(StartEngine());
    ASSERT_NE(manager, nullptr);
  }
  CQxMvRecognizerApp& App() { return *engine->GetRecognizerApp(); }
  // Sets the three modes without telling anyone.
  void SetModes(unsigned long command_mode, int sleeping, int spelling) {
    // The modes live in two places: command mode in the recognizer application, sleeping and
    // spelling as plain fields of the command manager. Settling before the calls are cleared drops
    // whatever the previous case or this change left behind, so a case sees only calls of its own.
    App().SetAlwaysInCommandMode(command_mode, 0);
    manager->sleeping = sleeping;
    manager->spelling = spelling;
    Settle();
    bar.calls.clear();
  }
  // Starts a dictation of the sound file that hears words; true once the recognizer has started it. It
  // runs until stopped, or a phrase among the words ends it at once.
  bool DictateFile(std::vector<const char*> words) {
    // Forgetting the old requests first matters for the wait below: a QXRCG_START left from an
    // earlier dictation would satisfy it at once.
    dictation.Forget();
    dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result(std::move(words))});
    if (App().StartRecognition(kSoundFile) != 1) return false;
    // This waits for the request to arrive, not for the application's state to follow. A test that
    // needs the dictation to be running must also wait for QXRA_RECOGNISING_FILE.
    return PumpUntil([&] {
      const Requests received = dictation.Received();
      return std::find(received.begin(), received.end(), Request(QXRCG_START)) != received.end();
    });
  }
  // Both states count as rest, because a dictation may end with or without a document to return
  // to. The result is false if neither was reached, so a test that relies on rest has to check it.
  bool Idle() {
    return PumpUntil([&] { return App().GetState() == QXRA_READY || App().GetState() == QXRA_NO_DOCUMENT; });
  }

  // A communicator of the test's own, taken off the application with the engine; it asks for a Clear
  // when the application enters clear_on.
  static constexpr unsigned long kNoState = ~0ul;
  StateRelay relay;
  // kNoState equals no state the relay is told of, so the relay stays quiet until a test puts a
  // real state here.
  unsigned long clear_on = kNoState;
};

// Written as {command mode, sleeping, spelling}. In the tables below sleeping and spelling never
// appear together, and neither appears without command mode: {1, 1, 0} is asleep, {1, 0, 1} is
// spelling.
struct Modes {
  unsigned long command_mode;
  int sleeping, spelling;
};

// The calls are compared whole and in order, so a missing, extra or swapped notification fails the
// case. For example, going to sleep from {1, 0, 1} first leaves spelling and tells the bar, then
// enters sleeping and tells the bar; OnCommandModeChanged is absent because command mode was
// already on.
TEST_F(MervaloEngineModesTest, OperationsByModes) {
  const struct {
    const char* name;
    Modes before;
    // Operations without a result are wrapped to return 0, so that one signature serves the whole
    // table. Only the spelling operations hand back a value of their own: 1 when spelling starts,
    // 0 when there was none to stop.
    std::function<int(CQxMervaloEngine&)> change;  // its result, where it has one
    int result;
    Calls calls;
    Modes after;
  } kCases[] = {
      {"enter command mode", {0, 0, 0}, [](CQxMervaloEngine& e) { e.EnterCommandMode(); return 0; }, 0,
       {"OnCommandModeChanged 1"}, {1, 0, 0}},
      {"leave command mode while sleeping wakes up", {1, 1, 0},
       [](CQxMervaloEngine& e) { e.LeaveCommandMode(1); return 0; }, 0,
       {"manager LeaveSleepingMode", "OnSleepingChanged 0", "OnCommandModeChanged 0"}, {0, 0, 0}},
      {"leave command mode while spelling stops spelling", {1, 0, 1},
       [](CQxMervaloEngine& e) { e.LeaveCommandMode(0); return 0; }, 0,
       {"manager LeaveSpellingMode", "OnSpellingChanged 0", "OnCommandModeChanged 0"}, {0, 0, 0}},
      {"toggle out of command mode", {1, 0, 0}, [](CQxMervaloEngine& e) { e.ToggleCommandMode(); return 0; }, 0,
       {"OnCommandModeChanged 0"}, {0, 0, 0}},
      {"toggle into command mode", {0, 0, 0}, [](CQxMervaloEngine& e) { e.ToggleCommandMode(); return 0; }, 0,
       {"OnCommandModeChanged 1"}, {1, 0, 0}},
      {"go to sleep enters command mode", {0, 0, 0}, [](CQxMervaloEngine& e) { e.GoToSleep(); return 0; }, 0,
       {"OnCommandModeChanged 1", "manager EnterSleepingMode", "OnSleepingChanged 1"}, {1, 1, 0}},
      {"go to sleep while spelling stops spelling first", {1, 0, 1},
       [](CQxMervaloEngine& e) { e.GoToSleep(); return 0; }, 0,
       {"manager LeaveSpellingMode", "OnSpellingChanged 0", "manager EnterSleepingMode", "OnSleepingChanged 1"},
       {1, 1, 0}},
      {"go to sleep while sleeping enters sleeping mode again", {1, 1, 0},
       [](CQxMervaloEngine& e) { e.GoToSleep(); return 0; }, 0, {"manager EnterSleepingMode", "OnSleepingChanged 1"},
       {1, 1, 0}},
      {"wake up", {1, 1, 0}, [](CQxMervaloEngine& e) { e.WakeUp(); return 0; }, 0,
       {"manager LeaveSleepingMode", "OnSleepingChanged 0"}, {1, 0, 0}},
      {"start spelling while sleeping wakes up", {1, 1, 0}, [](CQxMervaloEngine& e) { return e.StartSpelling(); },
       1, {"manager LeaveSleepingMode", "OnSleepingChanged 0", "manager EnterSpellingMode", "OnSpellingChanged 1"},
       {1, 0, 1}},
      {"start spelling while spelling leaves and enters it again", {1, 0, 1},
       [](CQxMervaloEngine& e) { return e.StartSpelling(); }, 1,
       {"manager LeaveSpellingMode", "OnSpellingChanged 0", "manager EnterSpellingMode", "OnSpellingChanged 1"},
       {1, 0, 1}},
      {"start spelling enters command mode", {0, 0, 0}, [](CQxMervaloEngine& e) { return e.StartSpelling(); }, 1,
       {"OnCommandModeChanged 1", "manager EnterSpellingMode", "OnSpellingChanged 1"}, {1, 0, 1}},
      {"stop spelling while not spelling", {1, 0, 0}, [](CQxMervaloEngine& e) { return e.StopSpelling(); }, 0, {},
       {1, 0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one engine, so each sets all three modes itself and does not depend on where
    // the one before it ended.
    SetModes(c.before.command_mode, c.before.sleeping, c.before.spelling);
    EXPECT_EQ(c.change(*engine), c.result);
    Settle();
    EXPECT_EQ(bar.calls, c.calls);
    EXPECT_EQ(engine->IsAlwaysInCommandMode(), c.after.command_mode);
    EXPECT_EQ(engine->IsSleeping(), c.after.sleeping);
    EXPECT_EQ(engine->IsSpelling(), c.after.spelling);
  }
}

// The same changes as above, but asked for during a dictation: the recognizer has to be stopped
// first, and the mode must still be reached afterwards.
TEST_F(MervaloEngineModesTest, RunningDictationsStopBeforeSleepingOrSpellingAndStartingOneWakesUp) {
  const struct {
    const char* name;
    Modes before;
    std::function<void(CQxMervaloEngine&)> change;
    Calls calls;
    Modes after;
  } kCases[] = {
      {"go to sleep", {0, 0, 0}, [](CQxMervaloEngine& e) { e.GoToSleep(); },
       {"OnCommandModeChanged 1", "manager EnterSleepingMode", "OnSleepingChanged 1"}, {1, 1, 0}},
      {"start spelling", {0, 0, 0}, [](CQxMervaloEngine& e) { e.StartSpelling(); },
       {"OnCommandModeChanged 1", "manager EnterSpellingMode", "OnSpellingChanged 1"}, {1, 0, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetModes(c.before.command_mode, c.before.sleeping, c.before.spelling);
    // "hello" is no phrase that ends a dictation, so this one keeps running until the operation
    // under test stops it.
    ASSERT_TRUE(DictateFile({"hello"}));
    ASSERT_TRUE(PumpUntil([&] { return App().GetState() == QXRA_RECOGNISING_FILE; }));
    // Drops the QXRCG_START, so that the comparison below can demand exactly one request, the
    // stop.
    dictation.Forget();
    c.change(*engine);
    // Stopping takes a round trip to the recognizer, so calls and modes are compared only once the
    // application is at rest again.
    EXPECT_TRUE(Idle());
    EXPECT_EQ(dictation.Received(), Requests{QXRCG_STOP});
    EXPECT_EQ(bar.calls, c.calls);
    EXPECT_EQ(engine->IsSleeping(), c.after.sleeping);
    EXPECT_EQ(engine->IsSpelling(), c.after.spelling);
  }
  // Starting a dictation leaves sleeping and spelling first.
  for (const Modes& before : {Modes{1, 1, 0}, Modes{1, 0, 1}}) {
    SetModes(before.command_mode, before.sleeping, before.spelling);
    // Both modes must be gone when the call returns, so nothing is pumped before the checks. The
    // abort then ends whatever was started, so that the next round begins at rest.
    engine->StartRecognition();
    EXPECT_EQ(engine->IsSleeping(), 0);
    EXPECT_EQ(engine->IsSpelling(), 0);
    engine->OnAbort();
    Idle();
  }
}

// Here no operation of the engine is called: the words heard end the dictation, and the stop
// reason alone selects the mode. "microphone off" from {1, 0, 0}, for example, gives just
// OnCommandModeChanged 0, while "hello" gives no call and leaves the modes as they were.
TEST_F(MervaloEngineModesTest, APhraseThatEndsADictationLeadsToItsMode) {
  const struct {
    const char* name;
    std::vector<const char*> heard;
    bool stop;  // no phrase ends it: the user does
    Modes before;
    Calls calls;
    Modes after;
  } kCases[] = {
      {"sleep", {"go", "to", "sleep"}, false, {0, 0, 0},
       {"OnCommandModeChanged 1", "manager EnterSleepingMode", "OnSleepingChanged 1"}, {1, 1, 0}},
      {"leave command mode", {"microphone", "off"}, false, {1, 0, 0}, {"OnCommandModeChanged 0"}, {0, 0, 0}},
      {"spelling", {"spell", "that"}, false, {0, 0, 0},
       {"OnCommandModeChanged 1", "manager EnterSpellingMode", "OnSpellingChanged 1"}, {1, 0, 1}},
      {"no phrase", {"hello"}, true, {0, 0, 0}, {}, {0, 0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetModes(c.before.command_mode, c.before.sleeping, c.before.spelling);
    ASSERT_TRUE(DictateFile(c.heard));
    if (c.stop) {
      ASSERT_TRUE(PumpUntil([&] { return App().GetState() == QXRA_RECOGNISING_FILE; }));
      Settle();  // the result arrives
      // The stop goes to the application and not through the engine, so a change of mode could
      // only come from the stop reason.
      App().StopRecognition(0);
    }
    ASSERT_TRUE(Idle());
    // Being at rest is not enough: what the last change of state set off must also have finished
    // before the calls are compared.
    Settle();
    EXPECT_EQ(bar.calls, c.calls);
    EXPECT_EQ(engine->IsAlwaysInCommandMode(), c.after.command_mode);
    EXPECT_EQ(engine->IsSleeping(), c.after.sleeping);
    EXPECT_EQ(engine->IsSpelling(), c.after.spelling);
  }
}

TEST_F(MervaloEngineModesTest, OnlyTheEndOfARecognitionAsksForTheStopReason) {
  // A dictation that ended by "go to sleep" leaves its stop reason behind.
  ASSERT_TRUE(DictateFile({"go", "to", "sleep"}));
  // From here on the application itself stays at rest. The loop reports pairs of states to the
  // engine by hand, so the pair is the only thing that differs between the cases.
  ASSERT_TRUE(Idle());
  const struct {
    unsigned long old_state, new_state;
    // True where a recognition, or its stopping, gives way to a state outside recognition.
    // QXRA_RECOGNISING to QXRA_STOPPING is false since the end is still to come, and QXRA_PLAYING
    // to QXRA_READY since no recognition ended.
    bool sleeps;
  } kCases[] = {
      {QXRA_RECOGNISING, QXRA_READY, true},         {QXRA_LISTENING, QXRA_CHANGING_USER, true},
      {QXRA_STOPPING, QXRA_NO_DOCUMENT, true},      {QXRA_RECOGNISING_FILE, QXRA_ACTIVATING, true},
      {QXRA_PLAYING, QXRA_READY, false},            {QXRA_COMMAND_LISTENING, QXRA_READY, false},
      {QXRA_RECOGNISING, QXRA_STOPPING, false},     {QXRA_WINDING_FORWARD, QXRA_NO_DOCUMENT, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.old_state) + " to " + std::to_string(c.new_state));
    // Wakes the engine without a new dictation. The stop reason is not used up by being read,
    // which is why several cases in a row can fall asleep on the same one.
    SetModes(0, 0, 0);
    engine->OnStateSet(c.old_state, c.new_state);
    EXPECT_EQ(engine->IsSleeping(), c.sleeps ? 1 : 0);
  }
}

// A Clear asked while the application activates or prepares the commands for a user leaves the last
// result; at rest it clears it.
TEST_F(MervaloEngineModesTest, ClearWaitsForActivationAndTheChangeOfUser) {
  const struct {
    const char* name;
    unsigned long clear_on;  // the state whose start asks for the Clear
    std::function<void(CQxMervaloEngine&)> run;
    // 1 if the last result is gone afterwards, 0 if it is still there.
    int cleared;
  } kCases[] = {
      {"activating", QXRA_ACTIVATING,
       [](CQxMervaloEngine& e) { e.GetRecognizerApp()->Activate(1, 1, 1, 1, 1, nullptr); }, 0},
      {"preparing the commands for a user", QXRA_CHANGING_USER,
       [](CQxMervaloEngine& e) { e.GetRecognizerApp()->SetCommandDictation(TestUser(), ""); }, 0},
      {"at rest", kNoState, [](CQxMervaloEngine& e) { e.Clear(); }, 1},
  };
  // A window of its own: activating again lets the start-up's dummy window go.
  FocusEdit("");
  // Clear returns 1 even when it leaves the result alone, so its return value cannot tell the
  // cases apart; the alternatives asked for at the end do.
  relay.relay = [this](unsigned long, unsigned long n) {
    if (n == clear_on) {
      EXPECT_EQ(engine->Clear(), 1);
    }
  };
  App().AddCommunicator(&relay);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Dictate({{"hello", 0}}));
    // Aborting brings the application to rest but keeps the last result, so each case begins with
    // "hello" there to be cleared.
    engine->OnAbort();
    ASSERT_TRUE(Idle());
    // The relay is armed only around run. Left armed, it would also clear on states entered while
    // waiting for rest or during the next case's dictation.
    clear_on = c.clear_on;
    c.run(*engine);
    clear_on = kNoState;
    ASSERT_TRUE(Idle());
    std::vector<CQxString> alternatives;
    // GetAlternatives gives 1 while a result is there and 0 once it is cleared, so the expected
    // value is the reverse of cleared: 1 - 0 = 1 for the two busy cases and 1 - 1 = 0 at rest.
    EXPECT_EQ(engine->GetAlternatives(&alternatives), 1 - c.cleared);
  }
}

}  // namespace
