// Benchmark of feature extraction (not a test): seconds of audio each calculator and the default
// chain process per second of one core's time, pulled from memory and pushed in 100 ms messages.
#include <windows.h>

#include <cstdio>

#include "recognition/features/feature_processor.h"
#include "recognition/features/the_feature_calculator.h"
#include "recognition/features/testing/test_audio.h"

namespace {

constexpr int kAudioSeconds = 120;

// CPU time of this thread in seconds.
double ThreadSeconds() {
  FILETIME created, exited, kernel, user;
  // The API fills four times; only kernel and user time count towards CPU use.
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    // A FILETIME counts 100 ns units in two 32-bit halves, so 1e7 units make one second.
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

void Report(const char* name, unsigned long vectors, double cpu_seconds) {
  // A run too short for the thread clock can measure 0 s; it is reported as factor 0 instead of
  // dividing by zero. As an example, 0.06 s of CPU for 120 s of audio gives a factor of 2000, or
  // 0.05% of real time.
  const double factor = cpu_seconds > 0 ? kAudioSeconds / cpu_seconds : 0;
  std::printf("%-36s %6lu vectors  %7.3f s CPU  %9.0f s of audio per CPU second  (%.4f%% of real time)\n", name,
              vectors, cpu_seconds, factor, factor > 0 ? 100.0 / factor : 0.0);
}

void BenchPull(const char* name, const std::string& audio, const CQxFrontEndDescriptor& format) {
  CQxMemoryAudioSource source(audio);
  CQxTheFeatureCalculator calculator(&source, format, 3000);
  CQxVectorTpl<float> frame(format.GetDimension());
  // The clock starts after the source and calculator are built, so only extraction is measured.
  const double start = ThreadSeconds();
  unsigned long vectors = 0;
  while (calculator.GetNextFeature(&frame)) ++vectors;
  Report(name, vectors, ThreadSeconds() - start);
}

void BenchPush(const char* name, const std::string& audio, const CQxFrontEndDescriptor& format) {
  CQxFeatureProcessor processor(format);
  // Room for far more vectors than one message yields. It is overwritten on each call because only
  // the count is used.
  std::vector<CQxVector<unsigned char, 32>> buffer(600);
  CQxAudioData message(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 3200);
  const double start = ThreadSeconds();
  unsigned long vectors = 0;
  // The size must be a multiple of 3200, since SetData takes a full message on each pass. 120 s at
  // 32000 bytes per second is 3840000 bytes, or 1200 messages.
  for (std::size_t at = 0; at < audio.size(); at += 3200) {
    message.SetData(audio.data() + at, 3200);
    vectors += processor.ProcessAudioData(message, buffer.data(), 600);
  }
  // Flushing belongs inside the timed part, as it delivers vectors the pushes left pending.
  vectors += processor.Flush(buffer.data(), 600);
  Report(name, vectors, ThreadSeconds() - start);
}

CQxFrontEndDescriptor Single(QX_FEATURE_DESCRIPTOR_ID id) {
  CQxFrontEndDescriptor format;
  format.Append(CQxFeatureDescriptor(id));
  return format;
}

}  // namespace

int main() {
  // The signal is made once, before any timing, so the runs process the same audio.
  const std::string audio = QxPcmBytes(QxTestSignal(kAudioSeconds * 16000));
  std::printf("feature extraction, %d s of 16 kHz audio, one thread\n", kAudioSeconds);
  BenchPull("cepstral (pull)", audio, Single(QX_FEATURE_CEPSTRAL));
  BenchPull("spectral (pull)", audio, Single(QX_FEATURE_SPECTRAL));
  BenchPull("scaled spectral (pull)", audio, Single(QX_FEATURE_SCALED_SPECTRAL));
  BenchPull("default chain: spectral+LTS (pull)", audio, QxDefaultFrontEndDescriptor());
  BenchPush("default chain (push, 100 ms blocks)", audio, QxDefaultFrontEndDescriptor());
  return 0;
}
