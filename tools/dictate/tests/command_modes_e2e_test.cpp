// The command key of Mervalo.exe through the real programs: a phrase spoken the moment the key goes down
// is heard whole. Runs beside a sound server (tools/sound-server.sh) whose microphone speaks an at-once
// cue from the moment it appears, whether a recorder reads or not, and tells how much of it no recorder
// took; locks "desktop" and "mediast". Not in the suite while that speech is still lost; run by hand:
//   tools/sound-server.sh <folder> - tools/wine-run.sh build/bin/command_groups_e2e_test.exe \
//     --gtest_filter='CommandKeyTest.*'
// with the folder inside the build tree.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/dictate/tests/command_listening_fixture.h"

namespace {

constexpr QxSpokenSentence kSelectAllAtOnce{"command_at_once_select_all.wav", "select all"};

class CommandKeyTest : public QxCommandListeningTest {
 protected:
  CommandKeyTest() : QxCommandListeningTest("command-key") {}

  // The milliseconds of a said at-once cue that no recorder took, -1 when unknown.
  static long LostMs(const std::string& cue) {
    std::ifstream in(cue + ".lost");
    long ms = -1;
    in >> ms;
    return ms;
  }
  std::string Selection() const {
    DWORD start = 0, end = 0;
    SendMessageA(m_notepad->Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_string(start) + "-" + std::to_string(end);
  }
};

// The user presses the command key and speaks at once: the phrase's start is not lost before the
// recorder runs. Each saying is a new press of the key, as a user says a command again.
TEST_F(CommandKeyTest, APhraseSpokenAsTheKeyGoesDownIsHeardWhole) {
  ASSERT_TRUE(StartMervalo());
  const HWND edit = m_notepad->Edit();
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two three four"));
  // Once with the key held before, so that the groups are registered and the recognizer has listened.
  ASSERT_TRUE(HoldCommandKey());
  ReleaseCommandKey();
  ASSERT_TRUE(QxPumpUntil([&] { return State().rfind("Ready", 0) == 0; }, kWaitMs)) << State();
  static constexpr int kSayings = 3;
  int heard = 0;
  for (int saying = 1; saying <= kSayings; ++saying) {
    SendMessageA(edit, EM_SETSEL, 5, 5);
    const ULONGLONG down = GetTickCount64();
    ASSERT_TRUE(HoldCommandKey(false));
    const std::string cue = Speak(kSelectAllAtOnce, true);
    const ULONGLONG cue_ms = GetTickCount64() - down;
    ASSERT_FALSE(cue.empty());
    ASSERT_TRUE(QxPumpUntil([&] { return Said(cue); }, kWaitMs)) << "the microphone did not say " << cue;
    const bool whole = QxPumpUntil([&] { return Selection() == "0-18"; }, 5000);
    std::printf("saying %d: the phrase began %llu ms after the key went down, %ld ms of it lost; %s\n", saying,
                cue_ms, LostMs(cue), whole ? "carried out" : ("not carried out, selection " + Selection()).c_str());
    heard += whole ? 1 : 0;
    ReleaseCommandKey();
    ASSERT_TRUE(QxPumpUntil([&] { return State().rfind("Ready", 0) == 0; }, kWaitMs)) << State();
  }
  EXPECT_EQ(heard, kSayings);
}

}  // namespace
