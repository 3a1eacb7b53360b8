// Fixture of the tests of Mervalo.exe's voice commands: the groups' grammar and phrase files installed
// beside the programs, the command trace and the recognizers' result log switched on (printed when a test
// fails), and the command key (Ctrl+Shift+A) held as a user holds it. The build gives the files' names as
// QX_COMMAND_FILES. A command carried out prints the time from its notice in Mervalo's trace to the first
// key event a low-level hook of the test saw after it.
#ifndef TOOLS_DICTATE_TESTS_COMMAND_LISTENING_FIXTURE_H
#define TOOLS_DICTATE_TESTS_COMMAND_LISTENING_FIXTURE_H

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/commands/testing/key_recorder.h"
#include "recognition/managers/recognition_logs.h"
#include "recognition/managers/resource_set_settings.h"
#include "tools/dictate/tests/mervalo_fixture.h"

class QxCommandListeningTest : public QxMervaloTest {
 protected:
  explicit QxCommandListeningTest(const char* label, std::vector<std::string> more_programs = {})
      : QxMervaloTest(label, WithCommandFiles(std::move(more_programs))) {}

  void SetUp() override {
    QxMervaloTest::SetUp();
    if (HasFatalFailure()) return;
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), logging;
    ASSERT_TRUE(root.OpenSubKey("Logging", logging, 1));
    for (const char* name : {"Commands", "Grammars"}) ASSERT_TRUE(logging.SetValue(name, 1L));
    // The recognizers' result log: what they heard, for a failure to show.
    CQxRegistryKey machine(kQxDefaultRegistryRoot, 0), recognition;
    ASSERT_TRUE(machine.OpenSubKey(kQxRecognitionServerKey, recognition, 1));
    ASSERT_TRUE(recognition.SetValue(kQxLogResultValue, 1ul));
  }
  void TearDown() override {
    ReleaseCommandKey();
    if (HasFailure()) PrintTraceEvents();
    QxMervaloTest::TearDown();
  }

  // Holds the command key down as a user does, until ReleaseCommandKey; with wait, until the bar shows
  // command listening.
  ::testing::AssertionResult HoldCommandKey(bool wait = true) {
    for (BYTE key : kCommandKey) keybd_event(key, 0, 0, 0);
    m_holding = true;
    if (wait && !QxPumpUntil([&] { return State() == "Command listening"; }, kWaitMs))
      return ::testing::AssertionFailure() << "no command listening; state: " << State();
    return ::testing::AssertionSuccess();
  }
  void ReleaseCommandKey() {
    if (!m_holding) return;
    for (auto key = std::rbegin(kCommandKey); key != std::rend(kCommandKey); ++key)
      keybd_event(*key, 0, KEYEVENTF_KEYUP, 0);
    m_holding = false;
  }

  // Speaks phrase until observe() gives want, as a user repeats a command that was not understood: at
  // most kAttempts times, since the small English data mishear a short phrase now and then ("alpha" as
  // "delta"); a system that hears nothing fails every attempt. prepare runs before each attempt.
  ::testing::AssertionResult Command(const QxSpokenSentence& phrase, const std::function<void()>& prepare,
                                     const std::function<std::string()>& observe, const std::string& want) {
    static constexpr int kAttempts = 3;
    static constexpr unsigned long kAttemptMs = 8000;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
      prepare();
      m_keys.Clear();
      const std::string cue = Speak(phrase);
      if (cue.empty() || !QxPumpUntil([&] { return Said(cue); }, kWaitMs))
        return ::testing::AssertionFailure() << "the microphone did not say " << phrase.wave;
      const ULONGLONG end_of_speech = GetTickCount64();
      if (QxPumpUntil([&] { return observe() == want; }, kAttemptMs)) {
        std::printf("end of speech to the effect of \"%s\" (attempt %d): %llu ms\n", phrase.text, attempt,
                    GetTickCount64() - end_of_speech);
        const long to_key = NoticeToFirstKeyMs();
        if (to_key >= 0) std::printf("command notice to the first key event of \"%s\": %ld ms\n", phrase.text, to_key);
        return ::testing::AssertionSuccess();
      }
    }
    return ::testing::AssertionFailure() << "\"" << phrase.text << "\" spoken " << kAttempts << " times: "
                                         << observe() << ", not " << want << "; state: " << State()
                                         << "; foreground: " << Describe(GetForegroundWindow());
  }
  // A window's class and title, for failures.
  static std::string Describe(HWND window) {
    char name[64] = {}, title[128] = {};
    GetClassNameA(window, name, sizeof(name));
    GetWindowTextA(window, title, sizeof(title));
    return std::string(name) + " \"" + title + "\"" + (window == nullptr ? " (none)" : "");
  }
  // The lines Mervalo's trace holds when called.
  std::vector<std::string> TraceLines() const {
    std::ifstream in(TraceFile().GetText(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The time of day in milliseconds, as the trace gives it.
  static long NowMs() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return ((now.wHour * 60L + now.wMinute) * 60 + now.wSecond) * 1000 + now.wMilliseconds;
  }
  // The time of day in milliseconds of the last trace line that holds text; -1 without one.
  long LastTraceTimeMs(const std::string& text) const {
    long at = -1;
    for (const std::string& line : TraceLines()) {
      unsigned hours = 0, minutes = 0, seconds = 0, ms = 0;
      if (line.find(text) != std::string::npos &&
          std::sscanf(line.c_str(), "%u:%u:%u.%u", &hours, &minutes, &seconds, &ms) == 4)
        at = static_cast<long>(((hours * 60 + minutes) * 60 + seconds) * 1000 + ms);
    }
    return at;
  }
  // How many lines of the trace hold text.
  std::size_t TraceCount(const std::string& text) const {
    std::size_t count = 0;
    for (const std::string& line : TraceLines())
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }

 private:
  // The trace's lines other than the scopes entered, except the executers', the last 60: what the groups
  // did and which commands were carried out.
  void PrintTraceEvents() const {
    std::vector<std::string> events;
    for (const std::string& line : TraceLines())
      if (line.find(": entered") == std::string::npos || line.find("Execute") != std::string::npos)
        events.push_back(line);
    constexpr std::size_t kLines = 60;
    std::printf("the groups' events in Mervalo's trace:\n");
    for (std::size_t i = events.size() > kLines ? events.size() - kLines : 0; i < events.size(); ++i)
      std::printf("  %s\n", events[i].c_str());
    std::ifstream heard((DataFolder() + CQxString("LOG\\result.log")).GetText(), std::ios::binary);
    std::printf("what the recognizers heard:\n");
    for (std::string line; std::getline(heard, line);)
      if (line.find(": ") != std::string::npos) std::printf("  %s\n", line.c_str());
  }
  CQxString TraceFile() const { return DataFolder() + CQxString("LOG\\dictalink.log"); }
  // Milliseconds from the last command notice in the trace to the first key event recorded after it;
  // -1 when either is missing.
  long NoticeToFirstKeyMs() {
    const long notice = LastTraceTimeMs("command recognizer: COMMAND_RECOGNISED");
    if (notice < 0) return -1;
    // The hook's times are the tick count.
    const long long offset = static_cast<long long>(NowMs()) - static_cast<long long>(GetTickCount());
    for (const QxRecordedKey& key : m_keys.Wait(0)) {
      const long long at = static_cast<long long>(key.time_ms) + offset;
      if (at >= notice) return static_cast<long>(at - notice);
    }
    return -1;
  }
  static std::vector<std::string> WithCommandFiles(std::vector<std::string> programs) {
    std::istringstream list(QX_COMMAND_FILES);
    for (std::string name; std::getline(list, name, ',');) programs.push_back(name);
    return programs;
  }

  static constexpr BYTE kCommandKey[] = {VK_CONTROL, VK_SHIFT, 'A'};
  bool m_holding = false;
  QxKeyRecorder m_keys;
};

#endif  // TOOLS_DICTATE_TESTS_COMMAND_LISTENING_FIXTURE_H
