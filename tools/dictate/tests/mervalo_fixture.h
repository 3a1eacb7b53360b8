// Fixture of the tests that dictate with the front-end program Mervalo.exe through the real programs:
// the installation of QxTypingTest (broker, Auralith, Sonavel, notepad in the foreground) over the
// English data of the build tree installed as a store whose user "Speaker" is the current user, a
// client that keeps the broker up, and Mervalo.exe started over it. The test speaks into the sound server's microphone by dropping a
// sentence's WAVE as a cue into its working folder (tools/sound-server.sh speaks cues in order), types
// hot keys with keybd_event and reads Mervalo's state from its bar's title and buttons.
#ifndef TOOLS_DICTATE_TESTS_MERVALO_FIXTURE_H
#define TOOLS_DICTATE_TESTS_MERVALO_FIXTURE_H

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/app/mervalo_bar_window.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"
#include "tools/dictate/tests/english_sentence.h"
#include "tools/dictate/testing/english_store.h"
#include "tools/dictate/testing/written_trace.h"
#include "tools/dictate/tests/typing_fixture.h"

// A sentence that a test speaks: its WAVE in the programs' folder (made by the build) and its words.
struct QxSpokenSentence {
  const char* wave;
  const char* text;
};

class QxMervaloTest : public QxTypingTest {
 protected:
  static constexpr unsigned long kWaitMs = 60000;
  // The level meter Mervalo's bar owns: how the test tells that window from other windows.
  static constexpr int kLevelMeterId = IDC_BAR_LEVEL_METER;
  // The bar's toolbar and the buttons whose states tell the recognizer's.
  static constexpr int kToolBarId = IDC_BAR_TOOLBAR;
  static constexpr UINT kRecordButton = ID_BAR_DICTATION, kPlayButton = ID_BAR_PLAY, kOpenButton = ID_BAR_OPEN,
                        kSettingsButton = ID_BAR_SETTINGS;

  explicit QxMervaloTest(const char* label, std::vector<std::string> more_programs = {})
      : QxTypingTest(label, With(std::move(more_programs), {"qxenginstall.exe", "Mervalo.exe"})) {}

  // The installation with the English store and its user as the current user, the broker running;
  // the test starts Mervalo (StartMervalo) once it has set what Mervalo reads at its start.
  void SetUp() override {
    ASSERT_TRUE(CQxFileSystemFile(CQxFileName(".\\sound-server.ready")).IsOnDisk())
        << "no sound server: run through tools/sound-server.sh";
    QxTypingTest::SetUp();
    std::string output;
    ASSERT_EQ(m_install->Run("qxenginstall.exe", QxEnglishStoreArguments(DataFolder(), "Speaker"), kRunMs, &output),
              0)
        << output;
    ASSERT_TRUE(StartBroker());
    // The broker ends when its last application leaves: this client stays until Mervalo has gone.
    m_client = std::make_unique<QxReplyClient>("MERVALOTEST", "Mervalo test");
    ASSERT_EQ(m_client->Register(kWaitMs), 1u);
    // A person's first start has no current user yet: the store holds only its installation's user.
    if (!first_start) {
      CQxUser user;
      ASSERT_TRUE(LoadUser("Speaker", &user));
      ASSERT_EQ(CQxSystem().SetCurrentUser(user), 1u);
    }
    // Mervalo's trace of the calls, the focus and the dictation, for a failure to show.
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), logging;
    ASSERT_TRUE(root.OpenSubKey("Logging", logging, 1));
    for (const char* name : {"Call Trace", "Focus Track", "Dictation", "Playback"})
      ASSERT_TRUE(logging.SetValue(name, 1L));
    // Started before, unless the test runs a first start: the new-user wizard waits for a person.
    if (!first_start) {
      ASSERT_TRUE(root.SetValue("Execution Number", 1L));
    }
    // No tip at the start: under Wine its dialog can take the focus back when another program's window
    // closes, after the test has brought the next program forward.
    ASSERT_TRUE(root.SetValue("Tip-Of-The-Day Enabled", 0L));
  }
  // Mervalo first, so that the servers it used can end; then the programs of QxTypingTest.
  void TearDown() override {
    if (m_mervalo != nullptr) {
      if (IsWindow(m_window)) PostMessageA(m_window, WM_CLOSE, 0, 0);
      EXPECT_EQ(QxInstalledPrograms::ExitCode(m_mervalo, kWaitMs), 0) << "Mervalo.exe did not end when closed";
    }
    if (HasFailure()) PrintTrace();
    QxTypingTest::TearDown();
  }

  // Starts the servers and waits for their dialogs (which hide themselves), then Mervalo.exe, and waits
  // until it is idle; then brings notepad to the front, so that Mervalo's hook reports it.
  // servers: the servers Mervalo uses besides the recognizers and the audio server's, with the
  // titles of their dialogs.
  ::testing::AssertionResult StartMervalo(const std::vector<std::pair<const char*, const char*>>& servers = {}) {
    std::vector<std::pair<const char*, const char*>> all = {{kQxDictationRecognizerName, nullptr},
                                                            {kQxCommandRecognizerName, nullptr},
                                                            {kQxRecorderServerName, kAudioServerTitle},
                                                            {kQxPlayerServerName, kAudioServerTitle}};
    all.insert(all.end(), servers.begin(), servers.end());
    for (const auto& [server, title] : all) {
      if (const unsigned long answer = m_client->ConnectServer(server, kWaitMs); answer != kQxServerConnected)
        return ::testing::AssertionFailure() << server << " did not start: the broker's answer " << answer;
      if (title != nullptr && !QxPumpUntil([&] { return ServerWindowCame(title); }, kWaitMs))
        return ::testing::AssertionFailure() << "the window of " << server << " did not come";
    }
    m_mervalo = m_install->Start("Mervalo.exe");
    if (m_mervalo == nullptr)
      return ::testing::AssertionFailure() << "Mervalo.exe did not start: error " << GetLastError();
    if (!QxPumpUntil([&] { return (m_window = MervaloWindow()) != nullptr; }, kWaitMs))
      return ::testing::AssertionFailure() << "Mervalo.exe showed no window";
    // Ready once it has prepared the commands for the user: a record pressed before that is refused. The
    // bar's buttons first show a state after the engine's start-up asked for that preparation, so the
    // first idle state they show comes after it.
    if (!QxPumpUntil([&] { return State().rfind("Ready", 0) == 0; }, kWaitMs))
      return ::testing::AssertionFailure() << "Mervalo.exe did not become ready; state: " << State();
    // Notepad kept the focus while everything started; the hook reports only a focus that moves.
    return FocusAgain(m_notepad->Window());
  }

  // Moves the focus to a window of this test for a moment and back to window, so that the hook reports
  // the focus change; when is set to the tick count when window was brought to the front. The window's
  // thread has seen itself lose the activation before it gets it back: a return within that moment
  // activates nothing, and the hook has no focus change to report.
  static ::testing::AssertionResult FocusAgain(HWND window, ULONGLONG* when = nullptr) {
    const HWND moment = CreateWindowExA(0, "Static", "moment", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                        nullptr, GetModuleHandleA(nullptr), nullptr);
    const bool moved = moment != nullptr && Focus(moment) && QxPumpUntil([&] { return ActiveOf(window) != window; });
    if (when != nullptr) *when = GetTickCount64();
    const bool back = Focus(window);
    if (moment != nullptr) DestroyWindow(moment);
    if (!moved) return ::testing::AssertionFailure() << "the focus did not move to the test's window";
    if (!back) return ::testing::AssertionFailure() << "the window did not come to the front";
    return ::testing::AssertionSuccess();
  }

  // Activates Mervalo's window, as a user's click does, and waits until Mervalo is done with the
  // activation (a message sent to it is answered only then), so that the hook's report of its own
  // focus comes before any later one.
  ::testing::AssertionResult ActivateMervalo() {
    if (!Focus(m_window)) return ::testing::AssertionFailure() << "Mervalo's window did not come to the front";
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(m_window, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &answer))
      return ::testing::AssertionFailure() << "Mervalo did not answer after its activation";
    return ::testing::AssertionSuccess();
  }

  // The recognizer's state as the bar shows it (QxMervaloBarState).
  std::string State() const { return QxMervaloBarState(m_window); }
  bool WaitForState(const std::string& state) {
    return QxPumpUntil([&] { return State() == state; }, kWaitMs);
  }

  // Titles of the servers' dialogs.
  static constexpr const char* kAudioServerTitle = "QX Audio Server";
  static constexpr const char* kControlServerTitle = "QX Control Server";
  // Whether a server's dialog, titled title_start and more, exists.
  static bool ServerWindowCame(const char* title_start) {
    struct Search {
      const char* title_start;
      bool found;
    } search{title_start, false};
    EnumWindows([](HWND window, LPARAM l) -> BOOL {
      auto* s = reinterpret_cast<Search*>(l);
      char title[64] = {};
      GetWindowTextA(window, title, sizeof(title));
      if (std::string(title).rfind(s->title_start, 0) != 0) return TRUE;
      s->found = true;
      return FALSE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // Brings a window of another program to the foreground and waits until its program has moved the
  // keyboard focus into it (the hook reports that move; a program busy while activated moves it late).
  static bool Focus(HWND window) {
    SetForegroundWindow(window);
    return QxPumpUntil([&] {
      const HWND focus = FocusOf(window);
      return GetForegroundWindow() == window && (focus == window || IsChild(window, focus));
    });
  }
  // Wordpad where Windows keeps it, below the program files; empty when it is not there.
  static std::string WordpadPath() {
    char folder[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
      return std::string();
    const std::string path = std::string(folder) + "\\Windows NT\\Accessories\\wordpad.exe";
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ? path : std::string();
  }
  // The keyboard focus of another program's thread.
  static HWND FocusOf(HWND window) { return ThreadInfoOf(window).hwndFocus; }
  // The active window of another program's thread, as that thread last saw its activation.
  static HWND ActiveOf(HWND window) { return ThreadInfoOf(window).hwndActive; }
  static GUITHREADINFO ThreadInfoOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) info = GUITHREADINFO{};
    return info;
  }
  // Types a hot key into the foreground window: modifiers down, key down and up, modifiers up.
  static void Type(std::vector<BYTE> modifiers, BYTE key) {
    for (BYTE m : modifiers) keybd_event(m, 0, 0, 0);
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) keybd_event(*m, 0, KEYEVENTF_KEYUP, 0);
  }
  // Ctrl+Shift+<key>, Mervalo's hot keys.
  static void HotKey(BYTE key) { Type({VK_CONTROL, VK_SHIFT}, key); }

  // Drops the sentence's WAVE into the sound server's folder as the next cue; its name, or empty when
  // it could not be placed. The cue is written under another name and renamed, so it appears whole.
  // The microphone says each name once for the whole test program, so names go on from test to test; a
  // name already there would never be said, while its ".spoken" file from before claims it was. With
  // at_once, the microphone says it from the moment it appears, whether a recorder reads or not.
  std::string Speak(const QxSpokenSentence& sentence, bool at_once = false) {
    char name[32];
    std::snprintf(name, sizeof(name), at_once ? "cue-%03d-now.wav" : "cue-%03d.wav", ++s_cues);
    const std::string part = std::string(name) + ".part";
    if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES || Said(name)) return std::string();
    const CQxString wave = QxGetProgramFolder() + CQxString(sentence.wave);
    if (!CopyFileA(wave.GetText(), part.c_str(), FALSE) || !MoveFileA(part.c_str(), name)) return std::string();
    return name;
  }
  // Whether the microphone has said the cue to its end.
  static bool Said(const std::string& cue) {
    return GetFileAttributesA((cue + ".spoken").c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // The text of another program's edit or rich-edit control.
  static std::string TextOf(HWND control) {
    const LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
  }
  // What was inserted at one place into before to give text; false when text does not keep before.
  static bool Inserted(const std::string& before, const std::string& text, std::string* inserted) {
    std::size_t head = 0, tail = 0;
    while (head < before.size() && head < text.size() && before[head] == text[head]) ++head;
    while (tail < before.size() - head && tail < text.size() - head &&
           before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
      ++tail;
    if (head + tail != before.size()) return false;
    *inserted = text.substr(head, text.size() - head - tail);
    return true;
  }
  // Waits until the control's text keeps what it held before and what was inserted (at the caret,
  // wherever that was) holds the sentence.
  static bool WaitForSentence(HWND control, const std::string& before, const QxSpokenSentence& sentence) {
    return QxPumpUntil([&] {
      std::string inserted;
      return Inserted(before, TextOf(control), &inserted) && QxHoldsSentence(inserted, sentence.text);
    }, kWaitMs);
  }
  // Whether text is before with inserted put in at one place.
  static bool HoldsInserted(const std::string& before, const std::string& text, const std::string& inserted) {
    if (text.size() != before.size() + inserted.size()) return false;
    for (std::size_t at = 0; at <= before.size(); ++at)
      if (text.compare(0, at, before, 0, at) == 0 && text.compare(at, inserted.size(), inserted) == 0 &&
          text.compare(at + inserted.size(), std::string::npos, before, at, std::string::npos) == 0)
        return true;
    return false;
  }

  // The texts Mervalo's trace says its results wrote since the trace held trace_size bytes, in order.
  std::string WrittenSince(std::size_t trace_size) const { return QxWrittenSince(TracePath(), trace_size); }
  std::size_t TraceSize() const { return QxTraceSize(TracePath()); }
  std::string TracePath() const { return (DataFolder() + CQxString("LOG\\dictalink.log")).str(); }

  // Waits until the control's text is what it held before with exactly what the results wrote since the
  // trace held trace_size bytes put in at one place (the caret, wherever that was), and, with sentence,
  // that holds the sentence.
  bool WaitForWritten(HWND control, const std::string& before, std::size_t trace_size,
                      const QxSpokenSentence* sentence) const {
    return QxPumpUntil([&] {
      const std::string written = WrittenSince(trace_size);
      return HoldsInserted(before, TextOf(control), written) &&
             (sentence == nullptr || QxHoldsSentence(written, sentence->text));
    }, kWaitMs);
  }

  // record starts a dictation (a hot key, a button), then the sentence is spoken into the microphone.
  ::testing::AssertionResult StartAndSpeak(const std::function<void()>& record, const QxSpokenSentence& sentence) {
    record();
    if (!QxPumpUntil([&] { return State() == "Listening" || State() == "Recognising"; }, kWaitMs))
      return ::testing::AssertionFailure() << "the dictation did not start; state: " << State();
    const std::string cue = Speak(sentence);
    if (cue.empty()) return ::testing::AssertionFailure() << "the cue of " << sentence.wave << " was not placed";
    if (!QxPumpUntil([&] { return Said(cue); }, kWaitMs))
      return ::testing::AssertionFailure() << "the microphone did not say " << sentence.wave;
    return ::testing::AssertionSuccess();
  }

  // One dictation into control: record starts it (a hot key, a button), the sentence is spoken, its
  // words land in the control after the text it held, and record stops it, leaving the state after.
  // The control holds exactly what it held and what the results wrote, nothing of the previews: the
  // stop waits until every word the results wrote before it has arrived (key strokes take their time).
  ::testing::AssertionResult Dictate(HWND control, const QxSpokenSentence& sentence,
                                     const std::function<void()>& record, const std::string& after = "Ready") {
    const std::string before = TextOf(control);
    const std::size_t trace_size = TraceSize();
    if (::testing::AssertionResult spoken = StartAndSpeak(record, sentence); !spoken) return spoken;
    const ULONGLONG said = GetTickCount64();
    if (!WaitForWritten(control, before, trace_size, &sentence))
      return ::testing::AssertionFailure() << "\"" << sentence.text << "\" did not land in \"" << before
                                           << "\" as the results wrote it, \"" << WrittenSince(trace_size)
                                           << "\"; the text: \"" << TextOf(control) << "\", state: " << State();
    // How long the words took from the end of the speech (its last samples went into the microphone)
    // to the control, for the benchmark.
    char name[64] = {};
    GetClassNameA(control, name, sizeof(name));
    std::printf("end of speech to text in %s: %llu ms\n", name, GetTickCount64() - said);
    record();
    if (!WaitForState(after))
      return ::testing::AssertionFailure() << "the dictation did not stop; state: " << State();
    if (!WaitForWritten(control, before, trace_size, nullptr))
      return ::testing::AssertionFailure() << "the results wrote \"" << WrittenSince(trace_size) << "\" into \""
                                           << before << "\"; the text: \"" << TextOf(control) << "\"";
    return ::testing::AssertionSuccess();
  }

  HANDLE m_mervalo = nullptr;
  HWND m_window = nullptr;
  // Set by a test of the first start (before SetUp): "Execution Number" and the current user stay unset.
  bool first_start = false;

 private:
  // The last lines of Mervalo's trace (in the store's log folder); the whole trace is kept in the working
  // folder as <test>.dictalink.log, which the sound server leaves behind after a failure.
  void PrintTrace() const {
    const CQxString log = DataFolder() + CQxString("LOG\\dictalink.log");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    CopyFileA(log.GetText(), (std::string(test->name()) + ".dictalink.log").c_str(), FALSE);
    std::ifstream in(log.GetText(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    constexpr std::size_t kLines = 80;
    std::printf("the last lines of Mervalo's trace:\n");
    for (std::size_t i = lines.size() > kLines ? lines.size() - kLines : 0; i < lines.size(); ++i)
      std::printf("  %s\n", lines[i].c_str());
  }
  static std::vector<std::string> With(std::vector<std::string> more, const std::vector<std::string>& programs) {
    more.insert(more.end(), programs.begin(), programs.end());
    return more;
  }
  // Mervalo's top-level window: its bar.
  HWND MervaloWindow() const { return QxMervaloBarWindow(GetProcessId(m_mervalo)); }

  static inline int s_cues = 0;
};

#endif  // TOOLS_DICTATE_TESTS_MERVALO_FIXTURE_H
