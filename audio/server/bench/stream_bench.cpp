// Measures the audio stream from a recorder device to a recognizer engine's receiver (run beside a
// sound server, tools/sound-server.sh):
//   audio_stream_bench <pipe|direct|socket> <seconds>
// One process holds the recorder and the engine (the direct channel exists only in one process). The
// delay of a block runs from the moment the device hands it to its outputs (a probe output placed
// before the sender) to the moment it appears in the engine's queue (polled every millisecond). CPU is
// the whole process's: recorder, engine receiver and poller. Prints one table row.
// Not a test: it takes as long as it is told.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/server/audio_manager.h"
#include "audio/server/record_server.h"
#include "protocols/recorder_protocol.h"
#include "recognition/engine/recognizer_engine.h"
#include "testing/processor_time.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Notes when each data block left the device.
class Probe : public CQxExternalData {
 public:
  Probe() : CQxExternalData("probe", nullptr, nullptr) {}
  unsigned long PutData(const CQxAudioData&) override {
    std::lock_guard<std::mutex> hold(lock);
    sent.push_back(Now());
    return 1;
  }
  std::mutex lock;
  std::vector<double> sent;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: audio_stream_bench <pipe|direct|socket> <seconds>\n");
    return 2;
  }
  const std::string kind = argv[1];
  const unsigned long seconds = std::strtoul(argv[2], nullptr, 10);
  QxPrivateRegistryRoot registry("streambench");
  QxScratchFolder scratch("sbn");
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server, broker;
  root.OpenSubKey("AudioServer", server, 1);
  server.SetValue("SoundFileFolder", scratch.Folder());
  if (kind == "direct") {
    root.OpenSubKey(kQxBrokerKey, broker, 1);
    broker.SetValue(kQxUseDirectTelvanValue, 1ul);
  }

  const CQxString channel(("streambench." + std::to_string(GetCurrentProcessId())).c_str());
  CQxRecognizerEngine engine(0, 1000000);
  const bool socket = kind == "socket";
  if (!engine.ConnectAudioSource(socket ? CQxString(kQxLoopbackInterface) : channel, socket ? 1 : 0)) {
    std::fprintf(stderr, "the engine's receiver did not start\n");
    return 1;
  }
  // In direct mode the recorder's process-wide direct sender is handed the engine's connection.
  if (kind == "direct") CQxRecordServerImpl::SetDirectSender(engine.GetDirectSender());

  CQxRecordServerImpl recorder(kQxRecorderServerName, 0);
  CQxAudioDeviceEx device(&recorder.Replies(), QXDCORE_NOMODE, QXAUDIO_KIND_RECORDER);
  device.SetInputDevice(CQxAudioInputDevice("", AUDIOINPUT_DRIVER));
  device.AddOutputDevice(CQxAudioOutputDevice("bench.wav", AUDIOOUTPUT_FILE));
  QXDCoreSetVORLevel(device.GetCore(), 0);
  auto probe = std::make_unique<Probe>();
  Probe* probe_ptr = probe.get();
  device.AddExternalOutput(std::move(probe));
  device.AddOutputDevice(CQxAudioOutputDevice(socket ? CQxString(kQxLoopbackInterface) : channel,
                                              socket ? AUDIOOUTPUT_SOCKET : AUDIOOUTPUT_SENDER));

  // Polls the engine's queue: the time each entry arrived.
  std::atomic<bool> polling{true};
  std::vector<double> arrived;
  std::thread poller([&] {
    unsigned long seen = 0;
    while (polling) {
      const unsigned long length = engine.GetSyncFifoLength();
      const double now = Now();
      for (; seen < length; ++seen) arrived.push_back(now);
      if (length == seen) Sleep(1);
    }
  });
  const double cpu0 = QxProcessorSeconds() * 1000.0, wall0 = Now();
  device.Start();
  Sleep(seconds * 1000);
  device.Stop();
  Sleep(500);
  const double cpu = QxProcessorSeconds() * 1000.0 - cpu0, wall = Now() - wall0;
  polling = false;
  poller.join();

  std::vector<double> delays;
  unsigned long entry_kind = 0, index = 0, data_index = 0;
  CQxMessage* message = nullptr;
  while (engine.GetNextFifoEntry(&entry_kind, &message)) {
    if (message && message->GetFunctionID() == QXAUDIO_STREAM_DATA && index < arrived.size() &&
        data_index < probe_ptr->sent.size())
      delays.push_back(arrived[index] - probe_ptr->sent[data_index++]);
    delete message;
    ++index;
  }
  std::sort(delays.begin(), delays.end());
  if (delays.empty()) {
    std::fprintf(stderr, "no audio arrived\n");
    return 1;
  }
  double sum = 0;
  for (double d : delays) sum += d;
  std::printf("| %-6s | %5zu of %5zu | %7.2f | %7.2f | %7.2f | %7.2f | %5.1f %% |\n", kind.c_str(), delays.size(),
              probe_ptr->sent.size(), sum / delays.size(), delays[delays.size() / 2],
              delays[delays.size() * 95 / 100], delays.back(), 100.0 * cpu / wall);
  return 0;
}
