// How fast audio messages go through each receiver into the engine's queue and out to the manager
// (messages per second, and the time from the sender's Send to the hand-over), and what the idle
// recognizer thread costs in CPU. Built, not run as a test; uses the system's audio port 1026.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "protocols/audio_stream_protocol.h"
#include "recognition/engine/recognizer_engine.h"
#include "recognition/engine/recognizer_servers.h"
#include "platform/basalk/instance.h"
#include "testing/processor_time.h"

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Counts hand-overs and the delay from the time stamp each message carries.
class TimingManager : public CQxEngineManagerSeam {
 public:
  bool IsRunning() const override { return true; }
  void SetIdle(unsigned long) override {}
  void Shutdown() override {}
  void OnMessage(CQxMessage&) override {}
  unsigned long OnFifoEntry(unsigned long, CQxMessage* message) override {
    double sent = 0;
    message->read(&sent, sizeof(sent));
    delays.push_back(Now() - sent);
    ++count;
    return 1;
  }
  void SetFocusPending(unsigned long) override {}
  CQxTelvanAddress GetStarterAddress() const override { return {}; }
  std::vector<double> delays;
  std::atomic<unsigned long> count{0};
};

class SilentDictation : public CQxDictationRcgImpl {
 protected:
  void Post(const CQxMessage&, const CQxTelvanAddress*) override {}
};
class SilentCommand : public CQxCommandRcgImpl {
 protected:
  void Post(const CQxMessage&, const CQxTelvanAddress*) override {}
};

struct Bench {
  std::unique_ptr<SilentDictation> dictation = std::make_unique<SilentDictation>();
  std::unique_ptr<SilentCommand> command = std::make_unique<SilentCommand>();
  TimingManager* manager = new TimingManager;
  Bench(bool running) {
    command->SetDictationImpl(dictation.get());
    std::unique_ptr<CQxEngineManagerSeam> dictation_manager;
    if (running) dictation_manager.reset(manager);
    else delete manager;
    dictation->GetEngine()->InstallManagers(std::move(dictation_manager), nullptr);
    dictation->Init(command.get(), nullptr, nullptr);
  }
  ~Bench() {
    command.reset();
    dictation.reset();
  }
};

// Sends messages of 640 bytes of audio (20 ms of 16 kHz 16-bit) behind a time stamp, gap_ms apart
// (0: as fast as the channel takes them), and waits until the manager has them all.
bool Send(CQxSenderBase& sender, Bench& bench, unsigned long messages, unsigned long gap_ms, double* seconds) {
  std::vector<char> audio(640, 1);
  const double start = Now();
  for (unsigned long i = 0; i < messages; ++i) {
    CQxMessage data(700);
    data.SetFunctionID(QXAUDIO_STREAM_DATA);
    double t = Now();
    data.write(&t, sizeof(t));
    data.write(audio.data(), static_cast<unsigned long>(audio.size()));
    if (sender.Send(data, 5000) != QXCOMM_OK) return false;
    if (gap_ms) Sleep(gap_ms);
  }
  while (bench.manager->count < messages && Now() - start < 120) Sleep(1);
  *seconds = Now() - start;
  return bench.manager->count == messages;
}

// A burst for the rate, then a stream paced like live audio for the hand-over latency.
void Run(const char* name, CQxSenderBase& sender, Bench& bench) {
  const unsigned long kBurst = 20000, kPaced = 500;
  double burst_seconds = 0, paced_seconds = 0;
  if (!Send(sender, bench, kBurst, 0, &burst_seconds)) return (void)std::printf("%s: burst failed\n", name);
  bench.manager->delays.clear();
  bench.manager->count = 0;
  if (!Send(sender, bench, kPaced, 20, &paced_seconds)) return (void)std::printf("%s: paced failed\n", name);
  std::vector<double> d = bench.manager->delays;
  std::sort(d.begin(), d.end());
  std::printf("| %-8s | %10.0f | %9.3f | %8.3f | %8.3f |\n", name, kBurst / burst_seconds, d[d.size() / 2] * 1000,
              d[d.size() * 99 / 100] * 1000, d.back() * 1000);
}

void Idle(const char* name, bool running) {
  Bench bench(running);
  const double cpu = QxProcessorSeconds(), start = Now();
  Sleep(5000);
  std::printf("| %-40s | %6.2f %% |\n", name, 100.0 * (QxProcessorSeconds() - cpu) / (Now() - start));
}

}  // namespace

int main() {
  const CQxString root("SOFTWARE\\Vandrel\\LumetraBrevoBench\\rcg" + std::to_string(GetCurrentProcessId()));
  CQxRegistryKey::SetRootOverride(root);
  std::printf("| receiver | burst messages/s | paced median ms | p99 ms | max ms |\n|---|---|---|---|---|\n");
  {
    Bench bench(true);
    const CQxString name("rcgbench.pipe." + std::to_string(GetCurrentProcessId()));
    bench.dictation->GetEngine()->ConnectAudioSource(name, 0);
    CQxBlockingSender sender(name, kQxAudioChannelCapacity);
    sender.OpenConnection(5000);
    Run("pipe", sender, bench);
  }
  {
    CQxRegistryKey top(kQxDefaultRegistryRoot, 0), broker;
    top.OpenSubKey(kQxBrokerKey, broker, 1);
    broker.SetValue(kQxUseDirectTelvanValue, 1ul);
    Bench bench(true);
    bench.dictation->GetEngine()->ConnectAudioSource("rcgbench.direct", 0);
    Run("direct", *bench.dictation->GetDirectAudioSender(), bench);
    broker.SetValue(kQxUseDirectTelvanValue, 0ul);
  }
  {
    Bench bench(true);
    bench.dictation->GetEngine()->ConnectAudioSource(kQxLoopbackInterface, 1);
    CQxRemoteSender sender(kQxLoopbackInterface, QxInstancePort(kQxAudioPort));
    sender.OpenConnection(5000);
    Run("socket", sender, bench);
  }
  std::printf("\n| idle server | CPU |\n|---|---|\n");
  Idle("thread waiting, no recognition", false);
  Idle("thread waiting, recognition running", true);
  CQxRegistryKey parent("SOFTWARE\\Vandrel\\LumetraBrevoBench", 0);
  parent.DeleteSubKey(CQxString("rcg" + std::to_string(GetCurrentProcessId())));
  CQxRegistryKey::SetRootOverride("");
  return 0;
}
