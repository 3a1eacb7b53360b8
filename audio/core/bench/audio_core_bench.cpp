// Measures the wave devices on the real WINMM path (run beside a sound server, tools/sound-server.sh,
// whose microphone plays a counting pattern: sample k holds k mod 32768):
//   audio_core_bench record <seconds>   CPU use, buffer-to-notification delay, lost or damaged buffers
//   audio_core_bench play <seconds>     CPU use of playing the same pattern, and that played.raw holds it whole
// Prints one table row per run. Not a test: it takes as long as it is told.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/core/audio_input_device.h"
#include "audio/core/audio_output_device.h"
#include "platform/basalk.h"
#include "testing/processor_time.h"

namespace {

// The two-byte steps of PatternCheck and the 32000 bytes per second in Play (16000 samples of 2
// bytes) depend on this format.
const CQxWAVEFormat kPcm(QXAUDIO_DATAFORMAT_PCM16_16KHZ);

double Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) / frequency.QuadPart;
}

// The mask keeps a low byte of 0x80 or more from spreading its sign over the high byte. The bytes
// FF 7F give 32767, the pattern's highest value.
int Sample(const char* bytes) { return static_cast<int16_t>((bytes[0] & 0xFF) | bytes[1] << 8); }

// Counts breaks in the counting pattern: a sample that is not its predecessor + 1 (mod 32768), from
// the first nonzero sample to the last one.
struct PatternCheck {
  long long samples = 0, breaks = 0;
  void Run(const std::string& bytes) {
    size_t first = 0, last = bytes.size();
    while (first + 1 < bytes.size() && Sample(&bytes[first]) == 0) first += 2;
    while (last >= first + 2 && Sample(&bytes[last - 2]) == 0) last -= 2;
    // Starts at the second sample, since the first has no predecessor. A lost stretch counts once
    // (5, 6, 9, 10 has one break), while zeros put in its place count one by one (5, 0, 0, 6 has
    // three).
    for (size_t i = first + 2; i + 1 < last; i += 2) {
      ++samples;
      if (Sample(&bytes[i]) != (Sample(&bytes[i - 2]) + 1) % 32768) ++breaks;
    }
  }
};

// Measures delays by pairing in order: delivery n is set against the nth WIM_DATA. The callback
// and the deliveries run on different threads, so both take m_mutex.
class TimedInputDevice : public CQxCoreAudioInputDevice {
 public:
  TimedInputDevice() : CQxCoreAudioInputDevice(kPcm, 1, 0) {}
  // Closes here, while the overrides and the members they use still exist.
  ~TimedInputDevice() override { CloseInput(); }
  void MMCallback(void* handle, unsigned long message, unsigned long instance, unsigned long p1,
                  unsigned long p2) override {
    if (message == WIM_DATA) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_arrivals.push_back(Now());
    }
    // Called after the arrival is stored and the lock released, so the delivery it sets off finds
    // its arrival and need not wait.
    CQxCoreAudioInputDevice::MMCallback(handle, message, instance, p1, p2);
  }
  void OnDataAvailable(const CQxAudioData& data) const override {
    // Taken before the lock, so waiting for it does not count as delay.
    const double now = Now();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_served < m_arrivals.size()) m_delays.push_back(now - m_arrivals[m_served]);
    ++m_served;
    m_captured.append(data.GetData(), data.GetLength());
  }
  std::mutex& Mutex() const { return m_mutex; }
  mutable std::mutex m_mutex;
  std::vector<double> m_arrivals;
  mutable std::vector<double> m_delays;
  mutable size_t m_served = 0;
  mutable std::string m_captured;
};

class PatternOutputDevice : public CQxCoreAudioOutputDevice {
 public:
  PatternOutputDevice() : CQxCoreAudioOutputDevice(kPcm, 1, 0) {}
  ~PatternOutputDevice() override { CloseOutput(); }
  // m_next runs on from one buffer to the next, so the pattern has no break at their borders. The
  // low byte goes first, as Sample reads it: 258 becomes the bytes 2 and 1.
  unsigned long OnNeedData(CQxAudioData& data, unsigned long) const override {
    for (unsigned long i = 0; i + 1 < data.GetCapacity(); i += 2) {
      const int value = static_cast<int>(m_next++ % 32768);
      data.GetData()[i] = static_cast<char>(value & 0xFF);
      data.GetData()[i + 1] = static_cast<char>(value >> 8);
    }
    return 1;
  }
  mutable unsigned long long m_next = 0;
};

int Record(int seconds) {
  TimedInputDevice device;
  device.SetVORLevel(0);
  device.OpenInput(0);
  const double cpu0 = QxProcessorSeconds(), wall0 = Now();
  device.StartInput();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  device.StopInput();
  const double cpu = QxProcessorSeconds() - cpu0, wall = Now() - wall0;
  std::lock_guard<std::mutex> lock(device.Mutex());
  std::vector<double> delays = device.m_delays;
  std::sort(delays.begin(), delays.end());
  PatternCheck check;
  check.Run(device.m_captured);
  // Reckons with ten buffers a second, so 60 s should bring about 600.
  const double expected_buffers = wall * 10;
  // The three delays are the median, the 99th percentile and the longest: of 200 sorted delays,
  // those at index 100, 198 and 199. An empty vector has no element to index, hence the zeros.
  std::printf("| record | %d s | %.2f %% | %zu of %.0f | %.2f ms | %.2f ms | %.2f ms | %lld samples, %lld breaks |\n",
              seconds, 100.0 * cpu / wall, device.m_served, expected_buffers,
              delays.empty() ? 0 : 1000 * delays[delays.size() / 2],
              delays.empty() ? 0 : 1000 * delays[delays.size() * 99 / 100],
              delays.empty() ? 0 : 1000 * delays.back(), check.samples, check.breaks);
  return check.breaks == 0 ? 0 : 1;
}

int Play(int seconds) {
  PatternOutputDevice device;
  device.OpenOutput(0);
  const double cpu0 = QxProcessorSeconds(), wall0 = Now();
  device.StartOutput();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  device.StopOutput();
  // Taken before closing and checking, so reading the file back is not charged to playback.
  const double cpu = QxProcessorSeconds() - cpu0, wall = Now() - wall0;
  device.CloseOutput();
  std::string played;
  QxReadWholeFile(".\\played.raw", &played);
  PatternCheck check;
  check.Run(played);
  std::printf("| play | %d s | %.2f %% | %.1f s played | %lld samples, %lld breaks |\n", seconds, 100.0 * cpu / wall,
              played.size() / 32000.0, check.samples, check.breaks);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "record";
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  try {
    // Any mode other than play records. The exit code is 1 when a recording has breaks and 2 after
    // a CQxException.
    return mode == "play" ? Play(seconds) : Record(seconds);
  } catch (const CQxException& e) {
    std::printf("failed: %s\n", e.GetReport().GetText());
    return 2;
  }
}
