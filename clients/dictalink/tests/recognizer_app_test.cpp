// The recognizer application over scripted recognizers on a real broker in this process: per state
// and operation, the requests the servers receive, the states the communicators hear and the text
// written; errors and Recover; command groups, their executers and changes while listening; playback
// and winding over a scripted player; the control server's buttons over a scripted control server.
#include "clients/dictalink/recognizer_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "broker/system_broker.h"
#include "clients/dictalink.h"
#include "clients/dictalink/testing/phrase_fixture.h"
#include "clients/dictalink/testing/scripted_server.h"
#include "platform/audiary/audio_endpoint.h"
#include "platform/glyphora/result_formattor.h"
#include "platform/telvanport.h"
#include "platform/tessary/recognition_result.h"
#include "protocols/audio_manager_protocol.h"
#include "protocols/control_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "protocols/short_term_adaptation_protocol.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"
#include "testing/message_pump.h"

namespace {

using namespace qx_scripted;

// Drives CQxRecognizerApp against scripted servers on a real broker inside the test process. The
// fixture starts the servers, activates the application and forgets what that caused; a test then
// scripts the replies, calls the application and pumps its window messages until a state, a text
// or a request shows up. Three records are compared: the requests each server received, the states
// StateListener heard and the text MemoryWindow holds. The servers record on their own threads, so
// requests have to be awaited before they are compared.
constexpr unsigned long kWaitMs = 10000;

// The second value of each pair becomes the word's flags. QXTF_NO_LEADING_BLANK there makes the
// writer leave out the blank before the word, so {"Low", 0} and {",", QXTF_NO_LEADING_BLANK} are
// written as "Low,".
CQxWordList Words(std::vector<std::pair<const char*, uint32_t>> words) {
  CQxWordList list;
  for (const auto& [spelling, flags] : words) list.Append(CQxWord(spelling, 0, 0, flags));
  return list;
}
Reply Result(std::vector<std::pair<const char*, uint32_t>> words) {
  // The body is a recognition result followed by the words, in the order the application reads
  // them. The words are captured by value because the body is written later, when the scripted
  // request arrives on the server's thread and the arguments of this call are long gone.
  return {QXRCG_RESULT, [words](CQxMessage& m) { m << CQxRecognitionResult() << Words(words); }};
}
Reply Preview(std::vector<std::pair<const char*, uint32_t>> words) {
  // Unlike a result, a preview carries the words alone, with no recognition result before them.
  return {QXRCG_PREVIEW, [words](CQxMessage& m) { m << Words(words); }};
}
// A recognised command: its group, annotation A and the words heard.
Reply Command(const char* group, const char* a, std::vector<const char*> heard = {}) {
  return {QXRCG_COMMAND_RECOGNISED, [group, a, heard](CQxMessage& m) {
            CQxAnnotationList annotations;
            annotations.Set("A", a);
            CQxWordList words;
            for (const char* w : heard) words.Append(CQxWord(w, 0, 0, 0));
            m << CQxString(group) << annotations << CQxRecognitionResult() << words;
          }};
}

// An utterance that matched no command: the words heard, spelled as the recognizer sends them.
Reply NoCommand(std::vector<std::pair<const char*, uint32_t>> heard) {
  return {QXRCG_NO_COMMAND, [heard](CQxMessage& m) { m << CQxRecognitionResult() << Words(heard); }};
}

// Keeps what the application tells its communicators, in the order told. Level and microphone
// notices share one list as short texts such as "level 42" or "on", so a test can compare their
// order across the kinds. The calls come while the test pumps messages or calls the application.
class StateListener : public CQxCommunicator {
 public:
  void OnStateSet(unsigned long old_state, unsigned long new_state) override {
    // Each change has to start from the state the last one ended in; a gap means that the
    // application changed state without telling. After Forget the list is empty and the first
    // change has nothing to be compared with.
    if (!transitions.empty()) {
      EXPECT_EQ(old_state, transitions.back()) << "a change was not reported";
    }
    transitions.push_back(new_state);
  }
  void OnNotRecognized(const CQxString& text) override { not_recognized.push_back(text.str()); }
  void OnAudioLevel(unsigned long level) override { audio.push_back("level " + std::to_string(level)); }
  void OnScaledLevel(unsigned long level) override { audio.push_back("scaled " + std::to_string(level)); }
  void OnStateLevel(unsigned long level) override { audio.push_back("state " + std::to_string(level)); }
  void OnAboveVOR(unsigned long flag) override { audio.push_back("above " + std::to_string(flag)); }
  void OnMicrophoneOn() override { audio.push_back("on"); }
  void OnMicrophoneOff() override { audio.push_back("off"); }
  std::vector<unsigned long> transitions;
  std::vector<std::string> audio;
  std::vector<std::string> not_recognized;  // the texts heard
};

// A target that keeps its text and selection in memory and notes the text after every replacement.
// With typed set it is one that types at the caret, which stays at the end: it neither selects nor
// reads.
class MemoryWindow : public CQxWindow {
 public:
  void Enable() override {}
  void Disable() override {}
  int CanSelect() override { return typed ? 0 : 1; }
  void SetSelection(long start, long end) override {
    // A typed target ignores selections, so the position stays where the last replacement ended
    // and new text goes there, as at a caret.
    if (typed) return;
    // Both ends are cut to the text, and an end before the start is raised to it. With "Low" held,
    // a selection from 2 to 9 becomes 2 to 3, and one from 2 to 1 becomes the empty selection at
    // 2. ReplaceSelection relies on this for its position and length.
    m_start = std::min<long>(start, static_cast<long>(text.size()));
    m_end = std::min<long>(std::max(end, m_start), static_cast<long>(text.size()));
  }
  void GetSelection(long* start, long* end) override {
    *start = typed ? 0 : m_start;
    *end = typed ? 0 : m_end;
  }
  void ReplaceSelection(const char* replacement) override {
    text.replace(m_start, m_end - m_start, replacement);
    // After a replacement the selection is empty and stands behind the new text. A preview is
    // therefore only replaced later because the application selects it again after writing it.
    m_start = m_end = m_start + static_cast<long>(std::strlen(replacement));
    // The whole text is noted after each replacement, also when it did not change. This makes a
    // preview visible that the next result replaced with the same words.
    history.push_back(text);
  }
  void AppendText(const char* more) override { text += more; }
  long GetTextLen() override { return static_cast<long>(text.size()); }
  long GetText(char* buffer, long size) override {
    if (typed) {
      buffer[0] = 0;
      return 0;
    }
    // One byte of size is kept for the closing zero. WriteWords passes start + 1 to read the text
    // before the selection and so gets start characters: with the selection at 8 in "Dear Sir" it
    // asks with size 9 and receives all 8.
    const long copied = std::min<long>(size - 1, static_cast<long>(text.size()));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = 0;
    return copied;
  }
  // Empties the text, its history and the selection for the next case; typed stays as it was set.
  void Clear() {
    text.clear();
    history.clear();
    m_start = m_end = 0;
  }
  bool typed = false;
  std::string text;
  std::vector<std::string> history;

 private:
  long m_start = 0, m_end = 0;
};

// Notes each command that reaches it. The tests pass the address of such an object to
// AddPhraseList or AddGrammar and later look at heard in that same object, so it has to outlive
// the listening that may call it.
class Executer : public CQxCommandExecuter {
 public:
  unsigned long Execute(CQxCommandResult& result) override {
    // The group, annotation A and the text heard in one string: a command of the group "Edit" with
    // A set to "copy" and the words "copy that" is noted as "Edit:copy:copy that".
    heard.push_back(result.GetGrammarId().str() + ":" + result.A().String().str() + ":" + result.GetText().str());
    return 1;
  }
  // The clone takes along what was heard so far and then keeps a list of its own; commands that
  // reach a clone do not show in the original.
  CQxCommandExecuter* Clone() const override { return new Executer(*this); }
  std::vector<std::string> heard;
};

CQxUser TestUser() {
  CQxUser user;
  user.SetName("Anna");
  return user;
}

// Sets up a broker, four scripted servers and an activated application for each test. The servers
// answer with their standard scripts unless a test calls Expect, which holds for one request of
// that id. Derived fixtures change what is started through WithRecorder or add a server of their
// own.
class RecognizerAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The private registry comes before the broker and the application, so that both already run
    // on it.
    m_registry.emplace("dictalink");
    // The process id in the semaphore's name keeps test processes that run at the same time from
    // meeting on one broker. The stop semaphore takes the same name with an ending of its own, and
    // the application's client name below carries the id as well.
    m_options.table_semaphore =
        CQxString("LumetraBrevoTest.dictalink.") + CQxString(std::to_string(GetCurrentProcessId()));
    m_options.stop_semaphore = m_options.table_semaphore + CQxString(".stop");
    m_broker = std::make_unique<SystemBroker>(BrokerSettings(), &m_channels, m_options);
    // The servers have to be registered before Activate, which connects the application to them. A
    // server that is not there puts the application into the error state, as the run without a
    // recorder shows.
    ASSERT_TRUE(dictation.Start());
    ASSERT_TRUE(command.Start());
    if (WithRecorder()) {
      ASSERT_TRUE(recorder.Start());
    }
    ASSERT_TRUE(player.Start());
    // Added before Activate, or the first transitions would be lost to the comparison at the end
    // of SetUp.
    app.AddCommunicator(&listener);
    // A window without a document: the idle state is then QXRA_NO_DOCUMENT, and most tests return
    // to it. Tests that bind a document settle in QXRA_READY instead.
    app.SetDocument(nullptr, &window, 0, 0);
    // The one phrase the fixture adds. Scripts that contain "go" or "go to" use it to have words
    // held back, and "go to sleep" ends a dictation with QXRA_STOP_SLEEP.
    app.GetAbortingPhrases().Add("go to sleep", QXRA_STOP_SLEEP);
    ASSERT_EQ(app.Activate(1, 1, 1, 1, 0, nullptr), 1u) << app.GetErrorMessage().str();
    // The transitions expected are collected along the way: three for the activation, two more
    // when the recorder is missing (the error and the way out of it) and two for the change of
    // user. That makes five with a recorder and seven without.
    std::vector<unsigned long> activation = {QXRA_ACTIVATING, QXRA_ACTIVATED, QXRA_NO_DOCUMENT};
    if (!WithRecorder()) {
      // The missing server is named; the rest works after Recover.
      EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_ERROR));
      EXPECT_EQ(CQxRecognizerApp::GetProxyString(app.GetGuiltyProxy()).str(), kQxRecorderServerName);
      EXPECT_EQ(app.Recover(0), 1u);
      activation.insert(activation.end(), {QXRA_ERROR, QXRA_NO_DOCUMENT});
    }
    ASSERT_EQ(app.SetCommandDictation(TestUser(), ""), 1u);
    ASSERT_TRUE(PumpUntilState(QXRA_NO_DOCUMENT));
    activation.insert(activation.end(), {QXRA_CHANGING_USER, QXRA_NO_DOCUMENT});
    EXPECT_EQ(listener.transitions, activation);
    // The command recognizer's preparation is awaited before Forget. The server records on its own
    // thread, and a request that came in after Forget would appear as the first one of the test.
    EXPECT_TRUE(Receives(command, Requests{QXRCG_PREPARE}));
    Forget();
  }
  // The server threads are stopped before the members are destroyed. Halt joins a thread only if
  // there is one, so it also works for a recorder that was never started.
  void TearDown() override {
    dictation.Halt();
    command.Halt();
    recorder.Halt();
    player.Halt();
  }
  // Asked in SetUp and not in a constructor, so the answer of the derived fixture counts.
  virtual bool WithRecorder() const { return true; }

  // Empties the records of the listener and the servers, to be called when nothing is under way
  // any more. The window's text, the texts in not_recognized and replies scripted but not yet used
  // stay.
  void Forget() {
    listener.transitions.clear();
    listener.audio.clear();
    dictation.Forget();
    command.Forget();
    recorder.Forget();
    player.Forget();
  }
  // Handles the application's window messages until done holds.
  bool PumpUntil(const std::function<bool()>& done, unsigned long wait_ms = kWaitMs) {
    return QxPumpUntil(done, wait_ms);
  }
  bool PumpUntilState(unsigned long state) {
    return PumpUntil([&] { return app.GetState() == state; });
  }
  // The requests a server received once the app has settled in state.
  bool Settled(unsigned long state) {
    if (!PumpUntilState(state)) return false;
    // The condition never holds, so this pumps messages for the full 100 ms. An unexpected further
    // change has time to show, and the state is then asked again.
    PumpUntil([] { return false; }, 100);  // nothing more may follow
    return app.GetState() == state;
  }
  // After a recovery: a file dictation writes "again", from idle to idle without document.
  // A dictation of the word "again"; the window then holds text with it added.
  void DictateAgain(const std::string& text = "again") {
    // The script has to stand before the start, because the server answers on its own thread as
    // soon as the request arrives. Expect replaces the whole standard answer, so QXRCG_STARTED has
    // to be listed again before the result.
    dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"again", 0}})});
    ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u)
        << app.GetStateString().str() << ": " << app.GetErrorMessage().str();
    // The whole text is compared, so words the window kept from before have to be part of the
    // argument, as in "kept go to bed again".
    ASSERT_TRUE(PumpUntil([&] { return window.text == text; })) << window.text;
    ASSERT_EQ(app.StopRecognition(0), 1u);
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  }
  // Whether server received expected: it records on a thread of its own, so as many requests as
  // expected are awaited before they are compared.
  ::testing::AssertionResult Receives(ScriptedServer& server, const Requests& expected) {
    // Waiting ends as soon as enough requests are there, and the lists are then compared in full:
    // a request too many or in the wrong order fails at once, one that is missing fails after the
    // wait has run out. Requests that may come later than the expected ones need a Settled before
    // this call.
    PumpUntil([&] { return server.Received().size() >= expected.size(); });
    const Requests received = server.Received();
    if (received == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "received " << ::testing::PrintToString(received) << "\nexpected "
                                         << ::testing::PrintToString(expected);
  }
  // Awaits id as the last request server received.
  bool ReceivesLast(ScriptedServer& server, unsigned long id) {
    // Looks at the last request alone, for places where those before it do not matter or were
    // checked already.
    return PumpUntil([&] {
      const Requests received = server.Received();
      return !received.empty() && received.back() == Request(id);
    });
  }
  // A file dictation whose one result is word, from ready to ready.
  void DictateWord(const char* word) {
    dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{word, 0}})});
    ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
    // Only looks for the word somewhere in the text, since tests call this with other words in the
    // window. The word must not stand there yet, or the wait ends before the result has arrived.
    ASSERT_TRUE(PumpUntil([&] { return window.text.find(word) != std::string::npos; }));
    ASSERT_EQ(app.StopRecognition(0), 1u);
    // Settles in QXRA_READY, so a document has to be bound; DictateAgain is its counterpart
    // without a document.
    ASSERT_TRUE(Settled(QXRA_READY));
  }

  // Optional because the private registry is only set up in SetUp, while the members below are
  // constructed with the fixture.
  std::optional<QxPrivateRegistryRoot> m_registry;
  BrokerSystemChannels m_channels;
  SystemBrokerOptions m_options;
  std::unique_ptr<SystemBroker> m_broker;
  ScriptedServer dictation{kQxDictationRecognizerName, kAnswers};
  ScriptedServer command{kQxCommandRecognizerName, kAnswers};
  ScriptedServer recorder{kQxRecorderServerName, kRecorderAnswers};
  ScriptedServer player{kQxPlayerServerName, kPlayerAnswers};
  StateListener listener;
  CQxRecognizerApp app{CQxString("DICTALINKTEST") + CQxString(std::to_string(GetCurrentProcessId()))};
  MemoryWindow window;
};

// Each case scripts the dictation recognizer, runs one dictation from a sound file and compares
// requests, states, text and stop reason. The cases share one application, so each has to come
// back to QXRA_NO_DOCUMENT before the next one starts. With stop set the test ends the dictation
// itself; otherwise the aborting phrase does.
TEST_F(RecognizerAppTest, DictationStatesRequestsAndText) {
  const struct {
    const char* name;
    std::vector<std::pair<unsigned long, std::vector<Reply>>> script;  // replies in place of the defaults
    std::function<unsigned long(CQxRecognizerApp&)> start;
    unsigned long running;  // the state the start reaches; the test then stops it unless it stopped
    bool stop;
    Requests requests;
    std::vector<unsigned long> states;
    std::string text;
    unsigned long reason;
  } kCases[] = {
      {"sound file, stopped by the user",
       {{QXRCG_START, {Plain(QXRCG_STARTED), Result({{"Low", 0}, {"high", 0}})}}},
       [](CQxRecognizerApp& a) { return a.StartRecognition("C:\\sound\\tone.wav"); },
       QXRA_RECOGNISING_FILE, true,
       {QXRCG_PREPARE, QXRCG_START, QXRCG_STOP},
       {QXRA_PREPARING, QXRA_STARTING, QXRA_RECOGNISING_FILE, QXRA_STOPPING, QXRA_NO_DOCUMENT},
       "Low high", QXRA_STOP_NONE},
      {"results set off by a blank unless a word says none; previews not shown out of preview mode",
       {{QXRCG_START, {Plain(QXRCG_STARTED), Preview({{"Low", 0}}), Result({{"Low", 0}}), Result({{"high", 0}}),
                       Result({{".", QXTF_NO_LEADING_BLANK}})}}},
       [](CQxRecognizerApp& a) { return a.StartRecognition("C:\\sound\\tone.wav"); },
       QXRA_RECOGNISING_FILE, true,
       {QXRCG_PREPARE, QXRCG_START, QXRCG_STOP},
       {QXRA_PREPARING, QXRA_STARTING, QXRA_RECOGNISING_FILE, QXRA_STOPPING, QXRA_NO_DOCUMENT},
       "Low high.", QXRA_STOP_NONE},
      {"an aborting phrase stops at once with its reason and is never written",
       {{QXRCG_START, {Plain(QXRCG_STARTED), Result({{"Now", 0}, {"go", 0}, {"to", 0}}), Result({{"sleep.", 0}})}}},
       [](CQxRecognizerApp& a) { return a.StartRecognition("C:\\sound\\tone.wav"); }, QXRA_NO_DOCUMENT, false,
       {QXRCG_PREPARE, QXRCG_START, QXRCG_STOP_AT_ONCE},
       {QXRA_PREPARING, QXRA_STARTING, QXRA_RECOGNISING_FILE, QXRA_STOPPING, QXRA_NO_DOCUMENT},
       "Now", QXRA_STOP_SLEEP},
      {"held words written when the stop decides",
       {{QXRCG_START, {Plain(QXRCG_STARTED), Result({{"go", 0}, {"to", 0}})}},
        {QXRCG_STOP, {Result({{"town", 0}}), Plain(QXRCG_STOPPED)}}},
       [](CQxRecognizerApp& a) { return a.StartRecognition("C:\\sound\\tone.wav"); }, QXRA_RECOGNISING_FILE, true,
       {QXRCG_PREPARE, QXRCG_START, QXRCG_STOP},
       {QXRA_PREPARING, QXRA_STARTING, QXRA_RECOGNISING_FILE, QXRA_STOPPING, QXRA_NO_DOCUMENT},
       "go to town", QXRA_STOP_NONE},
      {"a result with a short body is dropped, the next one written",
       {{QXRCG_START, {Plain(QXRCG_STARTED), Plain(QXRCG_RESULT), Result({{"kept", 0}})}}},
       [](CQxRecognizerApp& a) { return a.StartRecognition("C:\\sound\\tone.wav"); }, QXRA_RECOGNISING_FILE, true,
       {QXRCG_PREPARE, QXRCG_START, QXRCG_STOP},
       {QXRA_PREPARING, QXRA_STARTING, QXRA_RECOGNISING_FILE, QXRA_STOPPING, QXRA_NO_DOCUMENT},
       "kept", QXRA_STOP_NONE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Forget();
    window.Clear();
    // Holds for the next request of that id only; the following case gets the standard answers
    // again.
    for (const auto& [id, replies] : c.script) dictation.Expect(id, replies);
    ASSERT_EQ(c.start(app), 1u);
    // In the phrase case this awaits QXRA_NO_DOCUMENT, which is also the state before the start,
    // and so may return at once; the Settled further down and the list of transitions show that
    // the dictation really ran.
    ASSERT_TRUE(PumpUntilState(c.running)) << app.GetStateString().str();
    if (c.stop) {
      PumpUntil([] { return false; }, 200);  // the results arrive
      EXPECT_EQ(app.Can(QXRA_CAN_STOP_RECORDING), 1u);
      EXPECT_EQ(app.StopRecognition(0), 1u);
    }
    // In the case with held words, "town" arrives as part of the answer to the stop. It rules the
    // phrase out, so the held "go to" is released with it and the text becomes "go to town".
    // Results between the stop and QXRCG_STOPPED therefore still count.
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
    EXPECT_TRUE(Receives(dictation, c.requests));
    EXPECT_EQ(listener.transitions, c.states);
    EXPECT_EQ(window.text, c.text);
    EXPECT_EQ(app.GetStopReason(1), c.reason);
    // A dictation from a sound file must leave the command recognizer alone while there is no
    // command listening to interrupt.
    EXPECT_TRUE(command.Received().empty());
  }
}

TEST_F(RecognizerAppTest, LiveDictationRunsTheRecorderIntoTheRecognizersChannel) {
  // The beginning of speech at the end of this answer takes the application from QXRA_LISTENING to
  // QXRA_RECOGNISING; without it the dictation would stay listening. The level comes before it and
  // is therefore still reported as a microphone level.
  recorder.Expect(QXTORECORDER_START, {Device(QXFROMRECORDER_STARTED), Device(QXFROMRECORDER_LEVEL, {42}),
                                       Device(QXFROMRECORDER_ABOVE_VOR), Device(QXFROMRECORDER_BOS)});
  dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
  // Preview and result are sent as the answer to the stop, before the notice that ends the
  // dictation, so the text is written while the application is stopping.
  dictation.Expect(QXRCG_STOP, {Preview({{"Low", 0}}), Result({{"Low", 0}, {",", QXTF_NO_LEADING_BLANK}, {"high", 0}}),
                                Plain(QXRCG_STOPPED)});
  ASSERT_EQ(app.Can(QXRA_CAN_RECORD), 1u);
  ASSERT_EQ(app.SetPreviewMode(1), 1u);
  ASSERT_EQ(app.StartRecognition(), 1u);
  ASSERT_TRUE(Settled(QXRA_RECOGNISING));
  // Switching the preview mode on sends QXRCG_PREVIEWS at once, ahead of the preparation. The
  // channel has to be connected before the start, because the recorder's sound reaches the
  // recognizer through it.
  EXPECT_TRUE(Receives(dictation, Requests{QXRCG_PREVIEWS, QXRCG_PREPARE, QXRCG_CONNECT_AUDIO, QXRCG_START}));
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_OPEN, QXTORECORDER_SET_INPUT, QXTORECORDER_ADD_OUTPUT,
                                          QXTORECORDER_START}));
  EXPECT_EQ(listener.audio, (std::vector<std::string>{"on", "level 42", "scaled 42", "above 1"}));
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_OPEN, QXTORECORDER_SET_INPUT, QXTORECORDER_ADD_OUTPUT,
                                           QXTORECORDER_START, QXTORECORDER_STOP, QXTORECORDER_CLOSE}));
  EXPECT_TRUE(
      Receives(dictation, Requests{QXRCG_PREVIEWS, QXRCG_PREPARE, QXRCG_CONNECT_AUDIO, QXRCG_START, QXRCG_STOP}));
  EXPECT_EQ(listener.transitions,
            (std::vector<unsigned long>{QXRA_PREPARING, QXRA_CONNECTING, QXRA_STARTING, QXRA_LISTENING,
                                        QXRA_RECOGNISING, QXRA_STOPPING, QXRA_NO_DOCUMENT}));
  EXPECT_EQ(window.text, "Low, high");
  // The preview "Low" is written and left selected from 0 to 3, so the result replaces exactly
  // these characters. Were it not selected, "Low" would stand there twice.
  EXPECT_EQ(window.history, (std::vector<std::string>{"Low", "Low, high"})) << "the preview was not replaced";
}

// The same recorder notice is reported differently by state. Before the recorder has started it is
// a state level; while listening it gives both the plain and the scaled level; once speech has
// begun only the scaled one is told. The first level seen is its own maximum and is scaled to
// itself, 42 to 42 and 50 to 50.
TEST_F(RecognizerAppTest, TheRecorderLevelReachesTheCommunicatorsAsTheStateWants) {
  const struct {
    const char* name;
    std::vector<Reply> started;  // the recorder's answer to its start
    unsigned long state;         // reached after it
    std::vector<std::string> audio;
  } kCases[] = {
      {"before the recorder runs: a state level", {Device(QXFROMRECORDER_LEVEL, {30}), Device(QXFROMRECORDER_STARTED)},
       QXRA_LISTENING, {"state 30", "on"}},
      {"listening: the microphone's level, its maximum noted",
       {Device(QXFROMRECORDER_STARTED), Device(QXFROMRECORDER_LEVEL, {42})}, QXRA_LISTENING,
       {"on", "level 42", "scaled 42"}},
      {"recognising: the scaled level alone",
       {Device(QXFROMRECORDER_STARTED), Device(QXFROMRECORDER_BOS), Device(QXFROMRECORDER_LEVEL, {50}),
        Device(QXFROMRECORDER_BELOW_VOR)},
       QXRA_RECOGNISING, {"on", "scaled 50", "above 0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Forget();
    recorder.Expect(QXTORECORDER_START, c.started);
    dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
    ASSERT_EQ(app.StartRecognition(), 1u);
    // First the expected number of notices is awaited, then the application settles, and only then
    // are the lists compared, so that a notice too many is found as well.
    ASSERT_TRUE(PumpUntil([&] { return listener.audio.size() >= c.audio.size(); }));
    ASSERT_TRUE(Settled(c.state));
    EXPECT_EQ(listener.audio, c.audio);
    ASSERT_EQ(app.StopRecognition(0), 1u);
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  }
}

TEST_F(RecognizerAppTest, APhraseNeverReachesTheWindowInPreviewMode) {
  ASSERT_EQ(app.SetPreviewMode(1), 1u);
  // Results and previews take turns here. The first preview may show only "Now"; the result "Now
  // go" writes "Now" and holds "go"; the second preview together with the held word makes the
  // whole phrase and shows nothing; the last result completes it and ends the dictation. The loop
  // at the end looks through each text the window ever held, since the final one would not show a
  // phrase that was visible for a moment.
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Preview({{"Now", 0}, {"go", 0}, {"to", 0}}),
                                 Result({{"Now", 0}, {"go", 0}}), Preview({{"to", 0}, {"sleep", 0}}),
                                 Result({{"to", 0}, {"sleep", 0}})});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  EXPECT_EQ(app.GetStopReason(1), static_cast<unsigned long>(QXRA_STOP_SLEEP));
  EXPECT_EQ(window.text, "Now");
  for (const std::string& shown : window.history) EXPECT_EQ(shown.find("go"), std::string::npos) << shown;
}

// A preview stands selected until the next one replaces it; where nothing can be selected, only results
// are written.
TEST_F(RecognizerAppTest, PreviewsAreShownOnlyWhereTheNextWordsCanReplaceThem) {
  const struct {
    const char* name;
    bool typed;
    std::vector<std::string> history;
  } kCases[] = {
      {"a target that selects", false, {"Low", "Low", "Low high", "Low high"}},
      {"a target typed into", true, {"Low", "Low high"}},
  };
  // Set once for both cases: the preview mode outlasts a dictation.
  ASSERT_EQ(app.SetPreviewMode(1), 1u);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Forget();
    window.Clear();
    window.typed = c.typed;
    dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Preview({{"Low", 0}}), Result({{"Low", 0}}),
                                   Preview({{"high", 0}}), Result({{"high", 0}})});
    ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
    ASSERT_TRUE(PumpUntilState(QXRA_RECOGNISING_FILE)) << app.GetStateString().str();
    // The number of replacements is awaited and not the text. In a target that selects, "Low high"
    // already stands there as a preview before its result has arrived. There the window changes
    // four times, as each preview is replaced by its result; the typed target gets the two results
    // alone.
    ASSERT_TRUE(PumpUntil([&] { return window.history.size() >= c.history.size(); }));
    EXPECT_EQ(app.StopRecognition(0), 1u);
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
    EXPECT_EQ(window.text, "Low high");
    EXPECT_EQ(window.history, c.history);
  }
  window.typed = false;
}

// The dictation is aborted; the recognizer's answer to the abort may come only once the next
// dictation is under way, and neither ends nor fails that one.
TEST_F(RecognizerAppTest, ARecorderErrorEndsTheDictation) {
  const struct {
    const char* name;
    Reply answer;  // to the abort
  } kLateAnswers[] = {
      {"stopped", Plain(QXRCG_STOPPED)},
      {"refused", Code(QXRCG_ABORT_ERROR, QXRCG_ERR_COMMAND_FAILURE)},
  };
  for (const auto& c : kLateAnswers) {
    SCOPED_TRACE(c.name);
    Forget();
    // The recorder refuses the output into the recognizer's channel when the dictation recognizer
    // has already been started, so both sides have to be ended: an abort for the one, a close for
    // the other.
    recorder.Expect(QXTORECORDER_ADD_OUTPUT,
                    {Device(QxRecorderErrorReply(QXTORECORDER_ADD_OUTPUT), {kQxAudioMissingFile, QXTORECORDER_ADD_OUTPUT})});
    dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
    // The abort stays unanswered here. Its answer is sent by hand during the next dictation, which
    // is the order the case is about.
    dictation.Expect(QXRCG_ABORT, {});
    ASSERT_EQ(app.StartRecognition(), 1u);
    ASSERT_TRUE(Settled(QXRA_ERROR));
    EXPECT_EQ(app.GetGuiltyProxy(), static_cast<unsigned long>(QXRA_PROXY_RECORDER));
    EXPECT_EQ(app.GetLastError(), 48u);
    EXPECT_TRUE(Receives(dictation, Requests{QXRCG_PREPARE, QXRCG_CONNECT_AUDIO, QXRCG_START, QXRCG_ABORT}));
    EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_OPEN, QXTORECORDER_SET_INPUT, QXTORECORDER_ADD_OUTPUT,
                                            QXTORECORDER_CLOSE}));
    EXPECT_EQ(app.Recover(0), 1u);
    EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_NO_DOCUMENT));

    Forget();
    // With the preparation unanswered the second dictation stands still in QXRA_PREPARING. This
    // gives a fixed point at which the late answer can arrive, before the QXRCG_PREPARED that
    // really belongs to this dictation.
    dictation.Expect(QXRCG_PREPARE, {});
    dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
    ASSERT_EQ(app.StartRecognition(), 1u);
    ASSERT_TRUE(Receives(dictation, Requests{QXRCG_PREPARE}));
    // Tell sends to the client of the last request, so the preparation has to have been received
    // before. Sent in this order, the late answer is handled first; if it counted for the new
    // dictation, that one would end or fail instead of going on to listen.
    dictation.Tell(c.answer);
    dictation.Tell(Plain(QXRCG_PREPARED));
    ASSERT_TRUE(Settled(QXRA_LISTENING)) << app.GetStateString().str();
    ASSERT_EQ(app.StopRecognition(0), 1u);
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
    // The recorder records on a thread of its own: its close must not fall into the next case.
    EXPECT_TRUE(ReceivesLast(recorder, QXTORECORDER_CLOSE)) << "the recorder was not closed";
  }
}

TEST_F(RecognizerAppTest, ARecorderOpenedAfterItsDictationEndedIsClosed) {
  // The phrase ends the dictation while the recorder's opening is still under way.
  dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
  // The whole phrase comes together with the answer to the start, so the dictation is over before
  // the recorder has been set up. The recorder then gets a close right after its open, with no
  // input or output in between; without that close the device would stay open.
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"go", 0}, {"to", 0}, {"sleep", 0}})});
  ASSERT_EQ(app.StartRecognition(), 1u);
  ASSERT_TRUE(PumpUntil([&] { return recorder.Received().size() == 2; }));
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_OPEN, QXTORECORDER_CLOSE}));
  EXPECT_EQ(app.GetStopReason(0), static_cast<unsigned long>(QXRA_STOP_SLEEP));
}

// The recorder's outputs asked, as "type name".
std::vector<std::string> Outputs(ScriptedServer& recorder) {
  // The bodies are read in the order they were written, the device first and then the output. The
  // type in front of the name tells the recognizer's channel from a sound file.
  std::vector<std::string> outputs;
  for (CQxMessage& body : recorder.Bodies(QXTORECORDER_ADD_OUTPUT)) {
    unsigned long device = 0;
    CQxAudioOutputDevice output;
    body >> device >> output;
    outputs.push_back(std::to_string(output.GetType()) + " " + output.GetName().str());
  }
  return outputs;
}

TEST_F(RecognizerAppTest, SoundOutputRecordsIntoTheDocumentsSoundFile) {
  // Only the name matters: the recorder is scripted and writes no file, so nothing has to exist at
  // this path.
  const std::string kFile = "C:\\BREVO\\TESTDATA\\SOUNDS\\letter.wav";
  const std::string kSender = std::to_string(AUDIOOUTPUT_SENDER) + " " + app.GetApplicationID().str();
  const std::string kRecording = std::to_string(AUDIOOUTPUT_FILE) + " " + kFile;
  const Reply kRefused = Device(QxRecorderErrorReply(QXTORECORDER_ADD_OUTPUT), {kQxAudioMissingFile, QXTORECORDER_ADD_OUTPUT});
  const struct {
    const char* name;
    unsigned long sound_output;
    std::string file;  // the document's sound file
    std::vector<Reply> file_answer;  // the recorder's answer to the file output, empty for the default
    std::vector<std::string> outputs;
    unsigned long state;  // the dictation's state after the start
    unsigned long error;
  } kCases[] = {
      {"on: the recognizer's channel, then the document's file", 1, kFile, {}, {kSender, kRecording},
       QXRA_LISTENING, 0},
      {"off: the channel only", 0, kFile, {}, {kSender}, QXRA_LISTENING, 0},
      {"a document without a sound file: the channel only", 1, "", {}, {kSender}, QXRA_LISTENING, 0},
      {"a file the audio server refuses", 1, kFile, {kRefused}, {kSender, kRecording}, QXRA_ERROR,
       CQxRecognizerApp::kNoSoundFileError},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxDocument document;
    // An empty name gives a document without a sound file; the switch is on in that case and still
    // only the channel may be added.
    document.SetSoundFile(CQxSoundFile(c.file.c_str()));
    ASSERT_EQ(app.SetDocument(&document, &window, 0, 0), 1u);
    ASSERT_EQ(app.GenerateSoundOutput(c.sound_output), 1u);
    // Forgets what the case before left behind, so that Outputs sees only the requests of this
    // start.
    Forget();
    dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
    // A recorder that writes a file reports its length.
    recorder.Expect(QXTORECORDER_START, {Device(QXFROMRECORDER_STARTED), Device(QXFROMRECORDER_LENGTH, {100})});
    // The channel's output is answered by the default, the file's as the case says.
    if (!c.file_answer.empty()) recorder.ExpectInTurn(QXTORECORDER_ADD_OUTPUT, {{Device(QXTORECORDER_ADD_OUTPUT)}, c.file_answer});
    ASSERT_EQ(app.StartRecognition(), 1u);
    ASSERT_TRUE(Settled(c.state)) << app.GetStateString().str();
    EXPECT_EQ(Outputs(recorder), c.outputs);
    // The recorder refuses with kQxAudioMissingFile, but for the document's file the application
    // reports its own kNoSoundFileError. The refusal of the channel's output in the test above
    // keeps the recorder's code.
    EXPECT_EQ(app.GetLastError(), c.error);
    if (c.state == QXRA_ERROR) {
      EXPECT_EQ(app.GetGuiltyProxy(), static_cast<unsigned long>(QXRA_PROXY_RECORDER));
      EXPECT_TRUE(ReceivesLast(dictation, QXRCG_ABORT));
      ASSERT_EQ(app.Recover(0), 1u);
      // The refused file is left out from now on: the next dictation records without it.
      Forget();
      dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
      ASSERT_EQ(app.StartRecognition(), 1u);
      ASSERT_TRUE(Settled(QXRA_LISTENING)) << app.GetStateString().str();
      EXPECT_EQ(Outputs(recorder), (std::vector<std::string>{kSender}));
    }
    ASSERT_EQ(app.StopRecognition(0), 1u);
    ASSERT_TRUE(Settled(QXRA_READY));
    // The document is a local of this loop and the application keeps only a pointer to it, so it
    // is unbound before it goes out of scope.
    app.SetDocument(nullptr, &window, 0, 0);
  }
}

// Commands are not dictation: after a dictation that recorded into the document's sound file, the
// command recorder runs into the command recognizer's channel only.
TEST_F(RecognizerAppTest, CommandListeningAddsNothingToTheDocumentsRecording) {
  CQxDocument document;
  document.SetSoundFile(CQxSoundFile("C:\\BREVO\\TESTDATA\\SOUNDS\\letter.wav"));
  ASSERT_EQ(app.SetDocument(&document, &window, 0, 0), 1u);
  ASSERT_EQ(app.GenerateSoundOutput(1), 1u);
  // The dictation runs first so that a file output exists which the command recorder could wrongly
  // take over. The assertion on two outputs makes sure of this; without it the test could pass
  // with the sound output not working.
  dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
  ASSERT_EQ(app.StartRecognition(), 1u);
  ASSERT_TRUE(Settled(QXRA_LISTENING));
  ASSERT_EQ(Outputs(recorder).size(), 2u) << "the dictation records into the file";
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_READY));
  Executer edit;
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("select all", {"all"})}), "Edit", &edit), 1u);
  Forget();
  ASSERT_EQ(app.SetAlwaysInCommandMode(1, 0), 1u);
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
  ASSERT_TRUE(PumpUntil([&] { return !Outputs(recorder).empty(); }));
  // A file output would be asked right after the channel's. The extra 100 ms let such a second
  // request arrive before the list is compared.
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(Outputs(recorder),
            (std::vector<std::string>{std::to_string(AUDIOOUTPUT_SENDER) + " " + app.GetApplicationID().str()}));
  ASSERT_EQ(app.SetAlwaysInCommandMode(0, 0), 1u);
  ASSERT_TRUE(Settled(QXRA_READY));
  app.SetDocument(nullptr, &window, 0, 0);
}

// Three situations for CloseSoundFile: nothing records and it returns without a request; a
// dictation records and only the file's output is removed; a recording has ended but the recorder
// has not confirmed its close, and the call has to wait for that.
TEST_F(RecognizerAppTest, CloseSoundFileLetsTheRecorderGoOfTheFile) {
  CQxDocument document;
  document.SetSoundFile(CQxSoundFile("C:\\BREVO\\TESTDATA\\SOUNDS\\letter.wav"));
  ASSERT_EQ(app.SetDocument(&document, &window, 0, 0), 1u);
  ASSERT_EQ(app.GenerateSoundOutput(1), 1u);
  EXPECT_EQ(app.CloseSoundFile(), 1u) << "nothing records: nothing to wait for";
  EXPECT_TRUE(recorder.Received().empty());

  // While the dictation records: the file output goes, the recording into the recognizer goes on.
  dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
  recorder.Expect(QXTORECORDER_REMOVE_OUTPUT, {Device(QXTORECORDER_REMOVE_OUTPUT)});
  ASSERT_EQ(app.StartRecognition(), 1u);
  ASSERT_TRUE(Settled(QXRA_LISTENING));
  EXPECT_EQ(app.CloseSoundFile(), 1u);
  // Looked at without waiting: CloseSoundFile returns only when the recorder has answered, and the
  // server notes a request before it answers.
  EXPECT_EQ(recorder.Received().back(), Request(QXTORECORDER_REMOVE_OUTPUT));
  std::vector<CQxMessage> removed = recorder.Bodies(QXTORECORDER_REMOVE_OUTPUT);
  ASSERT_EQ(removed.size(), 1u);
  unsigned long device = 0;
  CQxAudioOutputDevice output;
  removed[0] >> device >> output;
  EXPECT_EQ(output.GetName().str(), "C:\\BREVO\\TESTDATA\\SOUNDS\\letter.wav");
  EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_LISTENING));
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_READY));

  // Once a recording ended, the recorder's close is what lets the file go: it is awaited.
  Forget();
  dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
  ASSERT_EQ(app.StartRecognition(), 1u);
  ASSERT_TRUE(Settled(QXRA_LISTENING));
  // The close is left without an answer, so the application does not yet know that the recorder
  // has let the file go, although the dictation itself is already over.
  recorder.Expect(QXTORECORDER_CLOSE, {});
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_READY));
  EXPECT_TRUE(ReceivesLast(recorder, QXTORECORDER_CLOSE));
  // CloseSoundFile blocks this thread, so the awaited answer has to come from another one.
  std::thread late([&] {
    Sleep(300);
    recorder.Tell(Device(QXTORECORDER_CLOSE));
  });
  const ULONGLONG asked = GetTickCount64();
  EXPECT_EQ(app.CloseSoundFile(), 1u);
  // The answer leaves after 300 ms; the limit is set a little lower because the tick count moves
  // in coarse steps.
  EXPECT_GE(GetTickCount64() - asked, 250u) << "returned before the recorder closed the file";
  late.join();
}

TEST_F(RecognizerAppTest, DummyRecordingShowsTheLevelWhileTheRecorderIsFree) {
  ASSERT_EQ(app.SetDummyRecording(1), 1u);
  recorder.Expect(QXTORECORDER_START, {Device(QXFROMRECORDER_STARTED), Device(QXFROMRECORDER_LEVEL, {42})});
  ASSERT_TRUE(PumpUntil([&] { return listener.audio.size() == 2; }));
  // The dummy recording feeds nobody: it opens the recorder, sets the input and starts, with no
  // output added. This missing request is what tells it from a real recording in the lists below.
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_OPEN, QXTORECORDER_SET_INPUT, QXTORECORDER_START}));
  EXPECT_EQ(listener.audio, (std::vector<std::string>{"on", "level 42"}));
  EXPECT_EQ(app.IsAudioActive(), 0u) << "the dummy recording holds up speech output";
  // The dummy recording stays invisible in the states: it runs beside the idle state and is told
  // by the audio notices alone.
  EXPECT_TRUE(listener.transitions.empty());

  // A live dictation takes the recorder over and gives it back when it ends.
  Forget();
  dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
  ASSERT_EQ(app.StartRecognition(), 1u);
  ASSERT_TRUE(Settled(QXRA_LISTENING));
  // The recorder already open is not reused: it is stopped and closed first, and a new one is
  // opened with the output into the recognizer's channel. When the dictation ends the same happens
  // the other way round.
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_STOP, QXTORECORDER_CLOSE, QXTORECORDER_OPEN,
                                           QXTORECORDER_SET_INPUT, QXTORECORDER_ADD_OUTPUT, QXTORECORDER_START}));
  EXPECT_EQ(app.IsAudioActive(), 1u);
  Forget();
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  // The dummy recording is set up again after the state is told: awaited until the microphone is on.
  ASSERT_TRUE(PumpUntil([&] { return !listener.audio.empty() && listener.audio.back() == "on"; }));
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_STOP, QXTORECORDER_CLOSE, QXTORECORDER_OPEN,
                                           QXTORECORDER_SET_INPUT, QXTORECORDER_START}));

  Forget();
  ASSERT_EQ(app.SetDummyRecording(0), 1u);
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_STOP, QXTORECORDER_CLOSE}));
  EXPECT_EQ(listener.audio, (std::vector<std::string>{"off"}));
}

TEST_F(RecognizerAppTest, ForcedPreviewsSetThePaceOfTheNextDictationsPreviews) {
  // Returns 0 and sends nothing, as there is no dictation a preview could be forced for.
  EXPECT_EQ(app.ForcePreview(), 0u) << "no dictation runs";
  ASSERT_EQ(app.SetPreviewMode(1), 1u);
  // The request of the preview mode is awaited so that the Forget of the first round removes it;
  // if it came later it would stand before the preparation.
  ASSERT_TRUE(PumpUntil([&] { return dictation.Received() == Requests{QXRCG_PREVIEWS}; }));
  // The first round measures, the second one uses the measurement: the time between its two
  // ForcePreview calls is sent as QXRCG_UPDATE_INTERVAL in the next dictation, between preparation
  // and connection.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "before any pace is known" : "at the pace measured");
    Forget();
    dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
    ASSERT_EQ(app.StartRecognition(), 1u);
    ASSERT_TRUE(Settled(QXRA_LISTENING));
    const Requests kStart = {QXRCG_PREPARE, QXRCG_CONNECT_AUDIO, QXRCG_START};
    const Requests kPaced = {QXRCG_PREPARE, QXRCG_UPDATE_INTERVAL, QXRCG_CONNECT_AUDIO, QXRCG_START};
    EXPECT_TRUE(Receives(dictation, round == 0 ? kStart : kPaced));
    if (round == 1) {
      std::vector<CQxMessage> asked = dictation.Bodies(QXRCG_UPDATE_INTERVAL);
      ASSERT_EQ(asked.size(), 1u);
      unsigned long interval_ms = 0;
      asked[0] >> interval_ms;
      // The pump between the two calls lasts at least 300 ms, which gives the lower limit. The
      // upper one leaves room for a slow machine and still tells the measured interval from some
      // far larger value.
      EXPECT_GE(interval_ms, 300u);
      EXPECT_LT(interval_ms, 1000u);
    }
    // The caller's timer: two calls 300 ms apart.
    EXPECT_EQ(app.ForcePreview(), 1u);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(app.ForcePreview(), 1u);
    ASSERT_EQ(app.StopRecognition(0), 1u);
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  }
}

TEST_F(RecognizerAppTest, OnLineAdaptationAdaptsToTheWordsADictationWrote) {
  // Started for this test alone, because the other tests do without an adaptation server. It
  // answers the two requests that one adaptation consists of, the words and the close.
  ScriptedServer adaptation{kQxShortTermAdaptationServerName,
                            {{kQxAdOnAdaptLM, {Plain(kQxAdLMAdapted)}},
                             {kQxAdOnCloseAdaptation, {Plain(kQxAdAdaptationClosed)}}}};
  ASSERT_TRUE(adaptation.Start());
  const struct {
    const char* name;
    unsigned long flag;
    std::vector<Reply> results;
    std::vector<std::string> adapted;  // the words of request 8, none: no request
  } kCases[] = {
      {"off", 0, {Result({{"Low", 0}})}, {}},
      {"the written words, the held-back phrase's words as the stop decided", 1,
       {Result({{"Low", 0}, {",", QXTF_NO_LEADING_BLANK}}), Result({{"high", 0}, {"go", 0}})},
       {"Low", ",", "high", "go"}},
      {"nothing written, nothing adapted", 1, {}, {}},
      {"off again", 0, {Result({{"Low", 0}})}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(app.SetOnLineAdaptation(c.flag), 1u);
    adaptation.Forget();
    // The notice of the start comes first, then the results of the case; with no results the
    // dictation starts and writes nothing.
    std::vector<Reply> started = {Plain(QXRCG_STARTED)};
    started.insert(started.end(), c.results.begin(), c.results.end());
    dictation.Expect(QXRCG_START, started);
    ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
    ASSERT_TRUE(PumpUntilState(QXRA_RECOGNISING_FILE));
    PumpUntil([] { return false; }, 200);
    ASSERT_EQ(app.StopRecognition(0), 1u);
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
    // That something does not happen cannot be awaited, so the test pumps for a while and then
    // looks for requests.
    if (c.adapted.empty()) {
      PumpUntil([] { return false; }, 200);
      EXPECT_TRUE(adaptation.Received().empty());
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return adaptation.Received().size() == 2; }));
    EXPECT_TRUE(Receives(adaptation, Requests{kQxAdOnAdaptLM, kQxAdOnCloseAdaptation}));
    std::vector<CQxMessage> asked = adaptation.Bodies(kQxAdOnAdaptLM);
    ASSERT_EQ(asked.size(), 1u);
    CQxRecognitionDictation dictation_asked;
    // Set to a value other than the one expected, so that the 0 below can only come from the
    // message.
    unsigned long prepend = 7;
    CQxWordList words;
    asked[0] >> dictation_asked >> prepend >> words;
    EXPECT_EQ(dictation_asked.GetUser().GetName().str(), "Anna");
    EXPECT_EQ(prepend, 0u);
    std::vector<std::string> spellings;
    for (unsigned long i = 0; i < words.Length(); ++i) spellings.push_back(words[i].GetSpelling().str());
    // "go" is held back as the possible beginning of the phrase and only written at the stop. That
    // it is in the list shows that the words are collected after this decision and not as the
    // recognizer delivers them.
    EXPECT_EQ(spellings, c.adapted);
  }
}

// The same setup with no recorder on the broker. SetUp then expects the application to name the
// recorder in its error state and to go on after Recover.
class RecognizerAppWithoutRecorderTest : public RecognizerAppTest {
 protected:
  bool WithRecorder() const override { return false; }
};

TEST_F(RecognizerAppWithoutRecorderTest, OnlyLiveDictationIsMissing) {
  EXPECT_EQ(app.Can(QXRA_CAN_RECORD), 0u);
  // Live dictation is refused at the call itself, without a change of state, while a dictation
  // from a sound file needs no recorder and runs as usual.
  EXPECT_EQ(app.StartRecognition(), 0u);
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"Low", 0}})});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  ASSERT_TRUE(PumpUntil([&] { return window.text == "Low"; }));
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  EXPECT_TRUE(Receives(dictation, Requests{QXRCG_PREPARE, QXRCG_START, QXRCG_STOP}));
}

TEST_F(RecognizerAppTest, DeliveredWordsAreCollectedForTheDocumentUntilItsEndOfLife) {
  CQxDocument document;
  // The collected data links window and document: what is written into the window is added through
  // it to the document's result. The application gets it from the window, so it has to be set
  // there before a dictation.
  CQxCollectedData collected(&document);
  window.SetCollectedData(&collected);
  ASSERT_EQ(app.SetDocument(&document, &window, 0, 0), 1u);
  EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_READY));
  EXPECT_EQ(app.IsDocumentUsed(&document), 1u);
  DictateWord("Low");
  // A reference to the document's own list, which therefore shows later changes and also that none
  // came after the end of life.
  const CQxWordList& kept = document.GetResult().GetCorrectedResult();
  ASSERT_EQ(kept.Length(), 1u);
  EXPECT_EQ(kept[0].GetSpelling().str(), "Low");
  // From here on the words go to the window only. The window keeps its collected data, so it is
  // the collected data itself that no longer passes them on.
  collected.EndOfLife(1);
  DictateWord("high");
  EXPECT_EQ(kept.Length(), 1u) << "words reached a document after its end of life";
  EXPECT_EQ(window.text, "Low high");
  app.SetDocument(nullptr, nullptr, 0, 0);
  EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_NO_DOCUMENT));
}

TEST_F(RecognizerAppTest, AbortDropsWhatWasHeldBack) {
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"go", 0}, {"to", 0}})});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  ASSERT_TRUE(PumpUntilState(QXRA_RECOGNISING_FILE));
  PumpUntil([] { return false; }, 200);
  // An abort throws the held "go to" away, whereas a stop would write it. The 200 ms before it let
  // the result arrive, or the empty window would prove nothing.
  EXPECT_EQ(app.AbortRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  EXPECT_TRUE(Receives(dictation, Requests{QXRCG_PREPARE, QXRCG_START, QXRCG_ABORT}));
  EXPECT_EQ(window.text, "");
}

// A phrase at a sound file's end: the server ends the dictation on its own, and the stop asked for the
// phrase reaches it idle and is answered apart. That answer comes before the next dictation is
// prepared and ends nothing: the next dictation writes its words.
TEST_F(RecognizerAppTest, TheStopAnsweredAfterAPhraseEndsNotTheNextDictation) {
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"go", 0}, {"to", 0}, {"sleep", 0}}),
                                 Plain(QXRCG_STOPPED)});
  // The server has already ended on its own with QXRCG_STOPPED. The answer to this second stop is
  // kept back and sent with the next preparation instead.
  dictation.Expect(QXRCG_STOP_AT_ONCE, {});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  ASSERT_TRUE(ReceivesLast(dictation, QXRCG_STOP_AT_ONCE));
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  EXPECT_EQ(app.GetStopReason(1), static_cast<unsigned long>(QXRA_STOP_SLEEP));
  // Both notices answer one request: the late stop first, then the preparation. If the application
  // took the stop for the new dictation, it would end before "again" is written.
  dictation.Expect(QXRCG_PREPARE, {Plain(QXRCG_STOPPED), Plain(QXRCG_PREPARED)});
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"again", 0}})});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  EXPECT_TRUE(PumpUntil([&] { return window.text == "again"; })) << window.text;
  EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_RECOGNISING_FILE));
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  EXPECT_EQ(app.GetStopReason(1), static_cast<unsigned long>(QXRA_STOP_NONE));
}

// The recognizer refuses either the preparation or the start. The application must name the
// dictation recognizer and its code, refuse new dictations while in the error state, and be usable
// again after Recover. The list of requests also shows that after a refusal nothing more is sent.
TEST_F(RecognizerAppTest, ServerErrorsGiveTheErrorStateUntilRecover) {
  const struct {
    const char* name;
    unsigned long refused, reply, code;
    Requests requests;
    std::vector<unsigned long> states;
  } kCases[] = {
      {"preparation refused", QXRCG_PREPARE, QXRCG_PREPARE_ERROR, QXRCG_REFERENCES, {QXRCG_PREPARE},
       {QXRA_PREPARING, QXRA_ERROR, QXRA_NO_DOCUMENT}},
      {"sound file refused", QXRCG_START, QXRCG_START_ERROR, QXRCG_ERR_NO_SOUND_FILE, {QXRCG_PREPARE, QXRCG_START},
       {QXRA_PREPARING, QXRA_STARTING, QXRA_ERROR, QXRA_NO_DOCUMENT}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Forget();
    dictation.Expect(c.refused, {Code(c.reply, c.code)});
    ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
    ASSERT_TRUE(Settled(QXRA_ERROR));
    EXPECT_EQ(app.GetLastError(), c.code);
    EXPECT_EQ(app.GetGuiltyProxy(), static_cast<unsigned long>(QXRA_PROXY_DICTATION));
    EXPECT_EQ(CQxRecognizerApp::GetProxyString(app.GetGuiltyProxy()).str(), kQxDictationRecognizerName);
    // Only the name of the error is looked for, so the wording around it may change.
    EXPECT_NE(app.GetErrorMessage().str().find(QxRecognizerErrorName(c.code)), std::string::npos)
        << app.GetErrorMessage().str();
    EXPECT_EQ(app.Can(QXRA_CAN_RECORD), 0u);
    EXPECT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 0u) << "started in the error state";
    EXPECT_EQ(app.Recover(0), 1u);
    EXPECT_EQ(app.GetLastError(), 0u);
    EXPECT_EQ(app.Can(QXRA_CAN_RECORD), 1u);
    EXPECT_TRUE(Receives(dictation, c.requests));
    EXPECT_EQ(listener.transitions, c.states);
  }
}

TEST_F(RecognizerAppTest, CommandsReachTheirGroupsExecuterWhileListening) {
  Executer edit;
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("select all", {"all"}), Phrase("copy that", {"copy"})}), "Edit", &edit), 1u);
  // Without always-in-command mode a new group is sent to the recognizer, but no listening starts.
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT)) << "listening without always-in-command mode";
  // One start is followed by four notices: a command for "Edit", an utterance without words, one
  // with words that match nothing, and a command of a group that does not exist. The first reaches
  // the executer, the next two the communicators as "" and "scratch it!", and the last is dropped.
  command.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Command("Edit", "copy", {"copy", "that"}), NoCommand({}),
                               NoCommand({{"scratch", 0}, {"it", 0}, {"!", QXTF_NO_LEADING_BLANK}}),
                               Command("Gone", "x")});
  recorder.Expect(QXTORECORDER_START, {Device(QXFROMRECORDER_STARTED), Device(QXFROMRECORDER_LEVEL, {20})});
  EXPECT_EQ(app.SetAlwaysInCommandMode(1, 0), 1u);
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
  // The notices follow the start's answer: awaited, the dropped one in their midst.
  ASSERT_TRUE(PumpUntil([&] { return !edit.heard.empty() && listener.not_recognized.size() >= 2; }));
  EXPECT_EQ(edit.heard, (std::vector<std::string>{"Edit:copy:copy that"}));
  EXPECT_EQ(listener.not_recognized, (std::vector<std::string>{"", "scratch it!"})) << "silence alone is no text";
  EXPECT_TRUE(Receives(command, Requests{QXRCG_ADD_GRAMMAR, QXRCG_CONNECT_AUDIO, QXRCG_START}));
  EXPECT_EQ(listener.transitions, (std::vector<unsigned long>{QXRA_COMMAND_LISTENING}));
  // The recorder runs into the channel the command recognizer hears.
  ASSERT_TRUE(PumpUntil([&] { return recorder.Received().size() >= 4; }));
  // The recorder is started before the channel is added as its output, the other way round than in
  // a dictation, where the output comes before the start.
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_OPEN, QXTORECORDER_SET_INPUT, QXTORECORDER_START,
                                          QXTORECORDER_ADD_OUTPUT}));
  ASSERT_TRUE(PumpUntil([&] { return listener.audio.size() >= 2; }));
  EXPECT_EQ(listener.audio, (std::vector<std::string>{"on", "level 20"}));

  // A change while listening: stop, apply, listen again.
  Forget();
  Executer other;
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("undo")}), "Other", &other), 1u);
  ASSERT_EQ(app.ActivatePhraseList("Edit", 0), 1u);
  // Both changes fit into one cycle: one stop, the new group, the activation, then connection and
  // start, five requests in all. A cycle for each change would give more.
  ASSERT_TRUE(PumpUntil([&] { return command.Received().size() == 5; }));
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
  EXPECT_TRUE(Receives(command, Requests{QXRCG_STOP, QXRCG_ADD_GRAMMAR, QXRCG_ACTIVATE_GRAMMAR, QXRCG_CONNECT_AUDIO,
                                          QXRCG_START}));
  ASSERT_TRUE(PumpUntil([&] { return recorder.Received().size() >= 6; }));
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_STOP, QXTORECORDER_CLOSE, QXTORECORDER_OPEN,
                                           QXTORECORDER_SET_INPUT, QXTORECORDER_START, QXTORECORDER_ADD_OUTPUT}));

  // A notice that comes after its group was removed reaches no executer.
  Forget();
  // The command is sent after the confirmation that the group is gone, as when it was recognised
  // just before. The executer is still alive in the test, so a call would show up in heard.
  command.Expect(QXRCG_REMOVE_GRAMMAR, {Plain(QXRCG_GRAMMAR_REMOVED), Command("Edit", "late")});
  ASSERT_EQ(app.RemovePhraseList("Edit"), 1u);
  // The group is taken off the application's list at once and not with the recognizer's answer, so
  // a second removal finds nothing.
  ASSERT_EQ(app.RemovePhraseList("Edit"), 0u);
  ASSERT_TRUE(PumpUntil([&] { return command.Received().size() == 4; }));
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
  EXPECT_TRUE(Receives(command, Requests{QXRCG_STOP, QXRCG_REMOVE_GRAMMAR, QXRCG_CONNECT_AUDIO, QXRCG_START}));
  EXPECT_EQ(edit.heard, (std::vector<std::string>{"Edit:copy:copy that"}));
}

// Speech that follows the command key at once: the recorder is opened beside the recognizer's
// connection and captures before the channel is there (the audio server holds what it captured);
// the channel joins it as output when the recognizer has connected.
TEST_F(RecognizerAppTest, TheCommandRecorderCapturesBeforeTheRecognizersChannelIsThere) {
  Executer edit;
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("select all", {"all"})}), "Edit", &edit), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  ASSERT_TRUE(Receives(command, Requests{QXRCG_ADD_GRAMMAR}));
  Forget();
  // With both answers held back the application stops at each step, and what the recorder does
  // meanwhile can be looked at.
  command.Expect(QXRCG_CONNECT_AUDIO, {});
  command.Expect(QXRCG_START, {});
  ASSERT_EQ(app.SetAlwaysInCommandMode(1, 0), 1u);
  // "on" shows that the recorder runs although the recognizer has not answered its connection yet.
  // The state stays as it was, because listening is only told once the recognizer has started.
  ASSERT_TRUE(PumpUntil([&] { return listener.audio == std::vector<std::string>{"on"} && !command.Received().empty(); }));
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_OPEN, QXTORECORDER_SET_INPUT, QXTORECORDER_START}));
  EXPECT_TRUE(Receives(command, Requests{QXRCG_CONNECT_AUDIO}));

  // Two things follow this answer: the start goes to the recognizer, and the channel is added to
  // the recorder that is already running.
  command.Tell(Plain(QXRCG_AUDIO_CONNECTED));
  PumpUntil([&] { return recorder.Received().size() >= 4 && command.Received().size() >= 2; });
  EXPECT_TRUE(Receives(command, Requests{QXRCG_CONNECT_AUDIO, QXRCG_START}));
  EXPECT_TRUE(Receives(recorder, Requests{QXTORECORDER_OPEN, QXTORECORDER_SET_INPUT, QXTORECORDER_START,
                                          QXTORECORDER_ADD_OUTPUT}));
  EXPECT_EQ(Outputs(recorder),
            (std::vector<std::string>{std::to_string(AUDIOOUTPUT_SENDER) + " " + app.GetApplicationID().str()}));
  EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_NO_DOCUMENT)) << "listening shown before the start";

  // Only now is the listening told. The recorder's four requests must not grow, since a fifth
  // would belong to a second recorder.
  command.Tell(Plain(QXRCG_STARTED));
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
  EXPECT_EQ(recorder.Received().size(), 4u) << "a second recorder was opened";

  // Let go of while the recorder runs without its channel: it is closed with the listening.
  Forget();
  ASSERT_EQ(app.SetAlwaysInCommandMode(0, 0), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  command.Expect(QXRCG_CONNECT_AUDIO, {});
  ASSERT_EQ(app.SetAlwaysInCommandMode(1, 0), 1u);
  // Five requests since the last Forget: stop and close from the first time the listening was let
  // go, then open, input and start of the new one. The recorder now runs without its channel,
  // which is where the second letting go has to come.
  ASSERT_TRUE(PumpUntil([&] { return recorder.Received().size() >= 5; }));
  ASSERT_EQ(app.SetAlwaysInCommandMode(0, 0), 1u);
  command.Tell(Plain(QXRCG_AUDIO_CONNECTED));
  // The connection is answered by the start and the start by a stop: awaited, or the listening told
  // in between would be taken for the end.
  EXPECT_TRUE(Receives(command, Requests{QXRCG_STOP, QXRCG_CONNECT_AUDIO, QXRCG_START, QXRCG_STOP}));
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  // The recognizer's start and the recorder's answers cross: however they come, the recorder is closed.
  const auto count = [&](unsigned long id) {
    // Closes are counted and not the whole order compared, because the answers of recorder and
    // recognizer may cross. Two are expected, one for each time the listening was let go.
    const Requests received = recorder.Received();
    return std::count(received.begin(), received.end(), Request(id));
  };
  ASSERT_TRUE(PumpUntil([&] { return count(QXTORECORDER_CLOSE) == 2; }));
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(count(QXTORECORDER_CLOSE), 2);
  EXPECT_EQ(recorder.Received().back(), Request(QXTORECORDER_CLOSE));
}

// However a change cycle of the groups goes, listening resumes with the recognizer started and one
// recorder running into its channel, and the groups that were not refused are heard.
TEST_F(RecognizerAppTest, ListeningResumesAfterEveryChangeCycle) {
  // The answer of a recognizer that refuses a group: the error code followed by its messages.
  const Reply refused = {QXRCG_ADD_GRAMMAR_ERROR, [](CQxMessage& m) {
                           CQxGrammarStringList messages;
                           messages.Append("Grammar word could not be added");
                           m << static_cast<unsigned long>(QXRCG_ERR_NO_TRANSCRIPTION) << messages;
                         }};
  const struct {
    const char* name;
    std::function<void(Executer&)> cycle;
  } kCycles[] = {
      {"a refused add", [&](Executer& e) {
         command.Expect(QXRCG_ADD_GRAMMAR, {refused});
         ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("file menu")}), "Menu", &e), 1u);
         ASSERT_EQ(app.ActivatePhraseList("Menu", 1), 1u);
       }},
      {"a refused add of the group made exclusive", [&](Executer& e) {
         command.Expect(QXRCG_ADD_GRAMMAR, {refused});
         ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("wake up")}), "Sleep", &e), 1u);
         ASSERT_EQ(app.SetGrammarExclusive("Sleep", 1), 1u);
       }},
      {"a second change while the first one's listening starts", [&](Executer& e) {
         // The start of the first change's listening is left unanswered, so the second change
         // falls into the time between start and started. The test awaits that start as the last
         // request before it adds the second group, and only then sends the answer.
         command.Expect(QXRCG_START, {});
         ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("one")}), "One", &e), 1u);
         ASSERT_TRUE(PumpUntil([&] {
           const Requests received = command.Received();
           return !received.empty() && received.back() == Request(QXRCG_START);
         }));
         ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("two")}), "Two", &e), 1u);
         command.Tell(Plain(QXRCG_STARTED));
       }},
      {"a change while the recorder opens", [&](Executer& e) {
         ASSERT_EQ(app.SetAlwaysInCommandMode(0, 0), 1u);
         ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
         // The recorder's open stays unanswered while the command recognizer already listens, so
         // the next change cycle meets a recorder whose device is not known yet.
         recorder.Expect(QXTORECORDER_OPEN, {});
         ASSERT_EQ(app.SetAlwaysInCommandMode(1, 0), 1u);
         ASSERT_TRUE(PumpUntilState(QXRA_COMMAND_LISTENING));
         recorder.Forget();
         // The first open is answered after the cycle's own open was sent, in its turn: the first
         // device serves, the second is closed.
         recorder.Expect(QXTORECORDER_OPEN,
                         {Device(QXTORECORDER_OPEN), {QXTORECORDER_OPEN, [](CQxMessage& m) { m << kDevice + 1; }}});
         ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("three")}), "Three", &e), 1u);
         ASSERT_TRUE(PumpUntil([&] { return !recorder.Bodies(QXTORECORDER_CLOSE).empty(); }));
         unsigned long closed = 0;
         // The device with the higher number, from the second answer, is the one to be closed; the
         // first one goes on serving.
         recorder.Bodies(QXTORECORDER_CLOSE).back() >> closed;
         EXPECT_EQ(closed, kDevice + 1);
       }},
  };
  for (const auto& c : kCycles) {
    SCOPED_TRACE(c.name);
    // New executers for each cycle, so that a command heard earlier cannot satisfy the last check
    // of this one.
    Executer edit, changed;
    ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("select all", {"all"})}), "Edit", &edit), 1u);
    ASSERT_EQ(app.SetAlwaysInCommandMode(1, 0), 1u);
    ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
    Forget();
    c.cycle(changed);
    ASSERT_TRUE(PumpUntil([&] { return app.GetState() == QXRA_COMMAND_LISTENING && !listener.audio.empty() &&
                                       listener.audio.back() == "on"; }));
    ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
    EXPECT_EQ(listener.audio.back(), "on") << "the recorder does not run";
    // One recorder runs (started once since the last stop) and the channel joined it after its start. The
    // servers record on threads of their own: what the app sent last may not be recorded yet.
    const auto joined = [&] {
      // Searches from the end: first the last start, then an added output between the end and that
      // start. For open, input, start, add output it is found; if the output stands only before
      // the last start, it belonged to an earlier recorder and does not count.
      const Requests received = recorder.Received();
      const auto last_start = std::find(received.rbegin(), received.rend(), Request(QXTORECORDER_START));
      return std::find(received.rbegin(), last_start, Request(QXTORECORDER_ADD_OUTPUT)) != last_start;
    };
    EXPECT_TRUE(PumpUntil(joined)) << "the channel did not join the running recorder";
    const Requests received = recorder.Received();
    const auto last_stop = std::find(received.rbegin(), received.rend(), Request(QXTORECORDER_STOP));
    // Counts the starts after the last stop, or all of them if there was no stop. Two would mean
    // that two recorders run at once.
    EXPECT_EQ(std::count(received.rbegin(), last_stop, Request(QXTORECORDER_START)), 1);
    // The recognizer was started last and hears the groups left.
    EXPECT_TRUE(PumpUntil([&] {
      const Requests sent = command.Received();
      return !sent.empty() && sent.back() == Request(QXRCG_START);
    })) << "the recognizer was not started last";
    const std::vector<std::string> activations = command.Activations();
    // Each time the group was switched off it must have been switched on again, so both counts
    // have to agree; both may be 0. This matters for the refused exclusive group, which silences
    // "Edit" until the refusal arrives.
    EXPECT_EQ(std::count(activations.begin(), activations.end(), "Edit:0"),
              std::count(activations.begin(), activations.end(), "Edit:1"))
        << "the group that was not refused stays off";
    command.Tell(Command("Edit", "all", {"select", "all"}));
    ASSERT_TRUE(PumpUntil([&] { return !edit.heard.empty(); }));

    ASSERT_EQ(app.SetAlwaysInCommandMode(0, 0), 1u);
    // The cycles add different groups, so removing all the names fails for some of them; the
    // results are not checked for this reason.
    for (const char* group : {"Edit", "Menu", "Sleep", "One", "Two", "Three"}) app.RemovePhraseList(group);
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  }
}

// A change cycle's requests leave before the communicators hear that listening stopped: the recognizer
// works on them while the front-end redraws its bar.
TEST_F(RecognizerAppTest, AChangeCyclesRequestsGoBeforeTheStoppedStateIsTold) {
  class Waiter : public CQxCommunicator {
   public:
    explicit Waiter(ScriptedServer* command) : m_command(command) {}
    void OnStateSet(unsigned long old_state, unsigned long) override {
      // Only the step out of listening matters; other changes pass at once.
      if (old_state != QXRA_COMMAND_LISTENING) return;
      // The app's own messages wait meanwhile: only a request sent before this call can arrive.
      for (ULONGLONG end = GetTickCount64() + kWaitMs / 5; !arrived && GetTickCount64() < end; Sleep(5))
        arrived = !m_command->Bodies(QXRCG_ADD_GRAMMAR).empty();
      told = true;
    }
    bool told = false, arrived = false;

   private:
    ScriptedServer* m_command;
  } waiter(&command);
  Executer edit, menu;
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("select all", {"all"})}), "Edit", &edit), 1u);
  ASSERT_EQ(app.SetAlwaysInCommandMode(1, 0), 1u);
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
  Forget();
  app.AddCommunicator(&waiter);
  // A failing ASSERT leaves the test at once. Declared after waiter and so destroyed before it,
  // this takes the communicator off the list on each way out, while the object still exists.
  struct Removed {
    CQxRecognizerApp& app;
    CQxCommunicator* waiter;
    ~Removed() { app.RemoveCommunicator(waiter); }
  } removed{app, &waiter};
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("file menu")}), "Menu", &menu), 1u);
  ASSERT_TRUE(PumpUntil([&] { return waiter.told; }));
  EXPECT_TRUE(waiter.arrived) << "the add was sent after the state was told";
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
}

TEST_F(RecognizerAppTest, WhatCanISayExpandsHereOrAsksTheRecognizer) {
  Executer edit;
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("select all", {"all"}), Phrase("copy that", {"copy"})}), "Edit", &edit), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  CQxGrammarStringList list;
  // An old entry, to show that the answer replaces the list and is not added to it.
  list.Append("stale");
  ASSERT_EQ(app.WhatCanISay(list, "Edit", 0), 1u);
  ASSERT_EQ(list.Length(), 2u);
  EXPECT_EQ(list[0].str(), "select all");
  EXPECT_EQ(list[1].str(), "copy that");
  EXPECT_TRUE(Receives(command, Requests{QXRCG_ADD_GRAMMAR})) << "a local expansion asked the server";

  command.Expect(QXRCG_GRAMMAR_COMMANDS, {{QXRCG_GRAMMAR_COMMANDS_LIST, [](CQxMessage& m) {
                                             CQxGrammarStringList commands;
                                             commands.Append("from the server");
                                             m << commands;
                                           }}});
  // With the last argument 1 the recognizer is asked, and the call returns with its answer already
  // in the list; with 0 the application expands the group itself.
  ASSERT_EQ(app.WhatCanISay(list, "Edit", 1), 1u);
  ASSERT_EQ(list.Length(), 1u);
  EXPECT_EQ(list[0].str(), "from the server");
  command.Expect(QXRCG_GRAMMAR_COMMANDS, {Code(QXRCG_GRAMMAR_COMMANDS_ERROR, QXRCG_ERR_COMMANDS_QUERY)});
  EXPECT_EQ(app.WhatCanISay(list, "Edit", 1), 0u);
  EXPECT_EQ(list.Length(), 1u) << "a refused question changed the list";
  EXPECT_EQ(app.WhatCanISay(list, "Unknown", 0), 0u);
  EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_NO_DOCUMENT));
}

TEST_F(RecognizerAppTest, DictationStopsCommandListeningAndListeningResumesAfter) {
  Executer edit;
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("select all", {"all"})}), "Edit", &edit), 1u);
  app.SetAlwaysInCommandMode(1, 0);
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
  Forget();
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"Low", 0}})});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  ASSERT_TRUE(PumpUntil([&] { return window.text == "Low"; }));
  // A sound file does not need the microphone, yet the command listening is stopped for it all the
  // same. The connection and the start that follow come only once the dictation is over.
  EXPECT_TRUE(Receives(command, Requests{QXRCG_STOP}));
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
  EXPECT_TRUE(Receives(command, Requests{QXRCG_STOP, QXRCG_CONNECT_AUDIO, QXRCG_START}));
  // The end of the listening is not told as a step through idle: the first change is the one to
  // QXRA_PREPARING. At the end the idle state comes in between, and then the listening.
  EXPECT_EQ(listener.transitions,
            (std::vector<unsigned long>{QXRA_PREPARING, QXRA_STARTING, QXRA_RECOGNISING_FILE, QXRA_STOPPING,
                                        QXRA_NO_DOCUMENT, QXRA_COMMAND_LISTENING}));
}

TEST_F(RecognizerAppTest, ABadGrammarFileIsRefusedWithItsPlaceBeforeAnythingIsSent) {
  QxScratchFolder scratch("dictalink-grammar");
  const CQxString bad = scratch.Path("bad.bnf"), good = scratch.Path("good.bnf");
  // The unknown rule stands in the second line after two blanks, a bar and another blank, so it
  // begins at column 5, the place the message has to name.
  std::ofstream(bad.str(), std::ios::binary) << "<top> = \"open\"\n  | <missing> .\n";
  std::ofstream(good.str(), std::ios::binary) << "<top> = \"open\" [#A=1] | \"close\" [#A=2] .\n";
  Executer executer;
  EXPECT_EQ(app.AddGrammar(bad, "Bad", &executer), 0u);
  ASSERT_GE(app.GetGrammarMessages().Length(), 1u);
  // rfind with position 0 only finds the text at the very beginning, so the message has to start
  // with the place.
  EXPECT_EQ(app.GetGrammarMessages()[0].str().rfind("line 2, column 5", 0), 0u) << app.GetGrammarMessages()[0].str();
  EXPECT_EQ(app.AddGrammar(scratch.Path("none.bnf"), "None", &executer), 0u);
  EXPECT_EQ(app.AddGrammar(good, "Good", &executer), 1u);
  ASSERT_TRUE(PumpUntil([&] { return !command.Received().empty(); }));
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  // One request for three calls: the grammar with the error and the file that does not exist were
  // refused here, before anything went to the recognizer.
  EXPECT_TRUE(Receives(command, Requests{QXRCG_ADD_GRAMMAR}));

  // A grammar the recognizer refuses leaves no group behind; its messages are kept.
  command.Expect(QXRCG_ADD_GRAMMAR, {{QXRCG_ADD_GRAMMAR_ERROR, [](CQxMessage& m) {
                                        CQxGrammarStringList messages;
                                        messages.Append("Grammar word could not be added");
                                        m << static_cast<unsigned long>(QXRCG_ERR_GRAMMAR_WORD_MISSING) << messages;
                                      }}});
  // The call succeeds because the grammar itself is in order; the recognizer's refusal arrives
  // later as a message. It takes the group off again without leading to the error state.
  EXPECT_EQ(app.AddGrammar(good, "Refused", &executer), 1u);
  ASSERT_TRUE(PumpUntil([&] { return app.GetGrammarMessages().Length() == 1; }));
  EXPECT_EQ(app.GetGrammarMessages()[0].str(), "Grammar word could not be added");
  CQxGrammarStringList list;
  EXPECT_EQ(app.WhatCanISay(list, "Refused", 0), 0u) << "the refused group is still registered";
  EXPECT_EQ(app.WhatCanISay(list, "Good", 0), 1u);
  EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_NO_DOCUMENT));
}

TEST_F(RecognizerAppTest, PlaybackAndWindingRunThePlayerOnTheDocumentsSoundFile) {
  CQxDocument document;
  ASSERT_EQ(app.SetDocument(&document, &window, 0, 0), 1u);
  EXPECT_EQ(app.Can(QXRA_CAN_PLAY), 0u) << "offered without a sound file";
  EXPECT_EQ(app.StartPlaying(), 0u);
  // A sound file named, with no recording on disk.
  QxScratchFolder scratch("rap");
  ASSERT_FALSE(scratch.Folder().IsEmpty());
  // The path is given to the document before the file exists. Playing and winding are offered only
  // with a file on disk, so a name alone is not enough.
  const CQxString sound_file = scratch.Path("letter.wav");
  document.SetSoundFile(CQxSoundFile(sound_file));
  for (unsigned long activity : {QXRA_CAN_PLAY, QXRA_CAN_FORWARD, QXRA_CAN_BACKWARD})
    EXPECT_EQ(app.Can(activity), 0u) << activity << " offered before anything was recorded";
  EXPECT_EQ(app.StartForward(), 0u);
  EXPECT_TRUE(player.Received().empty());
  // The file only has to exist; the scripted player never reads it.
  std::ofstream(sound_file.GetText(), std::ios::binary) << "RIFF";
  const Reply kRefusedFile = Device(QxPlayerErrorReply(QXTOPLAYER_SET_INPUT), {kQxAudioMissingFile, QXTOPLAYER_SET_INPUT});
  const Reply kNoOutputDevice = Device(QxPlayerErrorReply(QXTOPLAYER_START), {kQxAudioNoOutputDevice, QXTOPLAYER_START});
  const struct {
    const char* name;
    std::vector<std::pair<unsigned long, std::vector<Reply>>> script;  // replies in place of the defaults
    std::function<unsigned long(CQxRecognizerApp&)> start;
    unsigned long running;  // the state from the start
    std::function<unsigned long(CQxRecognizerApp&)> stop;  // null: the player ends by itself
    Requests requests;
    std::vector<unsigned long> states;
    std::vector<std::string> audio;
    unsigned long error = 0;  // the error's code, with its message
    const char* message = nullptr;
  } kCases[] = {
      {"played to the file's end",
       {{QXTOPLAYER_START, {Device(QXFROMPLAYER_STARTED), Device(QXFROMPLAYER_POSITION, {160}),
                            Device(QXFROMPLAYER_LEVEL, {30}), Device(QXFROMPLAYER_STOPPED, {3200})}}},
       [](CQxRecognizerApp& a) { return a.StartPlaying(); }, QXRA_PLAYING, nullptr,
       {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_START, QXTOPLAYER_CLOSE},
       {QXRA_PLAYING, QXRA_READY}, {"level 30"}},
      {"playback stopped",
       {}, [](CQxRecognizerApp& a) { return a.StartPlaying(); }, QXRA_PLAYING,
       [](CQxRecognizerApp& a) { return a.StopPlaying(); },
       {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_START, QXTOPLAYER_STOP, QXTOPLAYER_CLOSE},
       {QXRA_PLAYING, QXRA_READY}, {}},
      {"winding forward stopped",
       {{QXTOPLAYER_STOP, {Device(QXFROMPLAYER_FORWARD_STOP)}}},
       [](CQxRecognizerApp& a) { return a.StartForward(); }, QXRA_WINDING_FORWARD,
       [](CQxRecognizerApp& a) { return a.StopForward(); },
       {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_FAST_FORWARD, QXTOPLAYER_STOP, QXTOPLAYER_CLOSE},
       {QXRA_WINDING_FORWARD, QXRA_READY}, {}},
      {"winding backward ends at the file's start",
       {{QXTOPLAYER_FAST_REWIND, {Device(QXFROMPLAYER_REWIND), Device(QXFROMPLAYER_REWIND_STOP)}}},
       [](CQxRecognizerApp& a) { return a.StartBackward(); }, QXRA_WINDING_BACKWARD, nullptr,
       {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_FAST_REWIND, QXTOPLAYER_CLOSE},
       {QXRA_WINDING_BACKWARD, QXRA_READY}, {}},
      {"a stop before the player answered closes it once it has",
       {}, [](CQxRecognizerApp& a) { return a.StartPlaying() && a.StopPlaying(); }, QXRA_PLAYING, nullptr,
       {QXTOPLAYER_OPEN, QXTOPLAYER_CLOSE}, {QXRA_PLAYING, QXRA_READY}, {}},
      {"a refused file is the player's error",
       {{QXTOPLAYER_SET_INPUT, {kRefusedFile}}}, [](CQxRecognizerApp& a) { return a.StartPlaying(); }, QXRA_PLAYING,
       nullptr, {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_CLOSE}, {QXRA_PLAYING, QXRA_ERROR}, {},
       kQxAudioMissingFile, "error reply 48"},
      {"no sound output device is said in words",
       {{QXTOPLAYER_START, {kNoOutputDevice}}}, [](CQxRecognizerApp& a) { return a.StartPlaying(); }, QXRA_PLAYING,
       nullptr, {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_START, QXTOPLAYER_CLOSE}, {QXRA_PLAYING, QXRA_ERROR},
       {}, kQxAudioNoOutputDevice, "No sound output device is installed: the recording cannot be played"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Clears the records per case, but the document stays bound, so each case starts in QXRA_READY
    // or returns there through Recover.
    Forget();
    for (const auto& [id, replies] : c.script) player.Expect(id, replies);
    ASSERT_EQ(app.Can(QXRA_CAN_PLAY), 1u);
    ASSERT_EQ(c.start(app), 1u);
    // The state changes within the call, before the player has answered. The case that stops at
    // once also still shows QXRA_PLAYING here, since the player's open has to be answered before
    // it can be closed.
    EXPECT_EQ(app.GetState(), c.running);
    EXPECT_EQ(app.IsAudioActive(), 1u);
    EXPECT_EQ(app.Can(QXRA_CAN_RECORD), 0u) << "dictation offered during playback";
    if (c.stop) {
      // Three requests mean open, input and the start of playing or winding. Only then is there
      // something to stop; an earlier stop would be the case with open and close alone.
      ASSERT_TRUE(PumpUntil([&] { return player.Received().size() == 3; }));
      // Reports 1 while winding and 0 while playing.
      EXPECT_EQ(app.WindingTick(), c.running == QXRA_PLAYING ? 0u : 1u);
      EXPECT_EQ(c.stop(app), 1u);
    }
    ASSERT_TRUE(Settled(c.states.back()));
    EXPECT_TRUE(Receives(player, c.requests));
    EXPECT_EQ(listener.transitions, c.states);
    EXPECT_EQ(listener.audio, c.audio);
    EXPECT_EQ(app.IsAudioActive(), 0u);
    if (app.GetState() == QXRA_ERROR) {
      EXPECT_EQ(app.GetGuiltyProxy(), static_cast<unsigned long>(QXRA_PROXY_PLAYER));
      EXPECT_EQ(CQxRecognizerApp::GetProxyString(app.GetGuiltyProxy()).str(), kQxPlayerServerName);
      EXPECT_EQ(app.GetLastError(), c.error);
      // A code the application has words for gives a whole sentence, another one the plain number
      // of the reply.
      EXPECT_EQ(app.GetErrorMessage().str(), c.message);
      EXPECT_EQ(app.Recover(0), 1u);
    }
    EXPECT_TRUE(dictation.Received().empty());
  }
  EXPECT_EQ(app.StopPlaying(), 0u) << "stopped what does not run";
}

TEST_F(RecognizerAppTest, AlternativesAreTheLastDeliveredResultsWords) {
  CQxPtrList<CQxWordList*> alternatives;
  EXPECT_EQ(app.GetAlternatives(alternatives, 0), 0u);
  EXPECT_EQ(app.Can(QXRA_CAN_CORRECT), 0u);
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"Low", 0}}), Result({{"high", 0}, {".", QXTF_NO_LEADING_BLANK}})});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  // Two results are written, and only the last one is offered for correction: the list holds
  // "high" and ".", not "Low".
  ASSERT_TRUE(PumpUntil([&] { return window.text == "Low high."; }));
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  EXPECT_EQ(app.Can(QXRA_CAN_CORRECT), 1u);
  ASSERT_EQ(app.GetAlternatives(alternatives, 0), 1u);
  ASSERT_EQ(alternatives.Length(), 1u);
  ASSERT_EQ(alternatives[0]->Length(), 2u);
  EXPECT_EQ((*alternatives[0])[0].GetSpelling().str(), "high");

  // In "Low high." the characters 4 to 9 are "high.", so choosing the same words again leaves the
  // text as it was. The selection 0 to 3 is "Low", which "Slow" replaces without a blank before
  // it, as it stands at the beginning.
  window.SetSelection(4, 9);
  EXPECT_EQ(app.SelectAlternative(*alternatives[0]), 1u);
  EXPECT_EQ(window.text, "Low high.");
  window.SetSelection(0, 3);
  EXPECT_EQ(app.SelectAlternative(CQxString("Slow")), 1u);
  EXPECT_EQ(window.text, "Slow high.");

  // A new dictation starts without alternatives until it delivers.
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED)});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  // Refused as soon as the new dictation has begun, even before its first state is reached. The
  // list of the caller keeps its entry from before.
  EXPECT_EQ(app.GetAlternatives(alternatives, 0), 0u);
  EXPECT_EQ(alternatives.Length(), 1u) << "a refusal changed the list";
  ASSERT_TRUE(PumpUntilState(QXRA_RECOGNISING_FILE));
  ASSERT_EQ(app.AbortRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
}

TEST_F(RecognizerAppTest, AnExclusiveGroupSilencesTheOthersUntilItEnds) {
  Executer executer;
  for (const char* group : {"A", "B", "C"})
    ASSERT_EQ(app.AddPhraseList(Phrases({Phrase(group)}), group, &executer), 1u);
  ASSERT_EQ(app.ActivatePhraseList("C", 0), 1u);
  // Three groups added and one switched off are four requests; only when they are all recorded can
  // they be forgotten.
  ASSERT_TRUE(PumpUntil([&] { return command.Received().size() == 4; }));
  Forget();
  // The steps build on each other and have to stay in this order. "C" is off at first, so making
  // "A" exclusive only has to switch off "B". Switching "C" on in the meantime is noted but not
  // sent, and shows when "A" gives up its place: "B:1" and "C:1".
  const struct {
    const char* name;
    std::function<unsigned long(CQxRecognizerApp&)> change;
    std::vector<std::string> activations;
  } kSteps[] = {
      {"A exclusive: B goes, C was off", [](CQxRecognizerApp& a) { return a.SetGrammarExclusive("A", 1); }, {"B:0"}},
      {"C switched on meanwhile waits", [](CQxRecognizerApp& a) { return a.ActivatePhraseList("C", 1); }, {}},
      {"A no more exclusive: B and C back", [](CQxRecognizerApp& a) { return a.SetGrammarExclusive("A", 0); },
       {"B:1", "C:1"}},
      {"B exclusive", [](CQxRecognizerApp& a) { return a.SetGrammarExclusive("B", 1); }, {"A:0", "C:0"}},
      {"B removed: the others back", [](CQxRecognizerApp& a) { return a.RemovePhraseList("B"); }, {"A:1", "C:1"}},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    Forget();
    EXPECT_EQ(step.change(app), 1u);
    // The server records on a thread of its own: the activations asked may come after the app settled.
    PumpUntil([&] { return command.Activations().size() >= step.activations.size(); });
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
    EXPECT_EQ(command.Activations(), step.activations);
  }
  EXPECT_EQ(app.SetGrammarExclusive("Unknown", 1), 0u);
}

TEST_F(RecognizerAppTest, InsertAndAutoClearModesAndClear) {
  CQxDocument document;
  CQxCollectedData collected(&document);
  window.SetCollectedData(&collected);
  ASSERT_EQ(app.SetDocument(&document, &window, 0, 0), 1u);
  auto kept = [&] {
    std::string words;
    const CQxWordList& result = document.GetResult().GetCorrectedResult();
    for (unsigned long i = 0; i < result.Length(); ++i) words += result[i].GetSpelling().str() + " ";
    return words;
  };
  // Text the user already had, with "Dear" selected. Outside insert mode the selection is given up
  // and the word goes to the end at 8; the character before it is "r", so a blank is put in
  // between and the text becomes "Dear Sir Madam".
  window.ReplaceSelection("Dear Sir");
  window.SetSelection(0, 4);
  ASSERT_EQ(app.SetInsertMode(0), 1u);
  DictateWord("Madam");
  EXPECT_EQ(window.text, "Dear Sir Madam") << "outside insert mode a result goes to the end";
  ASSERT_EQ(app.SetInsertMode(1), 1u);
  // In insert mode the selection counts: "Hello" replaces "Dear" at position 0, where nothing
  // stands before it and no blank is needed.
  window.SetSelection(0, 4);
  DictateWord("Hello");
  EXPECT_EQ(window.text, "Hello Sir Madam");
  EXPECT_EQ(kept(), "Madam Hello ");

  // The window is emptied here, not the document, whose words from earlier dictations are still
  // there until auto-clear mode is on and a dictation starts in an empty window.
  window.Clear();
  DictateWord("Low");
  EXPECT_EQ(kept(), "Madam Hello Low ") << "cleared without auto-clear mode";
  ASSERT_EQ(app.SetAutoClearMode(1), 1u);
  window.Clear();
  DictateWord("high");
  EXPECT_EQ(kept(), "high ") << "an empty window's dictation kept the old result";
  DictateWord("again");
  EXPECT_EQ(kept(), "high again ") << "cleared though the window held text";

  ASSERT_EQ(app.Clear(0), 1u);
  EXPECT_EQ(kept(), "");
  CQxPtrList<CQxWordList*> alternatives;
  EXPECT_EQ(app.GetAlternatives(alternatives, 0), 0u);
  EXPECT_EQ(app.Synchronization(nullptr), 1u);
}

// The buttons reach the application through a scripted control server on the broker.
TEST_F(RecognizerAppTest, AServerThatEndsIsNamedTheWordsStayAndRecoverConnectsAgain) {
  // Results go where the selection stands, as a front-end dictates.
  ASSERT_EQ(app.SetInsertMode(1), 1u);
  Executer edit;
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("scratch that")}), "Edit", &edit), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  const struct {
    const char* name;
    ScriptedServer* server;
    unsigned long proxy;
    bool dictating;  // a dictation runs when the server ends
    bool fails;      // the end shows first as the dictation's failure, the server staying
  } kCases[] = {
      {"dictation recognizer", &dictation, QXRA_PROXY_DICTATION, true, false},
      {"dictation recognizer failing", &dictation, QXRA_PROXY_DICTATION, true, true},
      {"command recognizer", &command, QXRA_PROXY_COMMAND, true, false},
      {"recorder", &recorder, QXRA_PROXY_RECORDER, true, false},
      {"player, idle", &player, QXRA_PROXY_PLAYER, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Forget();
    window.Clear();
    // Words written, words held back for a phrase that never ends and the preview shown after them are all
    // the user's.
    app.GetAbortingPhrases().Add("go to sleep", QXRA_STOP_SLEEP);
    ASSERT_EQ(app.SetPreviewMode(1), 1u);
    if (c.dictating) {
      // "kept" is written and "go to" is held. The preview "bed" rules the phrase out, so the
      // window shows the held words and the preview together as "kept go to bed" although only the
      // first word has been delivered as a result.
      std::vector<Reply> replies{Plain(QXRCG_STARTED), Result({{"kept", 0}, {"go", 0}, {"to", 0}}),
                                 Preview({{"bed", 0}})};
      // The recognizer reports a failure while it stays on the broker, so the error comes without
      // a server having left.
      if (c.fails) replies.push_back(Code(QXRCG_STOP_AT_ONCE_ERROR, QXRCG_ERR_COMMAND_FAILURE));
      dictation.Expect(QXRCG_START, replies);
      ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
      ASSERT_TRUE(PumpUntil([&] { return window.text == "kept go to bed"; })) << window.text;
    }
    // Leaves the broker as an ended program would, and this is what the application is told. In
    // the failing case the server stays, so there is nothing to start again before Recover either.
    if (!c.fails) c.server->Leave();
    ASSERT_TRUE(PumpUntilState(QXRA_ERROR));
    EXPECT_EQ(app.GetGuiltyProxy(), c.proxy);
    if (!c.fails)
      EXPECT_EQ(app.GetErrorMessage().str(), CQxRecognizerApp::GetProxyString(c.proxy).str() + " has ended");
    const std::string expected = c.dictating ? "kept go to bed" : "";
    PumpUntil([] { return false; }, 100);
    // Held words and the preview have become ordinary text. If the preview were still selected,
    // the next dictation in insert mode would overwrite it.
    EXPECT_EQ(window.text, expected);
    // The broker would start the program anew; here the server comes back by itself.
    if (!c.fails) ASSERT_TRUE(c.server->Start());
    EXPECT_EQ(app.Recover(0), 1u);
    ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT)) << app.GetStateString().str();
    // The next dictation's words go after what stayed, replacing none of it.
    DictateAgain(c.dictating ? "kept go to bed again" : "again");
    if (c.proxy == QXRA_PROXY_COMMAND) {
      // The new command recognizer is prepared and given the groups again.
      EXPECT_EQ(command.Received(), (Requests{QXRCG_PREPARE, QXRCG_ADD_GRAMMAR}));
    }
  }
}

TEST_F(RecognizerAppTest, TheBrokersEndIsNamedAndTheNextBrokerIsJoined) {
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"kept", 0}})});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  ASSERT_TRUE(PumpUntil([&] { return window.text == "kept"; }));
  // Destroying the broker takes the connection to all servers at once, so the broker itself is
  // named and not one of the servers.
  m_broker.reset();
  ASSERT_TRUE(PumpUntilState(QXRA_ERROR));
  EXPECT_EQ(CQxRecognizerApp::GetProxyString(app.GetGuiltyProxy()).str(), "broker");
  EXPECT_EQ(app.GetErrorMessage().str(), "the broker has ended");
  // Recover succeeds although there is nothing to connect to yet. The application falls back to
  // QXRA_CONSTRUCTED and joins by itself when the next broker is there.
  EXPECT_EQ(app.Recover(0), 1u);
  EXPECT_EQ(app.GetState(), static_cast<unsigned long>(QXRA_CONSTRUCTED)) << "no broker yet";
  EXPECT_EQ(window.text, "kept");
  m_broker = std::make_unique<SystemBroker>(BrokerSettings(), &m_channels, m_options);
  // The server objects outlive the broker, but were registered with the old one. Leaving and
  // starting registers them with the new one.
  for (ScriptedServer* s : {&dictation, &command, &recorder, &player}) {
    s->Leave();
    ASSERT_TRUE(s->Start());
  }
  ASSERT_TRUE(PumpUntilState(QXRA_NO_DOCUMENT)) << app.GetStateString().str();
  // The state alone could be seen between two steps of the new activation; the request to the
  // command recognizer shows that this one was set up again as well.
  ASSERT_TRUE(PumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT && command.Received().size() >= 1; }));
  window.Clear();
  DictateAgain();
}

// Another application that wants the dictation recognizer, on a thread of its own; it gives the focus
// up whenever it is asked.
class Rival : public CQxApplicationClient {
 public:
  Rival() : CQxApplicationClient("RIVAL" + std::to_string(GetCurrentProcessId()), "rival") {}
  ~Rival() override { Halt(); }
  bool Start() {
    // Registered and connected before its thread starts, so a failure is returned to the test, and
    // the thread only has to handle messages.
    if (!Register() || ConnectServer(kQxDictationRecognizerName, kWaitMs) != kQxServerConnected) return false;
    m_thread = std::thread([this] {
      while (!m_halt)
        if (WaitForMessage(20))
          while (GetNextMessage()) {
          }
    });
    return true;
  }
  void Halt() {
    m_halt = true;
    if (m_thread.joinable()) m_thread.join();
  }
  void OnBrokerNotice(CQxMessage& message) override {
    const unsigned long id = message.GetFunctionID();
    // Gives the recognizer up without condition, so a dictation of the application never fails
    // because of the rival.
    if (id == kQxPleaseGiveUpFocus) GiveUpFocus(kQxDictationRecognizerName);
    // Only the answers to its own requests are noted. They arrive on the rival's thread and are
    // read by the test, which is why the list has a lock.
    if (id != kQxFocusGranted && id != kQxFocusRefused) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(id);
  }
  std::vector<unsigned long> Answers() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
  }

 private:
  std::thread m_thread;
  std::atomic<bool> m_halt{false};
  std::mutex m_mutex;
  std::vector<unsigned long> m_answers;
};

// The application gives the focus away whenever no dictation runs. It takes it back for its own
// dictation, refuses it as long as that one runs and gives it up again afterwards: granted,
// refused, granted.
TEST_F(RecognizerAppTest, TheRecognizersFocusIsSharedWithOtherApplications) {
  Rival rival;
  ASSERT_TRUE(rival.Start());
  // Idle: given up at once.
  rival.RequestFocus(kQxDictationRecognizerName);
  // The application has to handle its messages to give the focus up, so the answer is awaited by
  // pumping and not by sleeping.
  ASSERT_TRUE(PumpUntil([&] { return rival.Answers().size() == 1; }));
  EXPECT_EQ(rival.Answers(), (std::vector<unsigned long>{kQxFocusGranted}));
  // Dictation takes it back (the rival gives it up when asked) and keeps it while it runs.
  dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), Result({{"mine", 0}})});
  ASSERT_EQ(app.StartRecognition("C:\\sound\\tone.wav"), 1u);
  ASSERT_TRUE(PumpUntil([&] { return window.text == "mine"; }));
  rival.RequestFocus(kQxDictationRecognizerName);
  ASSERT_TRUE(PumpUntil([&] { return rival.Answers().size() == 2; }));
  EXPECT_EQ(rival.Answers(), (std::vector<unsigned long>{kQxFocusGranted, kQxFocusRefused}));
  ASSERT_EQ(app.StopRecognition(0), 1u);
  ASSERT_TRUE(Settled(QXRA_NO_DOCUMENT));
  rival.RequestFocus(kQxDictationRecognizerName);
  ASSERT_TRUE(PumpUntil([&] { return rival.Answers().size() == 3; }));
  EXPECT_EQ(rival.Answers(), (std::vector<unsigned long>{kQxFocusGranted, kQxFocusRefused, kQxFocusGranted}));
  EXPECT_EQ(window.text, "mine");
}

// Adds a scripted control server and the button control that turns its events into calls of the
// application. A document with an existing sound file is bound, so playing and winding are
// possible and the idle state is QXRA_READY.
class ButtonControlTest : public RecognizerAppTest {
 protected:
  void SetUp() override {
    RecognizerAppTest::SetUp();
    ASSERT_TRUE(control.Start());
    // A recording to play and wind.
    ASSERT_FALSE(scratch.Folder().IsEmpty());
    std::ofstream(scratch.Path("letter.wav").GetText(), std::ios::binary) << "RIFF";
    document.SetSoundFile(CQxSoundFile(scratch.Path("letter.wav")));
    app.SetDocument(&document, &window, 0, 0);
    // Capture opens the device and asks for its notifications. The answer to the open also carries
    // the notice that the device is connected, which the first test relies on.
    ASSERT_EQ(buttons.Capture(), 1u) << buttons.GetLastError();
    EXPECT_TRUE(Receives(control, Requests{QXTOCTRL_OPEN, QXTOCTRL_SET_NOTIFICATION}));
    EXPECT_EQ(buttons.GetDeviceId(), kDevice);
    Forget();
    // Forget of the base fixture does not know the control server, so its requests are dropped
    // here.
    control.Forget();
  }
  void TearDown() override {
    // The additional server is halted first, so no button event arrives while the others are being
    // stopped.
    control.Halt();
    RecognizerAppTest::TearDown();
  }
  // An event of the device, or one sent to the focus holder.
  static Reply Event(unsigned long id, unsigned long code, unsigned long device = kDevice) {
    // The device comes first in the body. Events count for the open device or for
    // kQxControlFocusDeviceId, which addresses the holder of the focus.
    return {id, [=](CQxMessage& m) { m << device << code; }};
  }

  // Declared before control, which copies these answers when it is constructed; members are
  // initialised in the order they are declared.
  const Script kControlAnswers = {
      {QXTOCTRL_OPEN, {Device(QXTOCTRL_OPEN), Device(QXFROMCTRL_CONNECTED)}},
      {QXTOCTRL_SET_NOTIFICATION, {Device(QXTOCTRL_SET_NOTIFICATION)}},
      {QXTOCTRL_CLOSE, {Device(QXTOCTRL_CLOSE)}},
  };
  ScriptedServer control{kQxControlServerName, kControlAnswers};
  QxScratchFolder scratch{"rab"};
  CQxDocument document;
  CQxRcgAppButtonControl buttons{&app, CQxString("BUTTONS") + CQxString(std::to_string(GetCurrentProcessId()))};
};

TEST_F(ButtonControlTest, ButtonsDriveTheApplication) {
  EXPECT_EQ(buttons.IsConnected(), 1u);
  // Done once server received request id the given number of times.
  auto sent = [](ScriptedServer& server, unsigned long id, long times = 1) {
    return [&server, id, times] {
      const Requests r = server.Received();
      return std::count(r.begin(), r.end(), Request(id)) >= times;
    };
  };
  auto in_state = [this](unsigned long state) { return [this, state] { return app.GetState() == state; }; };
  // An event and what has to be seen before the next one is sent. Without this wait a release
  // could overtake the winding it is meant to end.
  struct Step {
    Reply event;
    std::function<bool()> done;  // what the event causes (null: nothing)
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    Requests player, dictation;
  } kCases[] = {
      {"play, then stop",
       {{Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_PLAY), sent(player, QXTOPLAYER_START)},
        {Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_STOP), sent(player, QXTOPLAYER_CLOSE)}},
       {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_START, QXTOPLAYER_STOP, QXTOPLAYER_CLOSE}, {}},
      {"the second play button stops what the first started",
       {{Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_PLAY), sent(player, QXTOPLAYER_START)},
        {Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_PLAY2), sent(player, QXTOPLAYER_CLOSE)}},
       {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_START, QXTOPLAYER_STOP, QXTOPLAYER_CLOSE}, {}},
      {"forward wound while held, sent to the focus holder",
       {{Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_FORWARD, kQxControlFocusDeviceId),
         sent(player, QXTOPLAYER_FAST_FORWARD)},
        {Event(QXFROMCTRL_STATE_RELEASED, QXCTRL_BUTTON_FORWARD, kQxControlFocusDeviceId),
         sent(player, QXTOPLAYER_CLOSE)}},
       {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_FAST_FORWARD, QXTOPLAYER_STOP, QXTOPLAYER_CLOSE}, {}},
      {"the microphone's rewind and the foot switch's pedal wind backward while held",
       {{Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_REWIND), sent(player, QXTOPLAYER_FAST_REWIND)},
        {Event(QXFROMCTRL_STATE_RELEASED, QXCTRL_BUTTON_REWIND), sent(player, QXTOPLAYER_CLOSE)},
        {Event(QXFROMCTRL_FSW_BUTTON_PRESSED, QXCTRL_FSWBUTTON_REWIND), sent(player, QXTOPLAYER_FAST_REWIND, 2)},
        {Event(QXFROMCTRL_FSW_BUTTON_RELEASED, QXCTRL_FSWBUTTON_REWIND), sent(player, QXTOPLAYER_CLOSE, 2)}},
       {QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_FAST_REWIND, QXTOPLAYER_STOP, QXTOPLAYER_CLOSE,
        QXTOPLAYER_OPEN, QXTOPLAYER_SET_INPUT, QXTOPLAYER_FAST_REWIND, QXTOPLAYER_STOP, QXTOPLAYER_CLOSE},
       {}},
      {"record starts live dictation, record standby stops it",
       {{Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_RECORD), in_state(QXRA_LISTENING)},
        {Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_RECORD_STANDBY), sent(dictation, QXRCG_STOP)}},
       {}, {QXRCG_PREPARE, QXRCG_CONNECT_AUDIO, QXRCG_START, QXRCG_STOP}},
      {"releases of record, play and stop, codes without a meaning and other devices change nothing",
       {{Event(QXFROMCTRL_STATE_RELEASED, QXCTRL_BUTTON_RECORD), nullptr},
        {Event(QXFROMCTRL_STATE_RELEASED, QXCTRL_BUTTON_PLAY), nullptr},
        {Event(QXFROMCTRL_STATE_RELEASED, QXCTRL_BUTTON_STOP), nullptr},
        {Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_NONE), nullptr},
        {Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_SPARE_4), nullptr},
        {Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_PLAY, kDevice + 1), nullptr},
        {Event(QXFROMCTRL_BUTTON_PRESSED, QXCTRL_BUTTON_PLAY), nullptr}},
       {}, {}},
  };
  dictation.Expect(QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)});
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Forget();
    for (const Step& step : c.steps) {
      // The event goes to the client of the last request the control server received, which is the
      // button control since its Capture.
      control.Tell(step.event);
      if (step.done) {
        ASSERT_TRUE(PumpUntil(step.done)) << QxControlMessageName(step.event.id);
      }
    }
    // Events without a condition are sent one after another. Settling afterwards gives them time
    // to be handled, and the empty lists then show that none of them led to a request.
    ASSERT_TRUE(Settled(QXRA_READY)) << app.GetStateString().str();
    EXPECT_TRUE(Receives(player, c.player));
    EXPECT_TRUE(Receives(dictation, c.dictation));
  }
}

TEST_F(ButtonControlTest, TheCommandButtonSwitchesCommandListening) {
  Executer edit;
  ASSERT_EQ(app.AddPhraseList(Phrases({Phrase("select all", {"all"})}), "Edit", &edit), 1u);
  ASSERT_TRUE(Settled(QXRA_READY));
  control.Tell(Event(QXFROMCTRL_NEW_STATE, QXCTRL_BUTTON_COMMAND));
  ASSERT_TRUE(Settled(QXRA_COMMAND_LISTENING));
  EXPECT_EQ(app.IsAlwaysInCommandMode(), 1u);
  // Listening lasts as long as the button is held: pressing switches the always-in-command mode on
  // and the release switches it off. For record, play and stop a release has no effect.
  control.Tell(Event(QXFROMCTRL_STATE_RELEASED, QXCTRL_BUTTON_COMMAND));
  ASSERT_TRUE(Settled(QXRA_READY));
  EXPECT_EQ(app.IsAlwaysInCommandMode(), 0u);
  EXPECT_TRUE(Receives(command, Requests{QXRCG_ADD_GRAMMAR, QXRCG_CONNECT_AUDIO, QXRCG_START, QXRCG_STOP}));
}

TEST_F(ButtonControlTest, RequestsAndRefusals) {
  // GetViewmode waits for the answer and takes the value that follows the device in it, here 7.
  control.Expect(QXTOCTRL_GET_VIEWMODE, {Device(QXTOCTRL_GET_VIEWMODE, {7})});
  unsigned long mode = 0;
  EXPECT_EQ(buttons.GetViewmode(&mode), 1u);
  EXPECT_EQ(mode, 7u);
  // A refusal comes under the id of the request plus kQxControlErrorReplyOffset; its body names
  // the device, the error and the refused request. QXFROMCTRL_NOT_SUPPORTED below is a second form
  // of refusal, with an id of its own. In both cases the call returns 0 and the code can be asked
  // afterwards.
  control.Expect(QXTOCTRL_LED_ON, {Device(QXTOCTRL_LED_ON + kQxControlErrorReplyOffset, {kQxControlErrorInvalid, QXTOCTRL_LED_ON})});
  EXPECT_EQ(buttons.LEDOn(9, 0), 0u);
  EXPECT_EQ(buttons.GetLastError(), kQxControlErrorInvalid);
  control.Expect(QXTOCTRL_SET_STATE, {{QXFROMCTRL_NOT_SUPPORTED, [](CQxMessage& m) {
                                        m << kDevice << kQxControlErrorNotSupported
                                          << static_cast<unsigned long>(QXTOCTRL_SET_STATE);
                                      }}});
  EXPECT_EQ(buttons.SetState(1), 0u);
  EXPECT_EQ(buttons.GetLastError(), kQxControlErrorNotSupported);
  // Refused while a device is open and without asking the server: the list at the end has no open
  // request in it.
  EXPECT_EQ(buttons.Open(QXCTRL_DEVICE_NONE), 0u) << "a second device opened";
  EXPECT_EQ(buttons.Close(), 1u);
  EXPECT_EQ(buttons.GetDeviceId(), 0u);
  EXPECT_EQ(buttons.IsConnected(), 0u);
  EXPECT_TRUE(Receives(control, Requests{QXTOCTRL_GET_VIEWMODE, QXTOCTRL_LED_ON, QXTOCTRL_SET_STATE, QXTOCTRL_CLOSE}));
}

}  // namespace
