// qxload: a load client of the running system (not part of it). Usage:
//   qxload <clients> <user> <sound file>|@<list file> [<turns per client> [<report every n turns>]]
// Starts the clients side by side in one process, each its own application ("QXLOAD<n>"), as as many
// programs would. A client's turn: load the user from the store's server, connect to
// "DICTATIONRECOGNIZER" and wait for its focus, prepare a dictation, recognise every sound file of the
// list one after the other, release, give the focus up, disconnect from both servers and leave. A turn
// ends in a result when every file gave a result and the stopped notice; anything else is an error (a
// refused or failed request, a server or broker gone, no notice for 120 s).
// Prints one table line: clients, turns, turns with a result, errors, the longest wait for the focus
// (connect to grant), the utterance latency (start of a file to its stopped notice: median and 95th
// percentile), the highest thread count and resident memory seen of the broker ("Mediast.exe") and
// the recognition server ("Auralith.exe") while the clients ran, and the longest registration. Each
// error goes to standard error.
// With a report interval, one more client stays connected to the recognizer throughout, so that one
// broker and one "Auralith.exe" serve the whole run (a soak), and after every n turns a line gives the
// turns ended and their results up to then, the broker's and Auralith.exe's threads and resident memory
// at that moment and how many copies of Auralith.exe were seen since the start.
// Exit code 0 when every turn ended in a result.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/tessary.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/store/persistent_data_server.h"
#include "tools/dictate/tool_client.h"

namespace {

// A recognition may take a while: its notices keep coming, so the wait is per notice.
constexpr unsigned long kNoticeWaitMs = 120000;
// How long a client waits for connection and the focus: every other client may hold the focus for a
// turn first. Registering waits as long as the other tools do.
constexpr unsigned long kClientWaitMs = 600000;
constexpr unsigned long kSampleMs = 100;

struct Options {
  std::string user;
  std::vector<std::string> files;  // placed in the user's sound-file folder
  unsigned long turns = 1;
};

struct ClientReport {
  unsigned long results = 0, errors = 0;
  double longest_focus_wait_ms = 0, register_ms = 0;
  std::vector<double> latencies_ms;
};

std::mutex g_output;
std::atomic<unsigned long> g_turns{0}, g_results{0};

void Report(unsigned long client, const std::string& text) {
  std::lock_guard<std::mutex> lock(g_output);
  std::fprintf(stderr, "qxload: client %lu: %s\n", client, text.c_str());
}

double Since(ULONGLONG start) { return static_cast<double>(GetTickCount64() - start); }

// One turn of a client; false (with its error reported) when it did not end in a result.
bool RunTurn(unsigned long index, CQxApplication& client, const Options& options, ClientReport* report) {
  CQxUser user;
  CQxDataStorage storage("DataStorage", &client);
  if (!storage.LoadUser(options.user.c_str(), &user)) {
    Report(index, storage.GetLastError() == CQxDataStorage::kNoAnswer
                      ? std::string("the store's server did not answer")
                      : "the store's server did not give the user, code " + std::to_string(storage.GetLastError()));
    return false;
  }
  const ULONGLONG asked = GetTickCount64();
  if (!client.Open(kQxDictationRecognizerName)) {
    Report(index, "no focus of the dictation recognizer after " + std::to_string(Since(asked)) + " ms");
    return false;
  }
  report->longest_focus_wait_ms = std::max(report->longest_focus_wait_ms, Since(asked));
  const CQxRecognitionDictation dictation("qxload", user, user.GetDefaultContextSelection());
  client.Send(kQxDictationRecognizerName, QXRCG_PREPARE, [&](CQxMessage& m) { m << dictation << 0ul; });
  std::size_t next = 0;
  ULONGLONG started = 0;
  bool had_result = false, ok = true, prepared = false;
  auto start = [&] {
    started = GetTickCount64();
    had_result = false;
    client.Send(kQxDictationRecognizerName, QXRCG_START,
                [&](CQxMessage& m) { m << CQxFileName(options.files[next].c_str()) << 0ul; });
  };
  CQxMessage reply;
  while (next < options.files.size()) {
    if (!client.NextFrom(kQxDictationRecognizerName, &reply, kNoticeWaitMs)) {
      Report(index, "the dictation recognizer went quiet or away");
      ok = false;
      break;
    }
    const unsigned long id = reply.GetFunctionID();
    if (id == QXRCG_PREPARED) {
      prepared = true;
      start();
    } else if (id == QXRCG_RESULT) {
      had_result = true;
    } else if (id == QXRCG_STOPPED && started != 0) {
      report->latencies_ms.push_back(Since(started));
      if (!had_result) {
        Report(index, "file " + std::to_string(next) + " stopped without a result");
        ok = false;
        break;
      }
      if (++next < options.files.size()) start();
    } else if (id == QxRecognizerErrorReplyID(QXRCG_PREPARE) || id == QxRecognizerErrorReplyID(QXRCG_START)) {
      unsigned long code = 0;
      reply >> code;
      Report(index, std::string(QxRecognizerNoticeName(id)) + " code " + std::to_string(code) + " (" +
                        QxRecognizerErrorName(code) + ")");
      ok = false;
      break;
    }
  }
  if (prepared) {
    client.Send(kQxDictationRecognizerName, QXRCG_RELEASE, [](CQxMessage& m) { m << 1ul; });
    while (client.NextFrom(kQxDictationRecognizerName, &reply, kNoticeWaitMs)) {
      const unsigned long id = reply.GetFunctionID();
      if (id == QXRCG_RELEASED || id == QxRecognizerErrorReplyID(QXRCG_RELEASE)) break;
    }
  }
  client.GiveUpFocus(kQxDictationRecognizerName);
  for (const char* server : {kQxDictationRecognizerName, kQxPersistentDataServerName}) client.DisconnectServer(server);
  return ok;
}

void RunClient(unsigned long index, const Options& options, ClientReport* report) {
  CQxApplication client(CQxString("QXLOAD" + std::to_string(index)), 0, kClientWaitMs);
  bool registered = false;
  const ULONGLONG start = GetTickCount64();
  for (const ULONGLONG deadline = start + kQxToolWaitMs; !registered && GetTickCount64() < deadline;)
    registered = client.Register() != 0;
  report->register_ms = Since(start);
  if (!registered) {
    Report(index, "no broker");
    report->errors += options.turns;
    return;
  }
  for (unsigned long turn = 0; turn < options.turns; ++turn) {
    if (RunTurn(index, client, options, report)) {
      ++report->results;
      ++g_results;
    } else {
      ++report->errors;
    }
    ++g_turns;
  }
  client.Unregister();
}

// The highest thread count and resident memory seen of the processes of one program name, the last
// ones seen, and the ids of its processes seen.
struct ProgramPeak {
  const char* name = nullptr;
  unsigned long threads = 0;
  unsigned long long resident_kb = 0;
  unsigned long now_threads = 0;
  unsigned long long now_kb = 0;
  std::set<DWORD> processes;
};

void Sample(std::vector<ProgramPeak>* peaks) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    for (ProgramPeak& peak : *peaks) {
      if (lstrcmpiA(entry.szExeFile, peak.name) != 0) continue;
      peak.processes.insert(entry.th32ProcessID);
      peak.now_threads = entry.cntThreads;
      peak.threads = std::max<unsigned long>(peak.threads, entry.cntThreads);
      HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
      if (!process) continue;
      PROCESS_MEMORY_COUNTERS counters{};
      counters.cb = sizeof(counters);
      if (GetProcessMemoryInfo(process, &counters, sizeof(counters))) {
        peak.now_kb = counters.WorkingSetSize / 1024;
        peak.resident_kb = std::max<unsigned long long>(peak.resident_kb, peak.now_kb);
      }
      CloseHandle(process);
    }
  }
  CloseHandle(snapshot);
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t rank = static_cast<std::size_t>(share * static_cast<double>(values.size()) + 0.999999);
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

int Fail(int code, const std::string& text) { return QxToolFail("qxload", code, text); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4)
    return Fail(2, "usage: qxload <clients> <user> <sound file>|@<list file> [<turns per client> [<report every>]]");
  const unsigned long clients = std::strtoul(argv[1], nullptr, 10);
  Options options;
  options.user = argv[2];
  options.turns = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1;
  const unsigned long report_every = argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 0;
  if (clients == 0 || clients > 256 || options.turns == 0) return Fail(2, "clients 1 to 256, turns at least 1");
  const std::string file = argv[3];
  std::vector<QxListLine> lines{{file, ""}};
  if (file.starts_with("@") && !QxReadList(file.substr(1), &lines)) return Fail(7, "cannot read the list " + file);
  for (const QxListLine& line : lines) {
    options.files.emplace_back();
    if (!QxPlaceSoundFile(options.user, line.file, &options.files.back())) return Fail(7, "cannot place " + line.file);
  }

  // The holder keeps one broker and one Auralith.exe for the whole run.
  CQxApplication holder("QXLOADHOLDER", 0, kQxToolWaitMs);
  if (report_every && (!holder.RegisterWithBroker() || !holder.Connect(kQxDictationRecognizerName)))
    return Fail(3, "the holder could not connect the dictation recognizer");
  std::vector<ProgramPeak> peaks(2);
  peaks[0].name = "Mediast.exe";
  peaks[1].name = "Auralith.exe";
  std::atomic<bool> running{true};
  std::thread sampler([&] {
    for (unsigned long reported = 0, first = 1; running; first = 0) {
      Sample(&peaks);
      if (report_every && (first || g_turns >= reported + report_every)) {
        reported = g_turns / report_every * report_every;
        std::lock_guard<std::mutex> lock(g_output);
        std::printf(
            "turns %lu results %lu broker-threads %lu broker-kb %llu auralith-threads %lu auralith-kb %llu "
            "auralith-copies %zu\n",
            g_turns.load(), g_results.load(), peaks[0].now_threads, peaks[0].now_kb, peaks[1].now_threads,
            peaks[1].now_kb, peaks[1].processes.size());
        std::fflush(stdout);
      }
      Sleep(kSampleMs);
    }
  });
  std::vector<ClientReport> reports(clients);
  std::vector<std::thread> threads;
  for (unsigned long i = 0; i < clients; ++i) threads.emplace_back(RunClient, i, std::cref(options), &reports[i]);
  for (std::thread& t : threads) t.join();
  running = false;
  sampler.join();
  if (report_every) {
    holder.DisconnectServer(kQxDictationRecognizerName);
    holder.Unregister();
  }

  ClientReport all;
  for (const ClientReport& r : reports) {
    all.results += r.results;
    all.errors += r.errors;
    all.longest_focus_wait_ms = std::max(all.longest_focus_wait_ms, r.longest_focus_wait_ms);
    all.register_ms = std::max(all.register_ms, r.register_ms);
    all.latencies_ms.insert(all.latencies_ms.end(), r.latencies_ms.begin(), r.latencies_ms.end());
  }
  std::printf(
      "clients %lu turns %lu results %lu errors %lu focus-wait-max-ms %.0f latency-median-ms %.0f latency-p95-ms %.0f "
      "broker-threads %lu broker-kb %llu auralith-threads %lu auralith-kb %llu register-max-ms %.0f\n",
      clients, clients * options.turns, all.results, all.errors, all.longest_focus_wait_ms,
      Percentile(all.latencies_ms, 0.5), Percentile(all.latencies_ms, 0.95), peaks[0].threads, peaks[0].resident_kb,
      peaks[1].threads, peaks[1].resident_kb, all.register_ms);
  std::fflush(stdout);
  return all.results == clients * options.turns ? 0 : 1;
}
