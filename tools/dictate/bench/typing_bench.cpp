// How long a recognition result takes from the dictation server's notice to the text in notepad: a
// broker in this process, a stand-in dictation server on a thread of its own that answers the
// dictation's requests and sends results of N words, and the recognizer-application library writing
// them into notepad's Edit control through the edit target. Per size the median and the slowest of
// the repetitions, in ms. Then the same into wordpad's rich-edit control through the key-stroke target
// (wordpad in the foreground), per result of 100 characters (a tenth of the repetitions). It types into
// the desktop it runs on: run it alone there, or on a desktop of its own (qxowndesktop.exe).
//   qxtypebench [<repetitions>]   (default 100)
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "broker/system_broker.h"
#include "frontend/commands/edit_window.h"
#include "frontend/commands/type_window.h"
#include "clients/dictalink.h"
#include "platform/focustap/testing/notepad_program.h"
#include "platform/telvanport.h"
#include "platform/tessary/recognition_result.h"
#include "protocols/recognizer_protocol.h"
#include "testing/message_pump.h"
#include "testing/registry_root.h"
#include "tools/dictate/bench/bench_clock.h"

namespace {

// Answers prepare, start and stop; SendResult sends a result notice to the starter and notes when.
class StandInRecognizer : public CQxServerImpl {
 public:
  explicit StandInRecognizer(const char* name) : CQxServerImpl(name, 0) {}
  ~StandInRecognizer() override {
    m_halt = true;
    if (m_thread.joinable()) m_thread.join();
  }
  bool Start() {
    if (!RegisterServer()) return false;
    m_thread = std::thread([this] {
      while (!m_halt)
        if (WaitForBrokerMessage(20))
          while (GetNextBrokerMessage()) {
          }
    });
    return true;
  }
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override {
    unsigned long answer = 0;
    switch (message.GetFunctionID()) {
      case QXRCG_PREPARE: answer = QXRCG_PREPARED; break;
      case QXRCG_START: answer = QXRCG_STARTED; break;
      case QXRCG_STOP: case QXRCG_ABORT: case QXRCG_STOP_AT_ONCE: answer = QXRCG_STOPPED; break;
      case QXRCG_RELEASE: answer = QXRCG_RELEASED; break;
      default: return;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_starter = sender;
    }
    CQxMessage reply(4000);
    reply.SetFunctionID(answer);
    Send(sender, reply);
  }
  // Sends words as one result; the time just before it left.
  double SendResult(const CQxWordList& words) {
    CQxMessage notice(4000);
    notice.SetFunctionID(QXRCG_RESULT);
    notice << CQxRecognitionResult() << words;
    std::lock_guard<std::mutex> lock(m_mutex);
    const double sent = QxNowMs();
    Send(m_starter, notice);
    return sent;
  }

 private:
  std::mutex m_mutex;
  CQxTelvanAddress m_starter;
  std::thread m_thread;
  std::atomic<bool> m_halt{false};
};

bool PumpUntil(const std::function<bool()>& done, unsigned long wait_ms = 20000) {
  return QxPumpUntil(done, wait_ms, 1);
}

// Wordpad started for the bench, closed at its end without saving.
class Wordpad {
 public:
  Wordpad() {
    char folder[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder);
    std::string line = "\"" + std::string(folder) + "\\Windows NT\\Accessories\\wordpad.exe\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process))
      return;
    PumpUntil([&] {
      m_window = FindWindowA("WORDPADTOP", nullptr);
      m_edit = m_window ? FindWindowExA(m_window, nullptr, "RichEdit20W", nullptr) : nullptr;
      return m_edit != nullptr;
    });
  }
  ~Wordpad() {
    if (m_process.hProcess == nullptr) return;
    if (m_edit) SendMessageA(m_edit, EM_SETMODIFY, FALSE, 0);
    if (m_window) PostMessageA(m_window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(m_process.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(m_process.hProcess, 1);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  HWND Window() const { return m_window; }
  HWND Edit() const { return m_edit; }

 private:
  PROCESS_INFORMATION m_process{};
  HWND m_window = nullptr, m_edit = nullptr;
};

// Sends results to the bound target until window holds their text; per result the ms from the notice.
bool TimeResults(StandInRecognizer& dictation, HWND window, const CQxWordList& words, int repetitions,
                 std::vector<double>* times) {
  LRESULT expected = 0;
  for (unsigned long i = 0; i < words.Length(); ++i) expected += static_cast<LRESULT>(words[i].GetSpelling().Length()) + 1;
  for (int r = 0; r < repetitions; ++r) {
    SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    const double sent = dictation.SendResult(words);
    // Every result after the first is set off by a blank; the first one has none.
    if (!PumpUntil([&] { return SendMessageA(window, WM_GETTEXTLENGTH, 0, 0) >= expected - 1; })) return false;
    times->push_back(QxNowMs() - sent);
  }
  std::sort(times->begin(), times->end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 100;
  QxPrivateRegistryRoot registry("qxtypebench");
  BrokerSystemChannels channels;
  SystemBrokerOptions options;
  options.table_semaphore = CQxString("LumetraBrevoBench.typing.") + CQxString(std::to_string(GetCurrentProcessId()));
  options.stop_semaphore = options.table_semaphore + CQxString(".stop");
  SystemBroker broker(BrokerSettings(), &channels, options);
  StandInRecognizer dictation(kQxDictationRecognizerName), command(kQxCommandRecognizerName);
  if (!dictation.Start() || !command.Start()) return std::fprintf(stderr, "the stand-in servers cannot register\n"), 1;
  QxNotepad notepad;
  if (notepad.Edit() == nullptr) return std::fprintf(stderr, "notepad did not start\n"), 1;
  CQxEditWindow target(notepad.Edit(), 1);

  CQxRecognizerApp app(CQxString("QXTYPEBENCH") + CQxString(std::to_string(GetCurrentProcessId())));
  app.SetDocument(nullptr, &target, 0, 0);
  app.Activate(1, 1, 1, 1, 0, nullptr);
  app.Recover(0);  // no recorder: dictation from "files" only
  CQxUser user;
  user.SetName("Bench");
  app.SetCommandDictation(user, "");
  if (!PumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT; }) || !app.StartRecognition("bench.wav") ||
      !PumpUntil([&] { return app.GetState() == QXRA_RECOGNISING_FILE; }))
    return std::fprintf(stderr, "the dictation did not start: %s\n", app.GetErrorMessage().GetText()), 1;

  std::printf("| words | median ms | slowest ms |\n|---|---|---|\n");
  for (const unsigned long size : {10ul, 100ul, 1000ul}) {
    CQxWordList words;
    for (unsigned long i = 0; i < size; ++i) words.Append(CQxWord(("word" + std::to_string(i % 97)).c_str(), 0, 0, 0));
    std::vector<double> times;
    if (!TimeResults(dictation, notepad.Edit(), words, repetitions, &times))
      return std::fprintf(stderr, "a result of %lu words did not arrive\n", size), 1;
    std::printf("| %lu | %.1f | %.1f |\n", size, times[times.size() / 2], times.back());
  }

  // Wordpad: ten words of nine letters, 99 or 100 characters with their blanks.
  Wordpad wordpad;
  if (wordpad.Edit() == nullptr) return std::fprintf(stderr, "wordpad did not start\n"), 1;
  SetForegroundWindow(wordpad.Window());
  if (!PumpUntil([&] { return GetForegroundWindow() == wordpad.Window(); }))
    return std::fprintf(stderr, "wordpad did not come to the foreground\n"), 1;
  CQxTypeWindow keys(wordpad.Edit());
  app.SetDocument(nullptr, &keys, 0, 0);
  CQxWordList hundred;
  for (int i = 0; i < 10; ++i) hundred.Append(CQxWord(std::string(9, static_cast<char>('a' + i)).c_str(), 0, 0, 0));
  std::vector<double> typed;
  if (!TimeResults(dictation, wordpad.Edit(), hundred, std::max(1, repetitions / 10), &typed))
    return std::fprintf(stderr, "a result did not reach wordpad\n"), 1;
  std::printf("\n| wordpad, key strokes | median ms | slowest ms |\n|---|---|---|\n| 100 characters | %.1f | %.1f |\n",
              typed[typed.size() / 2], typed.back());
  app.SetDocument(nullptr, &target, 0, 0);
  app.AbortRecognition(0);
  PumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT; });
  SendMessageA(notepad.Edit(), EM_SETMODIFY, FALSE, 0);
  return 0;
}
