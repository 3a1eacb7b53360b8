// How long a grammar change takes while the command recognizer listens, through the real programs: the
// broker starts Auralith over a store with the tone task (tone_task.h); the recognizer-application
// library listens for commands, and each grammar added stops the recognizer, sends the grammar and
// starts it again. Prints the median and the slowest cycle in ms. Run it alone (the system's names).
//   qxcommandcyclebench [<repetitions>]   (default 20)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dictalink.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/server/recognizers/testing/tone_task.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"
#include "testing/installed_programs.h"
#include "testing/message_pump.h"

namespace {

class Nothing : public CQxCommandExecuter {
 public:
  unsigned long Execute(CQxCommandResult&) override { return 1; }
  CQxCommandExecuter* Clone() const override { return new Nothing(*this); }
};

// Counts the times command listening began.
class Starts : public CQxCommunicator {
 public:
  void OnStateSet(unsigned long, unsigned long state) override { count += state == QXRA_COMMAND_LISTENING; }
  int count = 0;
};

bool PumpUntil(const std::function<bool()>& done, unsigned long wait_ms = 30000) {
  return QxPumpMessagesUntil(done, wait_ms, 1);
}

int Fail(const char* text) {
  std::fprintf(stderr, "qxcommandcyclebench: %s\n", text);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 20;
  QxInstalledPrograms install("cyclebench", {"Mediast.exe", "Auralith.exe"});
  if (!install.IsReady()) return Fail(install.Error().c_str());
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
  if (!install.StartBroker()) return Fail("no broker");
  const CQxString grammar = install.Path("tones.bnf");
  std::ofstream(grammar.GetText(), std::ios::binary) << "<root> = \"low\" \"high\" [#A=1] | \"high\" [#A=2].\n";

  std::vector<double> times;
  {
    CQxRecognizerApp app("QXCOMMANDCYCLEBENCH");
    Starts starts;
    app.AddCommunicator(&starts);
    app.Activate(1, 1, 1, 1, 0, nullptr);
    app.Recover(0);  // no recorder
    Nothing executer;
    app.SetCommandDictation(QxToneTask::Dictation().GetUser(), QxToneTask::kLanguage);
    if (!PumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT; })) return Fail("the user was not prepared");
    app.AddGrammar(grammar, "group0", &executer);
    app.SetAlwaysInCommandMode(1, 0);
    if (!PumpUntil([&] { return starts.count == 1; })) return Fail("command listening did not start");
    for (int r = 1; r <= repetitions; ++r) {
      LARGE_INTEGER from, to, frequency;
      QueryPerformanceCounter(&from);
      if (!app.AddGrammar(grammar, CQxString(("group" + std::to_string(r)).c_str()), &executer))
        return Fail("a grammar was refused");
      if (!PumpUntil([&] { return starts.count == r + 1; })) return Fail("listening did not start again");
      QueryPerformanceCounter(&to);
      QueryPerformanceFrequency(&frequency);
      times.push_back(1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart));
    }
    app.Stop(1);
    PumpUntil([&] { return false; }, 500);
  }
  std::sort(times.begin(), times.end());
  std::printf("stop, add grammar, start: median %.1f ms, slowest %.1f ms over %zu cycles\n", times[times.size() / 2],
              times.back(), times.size());
  install.EndPrograms(20000, false);
  return 0;
}
