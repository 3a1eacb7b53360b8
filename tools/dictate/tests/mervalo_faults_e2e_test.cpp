// Mervalo.exe under the faults of other programs, through the real programs: the recognition server, the
// audio server and the broker killed in turn while it dictates into notepad, each named in a box, the
// words written kept and the next dictation working without a new start; Mervalo dictating beside the
// load clients of qxload, every client served; its hook cut off by another program, which a box tells.
// Runs beside a sound server (tools/sound-server.sh) whose microphone speaks each sentence as a cue.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "frontend/app/hook_watch.h"
#include "platform/basalk/running_copies.h"
#include "tools/dictate/tests/mervalo_fixture.h"

namespace {

constexpr QxSpokenSentence kSentence{"setup_english_speech.wav",
                                     "the president said that the new plan would help the city"};

class MervaloFaultsTest : public QxMervaloTest {
 protected:
  MervaloFaultsTest() : QxMervaloTest("mervalo-faults", {"qxload.exe", "focustap_cutter.exe"}) {}

  // The message boxes the programs showed from offset on (the kernel's log of them).
  std::string BoxesSince(std::size_t offset) const {
    std::ifstream in(m_install->MessageBoxLog().GetText(), std::ios::binary);
    const std::string boxes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return offset < boxes.size() ? boxes.substr(offset) : std::string();
  }
  // The running process of an installed program, opened to be ended; null when none runs.
  HANDLE ProgramProcess(const std::string& program) const {
    const std::vector<unsigned long> running = QxOtherProcessesOf(m_install->Path(program));
    return running.empty() ? nullptr
                           : OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(running.front()));
  }
  // Starts dictating into control with the hot key and waits until the sentence's words landed there.
  ::testing::AssertionResult DictateAndKeepListening(HWND control, const QxSpokenSentence& sentence) {
    const std::string before = TextOf(control);
    if (::testing::AssertionResult spoken = StartAndSpeak([&] { HotKey('R'); }, sentence); !spoken) return spoken;
    if (!WaitForSentence(control, before, sentence))
      return ::testing::AssertionFailure() << "\"" << sentence.text << "\" did not land; the text: \""
                                           << TextOf(control) << "\", state: " << State();
    return ::testing::AssertionSuccess();
  }
};

// Each program killed while Mervalo dictates: a box names a server of it, what notepad holds stays, and
// once Mervalo is ready again (a new broker started by hand, as a user would; the broker starts the
// servers) a dictation lands.
TEST_F(MervaloFaultsTest, KilledServerOrBrokerIsNamedAndDictationGoesOn) {
  struct Case {
    const char* name;
    const char* program;
    std::vector<const char*> names;  // one of them in the box
    bool broker;
  };
  const Case kCases[] = {
      {"recognition server", "Auralith.exe", {kQxDictationRecognizerName, kQxCommandRecognizerName}, false},
      {"audio server", "Sonavel.exe", {kQxRecorderServerName, kQxPlayerServerName}, false},
      {"broker", "Mediast.exe", {"broker"}, true},
  };
  ASSERT_TRUE(StartMervalo());
  const HWND edit = m_notepad->Edit();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(DictateAndKeepListening(edit, kSentence));
    const std::string written = TextOf(edit);
    const std::size_t boxes = BoxesSince(0).size();
    const HANDLE victim = ProgramProcess(c.program);
    ASSERT_NE(victim, nullptr) << c.program << " does not run";
    ASSERT_TRUE(TerminateProcess(victim, 9));
    ASSERT_EQ(WaitForSingleObject(victim, kWaitMs), WAIT_OBJECT_0);
    CloseHandle(victim);
    std::string shown;
    EXPECT_TRUE(QxPumpUntil([&] {
      shown = BoxesSince(boxes);
      for (const char* name : c.names)
        if (shown.find(std::string("[Error in ") + name + "]") != std::string::npos) return true;
      return false;
    }, kWaitMs)) << "no box named it; boxes: " << shown;
    std::string added;
    EXPECT_TRUE(Inserted(written, TextOf(edit), &added)) << "the words written went: \"" << TextOf(edit) << "\"";
    if (c.broker) {
      ASSERT_TRUE(StartBroker());
      m_client = std::make_unique<QxReplyClient>("MERVALOTEST", "Mervalo test");
      ASSERT_EQ(m_client->Register(kWaitMs), 1u);
    }
    ASSERT_TRUE(WaitForState("Ready")) << "Mervalo did not become ready again; state: " << State();
    ASSERT_TRUE(Dictate(edit, kSentence, [] { HotKey('R'); }));
  }
}

// 32 load clients dictating a sentence each beside Mervalo, first idle, then dictating among them: every
// client gets its turn (Mervalo gives the recognizers' focus up while idle and refuses it while it
// dictates; a refused client asks again), and Mervalo's words land. qxload's table lines are printed for
// the figures.
TEST_F(MervaloFaultsTest, BesideLoadClientsEveryClientIsServed) {
  constexpr int kClients = 32;
  ASSERT_TRUE(StartMervalo());
  const CQxString wave = QxGetProgramFolder() + CQxString(kSentence.wave);
  for (const bool dictating : {false, true}) {
    SCOPED_TRACE(dictating ? "Mervalo dictating" : "Mervalo idle");
    std::string table;
    std::atomic<long> code{-3};  // -3 while qxload runs
    std::thread load([&] {
      code = m_install->Run("qxload.exe", std::to_string(kClients) + " Speaker " + QxQuoteArgument(wave).str(),
                            kRunMs * 4, &table, false);
    });
    if (dictating) {
      EXPECT_TRUE(Dictate(m_notepad->Edit(), kSentence, [] { HotKey('R'); }));
    }
    // Mervalo's messages keep coming while qxload runs: this thread keeps pumping its own.
    QxPumpUntil([&] { return code != -3; }, kRunMs * 4);
    load.join();
    std::printf("%s", table.c_str());
    EXPECT_EQ(code, 0) << table;
    char served[64];
    std::snprintf(served, sizeof(served), "clients %d turns %d results %d errors 0 ", kClients, kClients, kClients);
    EXPECT_NE(table.find(served), std::string::npos) << table;
  }
  EXPECT_TRUE(Dictate(m_notepad->Edit(), kSentence, [] { HotKey('R'); }));
}

// Another program cutting Mervalo off from its hook, each way one can (focustap_cutter over the
// installation's hook library): a box says so. Each way gets a Mervalo of its own.
TEST_F(MervaloFaultsTest, HookCutOffByAnotherProgramIsTold) {
  const char* const kWays[] = {"clear", "comm 0", "overwrite"};
  for (const char* way : kWays) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(StartMervalo());
    const std::size_t boxes = BoxesSince(0).size();
    std::string output;
    ASSERT_EQ(m_install->Run("focustap_cutter.exe", way, kWaitMs, &output), 0) << output;
    std::string shown;
    EXPECT_TRUE(QxPumpUntil([&] {
      shown = BoxesSince(boxes);
      return shown.find(std::string("[") + kQxHookCutCaption + "]") != std::string::npos;
    }, kWaitMs)) << "no box told it; boxes: " << shown;
    PostMessageA(m_window, WM_CLOSE, 0, 0);
    ASSERT_EQ(QxInstalledPrograms::ExitCode(m_mervalo, kWaitMs), 0) << "Mervalo.exe did not end when closed";
    m_mervalo = nullptr;
  }
}

}  // namespace
