// The engine over the scripted servers: a program folder of its own (the hook library copied in,
// dict.ini with one aborting phrase per stop reason), a bar that writes down what it is told and has a
// real window, a command manager that writes down what it is asked, and the current user set.
#ifndef FRONTEND_APP_TESTING_MERVALO_ENGINE_FIXTURE_H
#define FRONTEND_APP_TESTING_MERVALO_ENGINE_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "frontend/app/mervalo_engine.h"
#include "frontend/app/testing/command_sink.h"
#include "frontend/app/testing/mv_recognizer_app_fixture.h"
#include "platform/basalk/message_box.h"
#include "platform/tessary/recognition_result.h"
#include "recognition/store/persistent_data_root.h"

namespace qx_engine {

using namespace qx_scripted;
using Calls = std::vector<std::string>;

// A bar with a hidden window of its own that records the commands posted to it and, as the real bar
// does, passes state changes on to the engine.
class WindowedBar : public RecordingBar {
 public:
  WindowedBar() : window(sink.Window()) {
    child = CreateWindowExA(0, "STATIC", "child", WS_CHILD, 0, 0, 5, 5, window, nullptr, nullptr, nullptr);
  }
  HWND GetSafeHwnd() const override { return window; }
  void OnStateSet(unsigned long o, unsigned long n) override {
    if (engine != nullptr) engine->OnStateSet(o, n);
  }
  // Whether the engine's timer id runs on the window (and stops it).
  bool TimerRuns(UINT_PTR id) const { return KillTimer(window, id) != 0; }

  CommandSink sink;
  HWND window;
  HWND child = nullptr;
  CQxMervaloEngine* engine = nullptr;
};

// Writes every call into the shared list, as "manager <call> [arguments]".
class RecordingCommandManager : public CQxVoiceCommandEvents {
 public:
  explicit RecordingCommandManager(Calls* calls) : m_calls(calls) {}
  void OnUserSetFocus(HWND window, LPARAM) override { Note("OnUserSetFocus " + Handle(window)); }
  void OnUserDestroy(HWND window) override { Note("OnUserDestroy " + Handle(window)); }
  void OnInitMenuPopup(WPARAM, LPARAM) override { Note("OnInitMenuPopup"); }
  void OnUserMSOMenuPopup(WPARAM, LPARAM) override { Note("OnUserMSOMenuPopup"); }
  void OnInitMenu(WPARAM, LPARAM) override { Note("OnInitMenu"); }
  void OnUserEnterMenu(WPARAM, LPARAM) override { Note("OnUserEnterMenu"); }
  void OnExitMenu(WPARAM, LPARAM) override { Note("OnExitMenu"); }
  void OnUserMenuSelect(WPARAM, LPARAM) override { Note("OnUserMenuSelect"); }
  void OnStateChange(unsigned long, unsigned long) override {}
  void EnterSpellingMode() override { spelling = 1, Note("EnterSpellingMode"); }
  void LeaveSpellingMode() override { spelling = 0, Note("LeaveSpellingMode"); }
  int IsSpellingMode() const override { return spelling; }
  void EnterSleepingMode() override { sleeping = 1, Note("EnterSleepingMode"); }
  void LeaveSleepingMode() override { sleeping = 0, Note("LeaveSleepingMode"); }
  int IsSleepingMode() const override { return sleeping; }
  void ActivateAlternativeSelection(unsigned long count) override {
    Note("ActivateAlternativeSelection " + std::to_string(count));
  }
  void DeactivateAlternativeSelection() override { Note("DeactivateAlternativeSelection"); }
  void ActivateEditingCommands(int on) override { Note("ActivateEditingCommands " + std::to_string(on)); }

  static std::string Handle(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }
  int spelling = 0;
  int sleeping = 0;

 private:
  void Note(const std::string& call) { m_calls->push_back("manager " + call); }
  Calls* m_calls;
};

class MervaloEngineFixture : public ScriptedServersFixture {
 protected:
  MervaloEngineFixture() : ScriptedServersFixture("mvengine") {}
  void SetUp() override {
    ScriptedServersFixture::SetUp();
    if (HasFatalFailure()) return;
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), store;
    ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, store, 1));
    store.SetValue(kQxDataRootValue, m_scratch.Folder());
    ASSERT_EQ(CQxSystem().SetCurrentUser(TestUser()), 1u);
    WriteFile(m_scratch.Path("dict.ini"),
              "[Aborters]\r\nSleep=0\r\nCommands=1\r\nSpelling=2\r\n[Sleep]\r\n1=go to sleep\r\n"
              "[Commands]\r\n1=microphone off\r\n[Spelling]\r\n1=spell that\r\n");
    options.program_folder = m_scratch.Folder();
    options.create_command_manager = [this](CQxMvRecognizerApp* application, CQxCtlBarOperations*,
                                            CQxWindowManager* window_manager) -> CQxVoiceCommandEvents* {
      bar.calls.push_back(std::string("make command manager") + (application ? " with application" : "") +
                          (window_manager ? " with window manager" : ""));
      if (!with_command_manager) return nullptr;
      manager = new RecordingCommandManager(&bar.calls);
      return manager;
    };
    QxSetMessageBoxHook([this](const char* text, const char* caption, unsigned int) {
      bar.calls.push_back(std::string("box ") + text + " / " + caption);
      return IDOK;
    });
  }
  void TearDown() override {
    engine.reset();
    for (HWND window : m_windows) DestroyWindow(window);
    QxSetMessageBoxHook({});
    ScriptedServersFixture::TearDown();
  }

  // Copies the hook library into the engine's program folder; a failure says the system's error.
  ::testing::AssertionResult InstallHook() {
    const CQxString target = m_scratch.Path("focustap.dll");
    if (CopyFileA((QxGetProgramFolder() + CQxString("focustap.dll")).GetText(), target.GetText(), FALSE))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "copying the hook library to " << target.GetText() << ": error "
                                         << GetLastError();
  }
  // Makes the engine, with ids of its own: those of an engine gone stay with the broker for a while.
  void MakeEngine() {
    engine.reset();
    const std::string id = std::to_string(GetCurrentProcessId()) + "." + std::to_string(++m_engines);
    options.recognizer_id = CQxString(("MVENGINE" + id).c_str());
    options.button_control_id = CQxString(("MVENGINEBUTTONS" + id).c_str());
    engine = std::make_unique<CQxMervaloEngine>(options);
    bar.engine = engine.get();
  }
  // Makes and starts the engine; true once its recognizer application is idle.
  bool StartEngine() {
    MakeEngine();
    engine->CreateApplication();
    engine->StartUp(&bar);
    return engine->GetRecognizerApp() != nullptr && PumpUntil([&] {
             const unsigned long state = engine->GetRecognizerApp()->GetState();
             return state == QXRA_READY || state == QXRA_NO_DOCUMENT;
           });
  }
  // A top-level edit window of the test holding text, destroyed at the end; the engine is told it has
  // the focus, so it becomes the focussed record.
  HWND FocusEdit(const char* text) {
    const HWND edit =
        CreateWindowExA(0, "Edit", text, WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    m_windows.push_back(edit);
    engine->OnUserSetFocus(edit, 0);
    return edit;
  }
  // A dictation of a sound file whose recognizer answers with words (spelling and flags); true once the
  // result has arrived.
  bool Dictate(std::vector<std::pair<const char*, uint32_t>> words) {
    dictation.Forget();
    dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), {QXRCG_RESULT, [words](CQxMessage& m) {
                                                             CQxWordList list;
                                                             for (const auto& [spelling, flags] : words)
                                                               list.Append(CQxWord(spelling, 0, 0, flags));
                                                             m << CQxRecognitionResult() << list;
                                                           }}});
    if (engine->GetRecognizerApp()->StartRecognition("C:\\sound\\take.wav") != 1) return false;
    std::vector<CQxString> probe;
    return PumpUntil([&] { return engine->GetAlternatives(&probe) == 1; });
  }
  // Handles messages for a while: what a call caused arrives.
  void Settle(unsigned long wait_ms = 200) {
    PumpUntil([] { return false; }, wait_ms);
  }

  CQxMervaloEngine::Options options;
  bool with_command_manager = true;
  RecordingCommandManager* manager = nullptr;  // owned by the engine
  WindowedBar bar;
  std::unique_ptr<CQxMervaloEngine> engine;

 private:
  int m_engines = 0;
  std::vector<HWND> m_windows;
};

}  // namespace qx_engine

#endif  // FRONTEND_APP_TESTING_MERVALO_ENGINE_FIXTURE_H
