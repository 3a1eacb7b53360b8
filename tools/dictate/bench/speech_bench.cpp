// How long the words of a live utterance take from the end of speech to the text in notepad, through
// the real programs: the broker starts Auralith over a store with the tone task (tone_task.h) and
// Sonavel, whose recorder hears the sound server's microphone; the recognizer-application library
// dictates into notepad's Edit control. The end of speech is the recorder's notice that the voice fell
// below its threshold; per utterance the ms from it to the next change of notepad's text. Run it beside a
// sound server that speaks the tone task's sound, alone (the system's names, the desktop):
//   tools/sound-server.sh <folder> tone.wav tools/wine-run.sh qxspeechbench.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/commands/edit_window.h"
#include "clients/dictalink.h"
#include "platform/focustap/testing/notepad_program.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "recognition/recognizers/testing/tone_task.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"
#include "testing/installed_programs.h"
#include "testing/message_pump.h"
#include "tools/dictate/bench/bench_clock.h"

namespace {

// Notes when the voice last fell below the recorder's threshold.
class EndOfSpeech : public CQxCommunicator {
 public:
  void OnStateSet(unsigned long, unsigned long) override {}
  void OnAboveVOR(unsigned long flag) override {
    if (flag == 0) at_ms = QxNowMs();
  }
  double at_ms = 0;
};

int Fail(const std::string& text) {
  std::fprintf(stderr, "qxspeechbench: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main() {
  QxInstalledPrograms install("speechbench", {"Mediast.exe", "Auralith.exe", "Sonavel.exe"});
  if (!install.IsReady()) return Fail(install.Error());
  const CQxString data = install.Path("data\\");
  CQxFileSystemDirectory(data).CreateOnDisk();
  {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), store;
    root.OpenSubKey(kQxPersistentDataServerKey, store, 1);
    store.SetValue(kQxDataRootValue, data);
    CQxPersistentDataManager manager{CQxFileName(data), CQxFileName(data)};
    if (!QxToneTask::Store(manager) || !manager.CreateUser(QxToneTask::Dictation().GetUser()))
      return Fail("the store refused the tone task");
  }
  for (const char* name : {kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName})
    install.RecordServer(name, "Auralith.exe");
  for (const char* name : {kQxRecorderServerName, kQxPlayerServerName}) install.RecordServer(name, "Sonavel.exe");
  if (!install.StartBroker()) return Fail("no broker");
  QxNotepad notepad;
  if (notepad.Edit() == nullptr) return Fail("notepad did not start");
  CQxEditWindow target(notepad.Edit(), 1);

  std::vector<double> delays;
  {
    CQxRecognizerApp app("QXSPEECHBENCH");
    EndOfSpeech speech;
    app.AddCommunicator(&speech);
    if (!app.Activate(1, 1, 1, 1, 0, nullptr) || app.GetState() == QXRA_ERROR)
      return Fail("the servers cannot be reached: " + app.GetErrorMessage().str());
    app.SetDocument(nullptr, &target, 0, 0);
    app.SetCommandDictation(QxToneTask::Dictation().GetUser(), QxToneTask::kLanguage);
    if (!QxPumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT; }, 60000, 1))
      return Fail("the user was not prepared");
    if (!app.StartRecognition()) return Fail("the dictation did not start");
    // Each tone is an utterance of its own; the second, cut from its silence, is not always recognised.
    LRESULT length = 0;
    const double until = QxNowMs() + 60000;
    while (delays.size() < 2 && QxNowMs() < until) {
      QxPumpUntil([&] { return SendMessageA(notepad.Edit(), WM_GETTEXTLENGTH, 0, 0) != length; }, 1000, 1);
      const LRESULT now = SendMessageA(notepad.Edit(), WM_GETTEXTLENGTH, 0, 0);
      if (now == length) continue;
      length = now;
      delays.push_back(speech.at_ms > 0 ? QxNowMs() - speech.at_ms : -1);
    }
    app.StopRecognition(0);
    QxPumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT; }, 20000, 1);
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    SendMessageA(notepad.Edit(), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    std::printf("notepad: %s\n\n| utterance | end of speech to text, ms |\n|---|---|\n", text.data());
    app.Stop(1);
    SendMessageA(notepad.Edit(), EM_SETMODIFY, FALSE, 0);
  }
  for (std::size_t i = 0; i < delays.size(); ++i) std::printf("| %zu | %.0f |\n", i + 1, delays[i]);
  install.EndPrograms(20000, false);
  return delays.empty() ? 1 : 0;
}
