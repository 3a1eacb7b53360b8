// The command key of Mervalo.exe through the real programs: a phrase spoken the moment the microphone
// comes on after the key went down is heard whole, although the recognizer's channel joins the recorder
// later. Runs beside a sound server (tools/sound-server.sh) whose microphone speaks an at-once cue from
// the moment it appears, on a desktop of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/dictate/tests/command_listening_fixture.h"

namespace {

constexpr QxSpokenSentence kSelectAllAtOnce{"command_at_once_select_all.wav", "select all"};
// Mervalo's trace line of the recorder's start.
constexpr const char* kRecorderStarted = "QXFROMRECORDER_STARTED";

class CommandKeyTest : public QxCommandListeningTest {
 protected:
  CommandKeyTest() : QxCommandListeningTest("command-key") {}

  // How many utterances the command recognizer has answered, heard as a command or not.
  std::size_t Answers() const {
    return TraceCount("command recognizer: COMMAND_RECOGNISED") + TraceCount("command recognizer: NO_COMMAND");
  }
  std::string Selection() const {
    DWORD start = 0, end = 0;
    SendMessageA(m_notepad->Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_string(start) + "-" + std::to_string(end);
  }
};

// The user presses the command key and speaks as soon as the microphone is on: the phrase's first
// sample reaches the recognizer, with no silence before it. Each saying is a new press of the key, as
// a user says a command again. Sound from before the recorder runs is not heard by any recorder, so
// the phrase starts once Mervalo has seen the recorder start.
TEST_F(CommandKeyTest, APhraseSpokenAsTheMicrophoneComesOnIsHeardWhole) {
  ASSERT_TRUE(StartMervalo());
  const HWND edit = m_notepad->Edit();
  constexpr const char* kText = "one two three four";
  // Once with the key held before, so that the groups are registered and the recognizer has listened.
  ASSERT_TRUE(HoldCommandKey());
  ReleaseCommandKey();
  ASSERT_TRUE(QxPumpUntil([&] { return State().rfind("Ready", 0) == 0; }, kWaitMs)) << State();
  static constexpr int kSayings = 3;
  int heard = 0;
  for (int saying = 1; saying <= kSayings; ++saying) {
    // Each saying is judged on its own: a phrase heard as another command must not change the next check.
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kText));
    SendMessageA(edit, EM_SETSEL, 5, 5);
    const std::size_t starts = TraceCount(kRecorderStarted), answers = Answers();
    const long down = NowMs();
    ASSERT_TRUE(HoldCommandKey(false));
    ASSERT_TRUE(QxPumpUntil([&] { return TraceCount(kRecorderStarted) > starts; }, kWaitMs)) << "no recorder started";
    const std::string cue = Speak(kSelectAllAtOnce, true);
    ASSERT_FALSE(cue.empty());
    ASSERT_TRUE(QxPumpUntil([&] { return Said(cue); }, kWaitMs)) << "the microphone did not say " << cue;
    // The recognizer's answer can take seconds on a loaded machine; the command's effect follows it.
    ASSERT_TRUE(QxPumpUntil([&] { return Answers() > answers; }, kWaitMs)) << "the recognizer did not answer";
    const bool whole = QxPumpUntil([&] { return Selection() == "0-" + std::to_string(std::strlen(kText)); }, 5000);
    std::printf("saying %d: the key went down %ld ms before the recorder started; %s\n", saying,
                LastTraceTimeMs(kRecorderStarted) - down,
                whole ? "carried out" : ("not carried out, selection " + Selection()).c_str());
    heard += whole ? 1 : 0;
    ReleaseCommandKey();
    ASSERT_TRUE(QxPumpUntil([&] { return State().rfind("Ready", 0) == 0; }, kWaitMs)) << State();
  }
  EXPECT_EQ(heard, kSayings);
}

}  // namespace
