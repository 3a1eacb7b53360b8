// How long Mervalo.exe takes from its start to its bar docked at the top with the recognizer ready, and
// to the first binding of notepad's edit window, with the servers started on demand: the broker runs,
// Auralith (over a store with the tone task's user as the current user) and Sonavel are not started
// yet. Notepad is brought to the front until the window manager writes that it made notepad's record
// ("Focus Track" lines). Prints both times in ms. Run it alone (the system's names and the desktop).
//   mervalostartbench
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/app/mervalo_bar_window.h"
#include "clients/clientel.h"
#include "platform/focustap/testing/notepad_program.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "recognition/recognizers/testing/tone_task.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"
#include "testing/installed_programs.h"

namespace {

int Fail(const char* text) {
  std::fprintf(stderr, "mervalostartbench: %s\n", text);
  return 1;
}

std::string ReadAll(const CQxString& path) {
  std::ifstream in(path.GetText(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main() {
  QxInstalledPrograms install("mervalostart", {"Mediast.exe", "Auralith.exe", "Sonavel.exe", "Mervalo.exe"});
  if (!install.IsReady()) return Fail(install.Error().c_str());
  const CQxString data = install.Path("data\\");
  CQxFileSystemDirectory(data).CreateOnDisk();
  {
    CQxRegistryKey machine(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), store;
    machine.OpenSubKey(kQxPersistentDataServerKey, store, 1);
    store.SetValue(kQxDataRootValue, data);
    CQxRegistryKey user(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), logging;
    user.OpenSubKey("Logging", logging, 1);
    logging.SetValue("Focus Track", 1ul);
    // Started before: the first start's new-user wizard would wait for a person.
    user.SetValue("Execution Number", 1L);
    CQxPersistentDataManager manager{CQxFileName(data), CQxFileName(data)};
    if (!QxToneTask::Store(manager) || !manager.CreateUser(QxToneTask::Dictation().GetUser()))
      return Fail("the store refused the tone task");
  }
  if (CQxSystem().SetCurrentUser(QxToneTask::Dictation().GetUser()) != 1) return Fail("no current user");
  for (const char* name : {kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName})
    install.RecordServer(name, "Auralith.exe");
  for (const char* name : {kQxRecorderServerName, kQxPlayerServerName}) install.RecordServer(name, "Sonavel.exe");
  QxNotepad notepad;
  if (notepad.Edit() == nullptr) return Fail("notepad did not start");
  if (!install.StartBroker()) return Fail("no broker");

  const CQxString log = data + CQxString("LOG\\dictalink.log");
  const ULONGLONG start = GetTickCount64();
  HANDLE mervalo = install.Start("Mervalo.exe");
  if (mervalo == nullptr) return Fail("Mervalo.exe did not start");
  HWND window = nullptr;
  const bool docked = QxPumpUntil([&] {
    if (window == nullptr) window = QxMervaloBarWindow(GetProcessId(mervalo));
    return window != nullptr && QxMervaloBarDockedAtTop(window) && QxMervaloBarState(window).rfind("Ready", 0) == 0;
  }, 60000);
  const ULONGLONG docked_after = GetTickCount64() - start;
  bool bound = false;
  while (docked && !bound && GetTickCount64() - start < 60000) {
    // A focus change that the hook reports: away from notepad and back.
    if (window != nullptr) SetForegroundWindow(window);
    QxPumpUntil([] { return false; }, 50);
    SetForegroundWindow(notepad.Window());
    bound = QxPumpUntil([&] { return ReadAll(log).find("new entry created") != std::string::npos; }, 500);
  }
  const ULONGLONG took = GetTickCount64() - start;
  if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
  QxInstalledPrograms::ExitCode(mervalo, 20000);
  install.EndPrograms(20000, false);
  if (!docked) return Fail("the bar was not docked at the top and ready within 60 s");
  if (!bound) return Fail("notepad was not bound within 60 s");
  std::printf("Mervalo.exe start to the bar docked at the top and ready: %llu ms\n", docked_after);
  std::printf("Mervalo.exe start to notepad's binding: %llu ms\n", took);
  return 0;
}
